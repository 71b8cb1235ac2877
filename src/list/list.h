#pragma once

#include "physics/stringob.h"
#include "report/reportinput.h"

#include <QMainWindow>
#include <QStringList>

#include <array>

class Shell;
class SettingsList;
class SpinEdit;
class DropDownList;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

/// The list window: the courses of a whole instrument. Each of the fourteen
/// rows has a note, the material of its fundamental string, the material of
/// an optional octave string and, on courses 7 to 14, a diapason box; every
/// change of an input copies the controls into the course records
/// (RecalcCourses) and shows every diameter again (ShowDiameters). The
/// tension group on the right suggests the tensions (Suggest mode) or takes
/// them from the user (Override mode). The window also fills tunings down
/// from course 1, clears the table, opens and saves string sets and feeds
/// the text report, the preview and the printed list.
class TList : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kCourseCount = 14;
    /// The first course (1 based) that may be a diapason.
    static constexpr int kFirstDiapason = 7;

    explicit TList(Shell &shell, QWidget *parent = nullptr);
    ~TList() override;

    /// The creation step, run by start-up under the error guard.
    void FormCreate();
    /// Each time the window becomes the active one.
    void FormActivate();

    /// The check mark of the pop-up item "Hints".
    void setHintsChecked(bool checked);
    /// Switches the pop-up hints of the window's twelve hinted controls.
    void setHints(bool on);

    /// The text report on the clipboard.
    void CopyTextReport();
    /// Draws the string list on the preview image (\a target is the
    /// preview's Close button) or prints it (any other target).
    void DrawStringList(QObject *target);
    /// What the reports read: the texts the controls show and the records.
    ReportInput reportInput() const;

    // The window's state.
    const std::array<stringOb, kCourseCount> &courses() const { return courseList; }
    const QStringList &tensions() const { return tensionList; }
    const QStringList &materialNames() const { return matNames; }
    bool isOverrideMode() const { return overrideMode; }
    int tensionDecimals() const { return tenDecimals; }
    bool isLoadingSet() const { return loadingSet; }

    // Operations on the table.
    bool AnyDiapason() const;
    void FillMaterialLists();
    void SetDefaultTensions();
    void ReadTensionFields();
    void RecalcCourses();
    void ShowDiameters();

    // Handlers.
    void Ahz2Change();
    void StringLen2Change();
    void DiapLenChange();
    void Adjust2Change();
    void pitch1Change();
    void fundMat1Change(DropDownList *sender);
    void fundMat1KeyDown(DropDownList *sender, int key);
    void diapCHk7Click();
    void Button1Click();
    void ten1KeyDown(QLineEdit *sender, int key);
    void tenDKeyDown(QLineEdit *sender, int key);
    void ten1Exit(QLineEdit *sender);
    void tenDExit(QLineEdit *sender);
    void N6CourseVT1Click(QObject *sender);
    void C1Click();
    void Open1Click();
    void Save1Click();
    void Print1Click();
    void Exit1Click();
    void ShowSinglestringview1Click();
    void TextVIew1Click();
    void Help2Click();
    void About1Click();
    void Hints1Click();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void buildInstrumentGroup(QWidget *client);
    void buildCourseGroups(QWidget *client);
    void buildTensionGroup(QWidget *client);
    void buildMenus();

    SettingsList &settings();
    const SettingsList &settings() const;
    /// tensionList item \a k; throws ListIndexError when the list is shorter.
    const QString &tensionText(int k) const;
    void setTensionText(int k, const QString &text);
    /// Item \a k as a number times (adjust + 100) times 0.01.
    long double adjustedTension(int k) const;
    /// matNames items 0 to 5 from settings lines 6 to 11.
    void takeMaterialNames();
    /// Checks or unchecks the diapason box of \a course (7 to 14) from code;
    /// a changed box runs its click handling.
    void setDiapasonBox(int course, bool checked);
    /// Steps 3 and 4 of confirming a tension: the adjust back to 0 (keeping
    /// what the user typed into \a field), then the fields are read and the
    /// table recalculated.
    void confirmTension(QLineEdit *field, bool typed);
    /// Enter in a tension field: the text checked, then confirmed.
    void enterTension(QLineEdit *field);
    void setDescription(const QString &text);

    // String sets.
    void OpenStringSet();
    void SaveStringSet();
    void ReadCurrentSet(const QString &path);
    void ReadLegacySet(const QString &path);
    void ApplyLoadedSet();

    Shell &m_shell;

    std::array<stringOb, kCourseCount> courseList;
    QStringList matNames;
    QStringList tensionList;
    bool overrideMode = false;
    int tenDecimals = 0;
    bool loadingSet = false;
    bool m_shownOnce = false;

    // Instrument variables.
    QComboBox *instname = nullptr;
    DropDownList *Ahz2 = nullptr;
    SpinEdit *StringLen2 = nullptr;
    SpinEdit *DiapLen = nullptr;

    // One control of each kind per course, course 1 at index 0.
    std::array<DropDownList *, kCourseCount> pitch{};
    std::array<DropDownList *, kCourseCount> fundMat{};
    std::array<DropDownList *, kCourseCount> OctMat{};
    std::array<QCheckBox *, kCourseCount> diapCHk{}; // courses 7 to 14 only
    std::array<QLineEdit *, kCourseCount> fdia{};
    std::array<QLineEdit *, kCourseCount> oDia{};

    // The tension group.
    QLabel *Label3 = nullptr;
    QLineEdit *ten1 = nullptr;
    QLineEdit *ten2 = nullptr;
    QLineEdit *ten3 = nullptr;
    QLineEdit *tenO = nullptr;
    QLineEdit *tenD = nullptr;
    QLineEdit *tenOD = nullptr;
    SpinEdit *Adjust2 = nullptr;
    QPushButton *Button1 = nullptr;
    QLabel *Panel4 = nullptr;

    std::array<QWidget *, 12> m_hinted{};

    QAction *Print1 = nullptr;
    QAction *N6CourseVT1 = nullptr;
    QAction *N11courseD1 = nullptr;
    QAction *N4course1 = nullptr;
    QAction *N5course1 = nullptr;
    QAction *Hints1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
};
