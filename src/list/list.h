#pragma once

#include "instrument/instrument.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class Shell;
class HintsSwitch;
class InstrumentUndo;
class SetDocument;
class SpinEdit;
class DropDownList;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

/// The list window: a view of the instrument (the courses of a whole
/// instrument, Instrument). Its handlers turn the user's events into
/// operations of the instrument and then show it again. Its controls are
/// built the first time it is shown; until then only the instrument works.
/// Each operation of the user is one step of its undo (Edit menu, Ctrl+Z);
/// before unsaved work is lost (closing, Open, Clear All) the document asks
/// whether to save it, and the title shows the modified mark while the
/// document has any.
class TList : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int kCourseCount = ::kCourseCount;
    /// The first course (1 based) that may be a diapason.
    static constexpr int kFirstDiapason = kFirstDiapasonCourse;

    /// The window's title, without the modified mark.
    static QString listTitle() { return QStringLiteral("Mirravo32 List view"); }

    /// What the window asks start-up to do for it.
    struct Links
    {
        std::function<void()> showMainWindow;
        std::function<void()> showPreview;
        std::function<void()> showAbout;
        /// The string analysis (F4).
        std::function<void()> showWorkbench;
        /// New from Template and Save as Template.
        std::function<void()> newFromTemplate;
        std::function<void()> saveAsTemplate;
    };

    /// \a noteFont: the note lists take the private note face.
    TList(Shell &shell, SetDocument &document, HintsSwitch &hints, bool noteFont, Links links,
          QWidget *parent = nullptr);
    ~TList() override;

    /// The creation step, run by start-up under the error guard: the
    /// instrument's creation and the window's size; no control is built.
    void FormCreate();
    /// Each time the window becomes the active one.
    void FormActivate();

    /// Builds the controls and menus now, if they are not built yet.
    void ensureBuilt();
    bool isBuilt() const { return m_client != nullptr; }

    /// The text report on the clipboard.
    void CopyTextReport();

    /// True while the document holds unsaved work.
    bool hasUnsavedChanges() const;
    /// Before unsaved work would be lost: the document's question.
    bool askToSaveChanges();
    /// What the reports read.
    ReportInput reportInput() const { return m_instrument.reportInput(); }

    // The instrument's state.
    const std::array<stringOb, kCourseCount> &courses() const { return m_instrument.courses(); }
    const QStringList &tensions() const { return m_instrument.tensions(); }
    const QStringList &materialNames() const { return m_instrument.materialNames(); }
    bool isOverrideMode() const { return m_instrument.isOverrideMode(); }
    int tensionDecimals() const { return m_instrument.tensionDecimals(); }
    bool isLoadingSet() const { return m_instrument.isLoadingSet(); }
    bool AnyDiapason() const { return m_instrument.AnyDiapason(); }
    void RecalcCourses();
    void ShowDiameters();

    // Handlers.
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
    void Analysis1Click();
    void NewFromTemplateClick();
    void SaveAsTemplateClick();
    void MaterialAll1Click();
    void Hints1Click();

    /// The controls are built before the window first shows.
    void setVisible(bool visible) override;

protected:
    bool event(QEvent *event) override;
    /// Closing the window (it is only hidden) asks first.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void buildInstrumentGroup(QWidget *client);
    void buildCourseGroups(QWidget *client);
    void buildTensionGroup(QWidget *client);
    void buildMenus();
    void buildEditMenu();
    void showHints(bool on);

    /// Runs \a operation on the instrument and shows the instrument
    /// afterwards, also after an error (which goes on to the caller).
    void showAfter(const std::function<void()> &operation);
    /// As showAfter(), under the error guard: a handler of the window.
    void run(const std::function<void()> &operation);
    /// As run(), the operation being the undo step \a name (a run of
    /// changes of the control \a run is one step).
    void runStep(const QString &name, const std::function<void()> &operation,
                 const QObject *run = nullptr);
    void showModifiedMark();
    /// Makes every control show the instrument.
    void showInstrument();
    void showTensionMode();
    int tensionFieldOf(const QObject *field) const;

    void OpenStringSet();

    Shell &m_shell;
    SetDocument &m_document;
    Instrument &m_instrument;
    HintsSwitch &m_hints;
    bool m_noteFont;
    Links m_links;
    bool m_shownOnce = false;
    bool m_showing = false; // controls being set from the instrument
    int m_shows = 0;        // times the instrument was shown
    Subscription m_listening;
    Subscription m_modified;
    InstrumentUndo *m_undo = nullptr; // the document's, made with the controls

    QWidget *m_client = nullptr;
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

    // The tension group, fields in the instrument's order.
    QLabel *Label3 = nullptr;
    std::array<QLineEdit *, Instrument::kTensionFieldCount> m_tensionFields{};
    SpinEdit *Adjust2 = nullptr;
    QPushButton *Button1 = nullptr;
    QLabel *Panel4 = nullptr;
    bool m_shownOverride = false;

    std::array<QWidget *, 12> m_hinted{};

    QAction *Print1 = nullptr;
    QAction *N6CourseVT1 = nullptr;
    QAction *N11courseD1 = nullptr;
    QAction *N4course1 = nullptr;
    QAction *N5course1 = nullptr;
    QAction *TheorboTuning1 = nullptr;
    QAction *Lute13Tuning1 = nullptr;
    QAction *Lute10Tuning1 = nullptr;
    QAction *Hints1 = nullptr;
    QAction *Undo1 = nullptr;
    QAction *Redo1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
};
