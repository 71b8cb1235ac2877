#pragma once

#include <QDialog>

class Shell;

/// The print preview of the list window's string list.
class TTextView : public QDialog
{
    Q_OBJECT

public:
    explicit TTextView(Shell &shell, QWidget *parent = nullptr);

    /// Creation: the image painted white, then the stored hints applied to
    /// the main and list windows.
    void FormCreate();

private:
    Shell &m_shell;
};
