#pragma once

#include <QMainWindow>

class Shell;
class QAction;

/// The list window: the courses of a whole instrument.
class TList : public QMainWindow
{
    Q_OBJECT

public:
    explicit TList(Shell &shell, QWidget *parent = nullptr);

    void FormCreate();

    /// The check mark of the pop-up item "Hints".
    void setHintsChecked(bool checked);
    /// Switches the pop-up hints of the window's twelve hinted controls.
    void setHints(bool on);

    /// The text report on the clipboard.
    void CopyTextReport();
    /// Draws the string list on the preview image (\a target is the
    /// preview's Close button) or prints it (any other target).
    void DrawStringList(QObject *target);

private:
    Shell &m_shell;
    QAction *Hints1 = nullptr;
};
