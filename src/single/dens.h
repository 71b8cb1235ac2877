#pragma once

#include <QDialog>

#include <array>
#include <functional>

class Shell;
class SettingsFile;
class QCheckBox;
class QLineEdit;

/// The density dialog: the six densities (settings lines 0 to 5), kept for
/// this run, saved as defaults, or reloaded from the settings file.
class TDens : public QDialog
{
    Q_OBJECT

public:
    /// \a showSettings shows the settings in the main window's labels.
    TDens(Shell &shell, SettingsFile &settings, std::function<void()> showSettings,
          QWidget *parent = nullptr);

    void FormCreate();
    /// Opening: the fields show lines 0 to 5 as stored.
    void FormActivate();
    void Button1Click(); ///< "Set"
    void Button2Click(); ///< "Cancel"
    void Button3Click(); ///< "Restore Defaults"

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Shell &m_shell;
    SettingsFile &m_settings;
    std::function<void()> m_showSettings;
    std::array<QLineEdit *, 6> m_edits{};
    QCheckBox *setDef = nullptr;
};
