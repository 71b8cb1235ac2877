#pragma once

#include "physics/stringob.h"
#include "settings/settingsfile.h"

#include <QMainWindow>

#include <array>
#include <functional>

class Shell;
class HintsSwitch;
class SpinEdit;
class DropDownList;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

/// The main window: for one string, the suggested tensions, the frequency and
/// the diameter in each of the six materials; its reverse mode finds the note
/// from a typed diameter. It owns the single-string record; the settings and
/// the hints switch are the program's, handed to it at start-up.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    /// What the window asks start-up to do for it.
    struct Links
    {
        std::function<void()> showList;
        std::function<void()> editDensities; ///< the density dialog, modally
        std::function<void()> editNames;     ///< the names dialog, modally
        std::function<void()> showAbout;
        /// Asked before the program ends (the list window's unsaved
        /// changes): false keeps it running. Empty: it always may.
        std::function<bool()> mayEnd;
    };

    TForm1(Shell &shell, SettingsFile &settings, HintsSwitch &hints, Links links,
           QWidget *parent = nullptr);
    ~TForm1() override;

    /// The creation step, run by start-up under the error guard.
    void FormCreate();

    SettingsList &settings() { return m_settings.list(); }
    const stringOb &record() const { return m_record; }
    QString programDirectory() const { return m_programDir; }
    /// True when the note list shows the private note font.
    bool hasNoteFont() const;

    // The settings operations.
    bool SettingsFileExists() const;
    void LoadSettings();
    void SaveSettings();
    void DefaultSettings();
    void ShowSettingsLabels();

    /// The hints toggle, for both windows.
    void Popuphints1Click();

    void Recalculate();

    // Handlers.
    void StrLenChange();
    void ahzChange();
    void pitchChange();
    void tensEditChange();
    void FormActivate();
    void Button1Click();
    void SetDensities1Click();
    void GroupBox6DblClick();
    void GroupBox5DblClick();
    void EnterDiamfindpitch1Click();
    void Exit1Click();
    void ListView1Click();
    void Help2Click();
    void About1Click();

    bool isReverseMode() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void pitchKeyDown(QKeyEvent *event);
    void gutDiamKeyDown(QLineEdit *field);
    void setHints(bool on);

    Shell &m_shell;
    SettingsFile &m_settings;
    HintsSwitch &m_hints;
    Links m_links;
    stringOb m_record; // created zero, as the window starts
    QString m_programDir;
    bool m_fontAdded = false;

    SpinEdit *StrLen = nullptr;
    DropDownList *ahz = nullptr;
    DropDownList *pitch = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label21 = nullptr;
    QPushButton *Button1 = nullptr;
    QLineEdit *TenFirst = nullptr;
    QLineEdit *TenSec = nullptr;
    QLineEdit *tenThird = nullptr;
    QLineEdit *tenOct = nullptr;
    SpinEdit *adjust = nullptr;
    SpinEdit *tensEdit = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    QGroupBox *GroupBox5 = nullptr;
    QGroupBox *GroupBox6 = nullptr;
    QGroupBox *GroupBox7 = nullptr;
    std::array<QLabel *, 6> m_nameLabels{};    // Label9 to Label14
    std::array<QLabel *, 6> m_densityLabels{}; // gutlab to udlab2
    std::array<QLineEdit *, 6> m_diameters{};  // gutDiam to UDDiam2
    std::array<QWidget *, 12> m_hinted{};

    QAction *Popuphints1 = nullptr;
    QAction *Reversecalculation1 = nullptr;
    QAction *EnterDiamfindpitch1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
};
