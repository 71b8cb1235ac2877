#pragma once

#include "physics/stringob.h"
#include "settings/settingslist.h"

#include <QMainWindow>

#include <array>
#include <memory>

class Shell;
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
/// from a typed diameter. It owns the single-string record and the settings.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(Shell &shell, QWidget *parent = nullptr);
    ~TForm1() override;

    /// The creation step, run by start-up under the error guard.
    void FormCreate();

    SettingsList &settings() { return m_settings; }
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

    // The hints switch, for both windows.
    void HintsOn();
    void HintsOff();
    void Popuphints1Click();
    /// Start-up application of the stored hints flag; nothing is saved.
    void ApplyStoredHints();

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
    QString settingsPath() const;

    Shell &m_shell;
    stringOb m_record; // created zero, as the window starts
    SettingsList m_settings;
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
