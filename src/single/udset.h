#pragma once

#include <QDialog>

#include <functional>

class Shell;
class SettingsFile;
class QCheckBox;
class QLineEdit;

/// Names of the two user-defined materials (settings lines 10 and 11). The
/// fields keep what they held when the dialog was last closed.
class TUDSet : public QDialog
{
    Q_OBJECT

public:
    /// \a showSettings shows the settings in the main window's labels.
    TUDSet(Shell &shell, SettingsFile &settings, std::function<void()> showSettings,
           QWidget *parent = nullptr);

    void FormCreate();
    void Button1Click(); ///< "OK"
    void Button2Click(); ///< "Cancel"

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Shell &m_shell;
    SettingsFile &m_settings;
    std::function<void()> m_showSettings;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
};
