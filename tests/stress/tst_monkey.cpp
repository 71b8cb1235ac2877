// A seeded stream of random user actions across both windows, the preview,
// the string analysis and the dialogs, with every box, question and file
// dialog answered at random. After every action, without touching the
// program's state: no box but the program's own messages, every error one of
// the program's own kinds (a refused input, never a fault), the set never
// left loading, the list window showing its instrument and the analysis
// window (while shown) its session, control for control; and the course
// records and the shown diameters agree with the controls, unless a set was
// just opened, an input refused, the settings changed or a step undone or
// redone (which puts back a state as it stood); then they must agree again
// once the window has settled.
//   MONKEY_SEED=<n> MONKEY_ACTIONS=<n> tst_monkey   replays a run
//   MONKEY_TRACE=1 tst_monkey -maxwarnings 0        and tells every action
#include "guifixture.h"

#include "analysis/study.h"
#include "app/workbenchlink.h"
#include "app/program.h"
#include "instrument/instrument.h"
#include "list/list.h"
#include "physics/errors.h"
#include "physics/numtext.h"
#include "physics/pitch.h"
#include "report/textview.h"
#include "setfile/setcodec.h"
#include "settings/settingslist.h"
#include "shell/dropdownlist.h"
#include "shell/spinedit.h"
#include "single/form1.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>

namespace {

const QStringList kOwnMessages = {
    "invalid entry",       "Invalid Entry!",         "NO TEXT HERE",
    "Pitch out of bounds", "frequency out of range", "No starting pitch!",
    "Incompatible File",   "Are you sure?",          "Filename already in use. Overwrite?"};

// Told once when an opened set names notes or materials the lists lack.
const QString kUnknownEntries = "Some courses of this set name notes or materials that this "
                                "program does not have; they were left empty.";

// The program's refusals: what a user's numbers can raise anywhere, and what
// a file can raise while it is being opened. Any other error is a fault.
const QStringList kInputErrors = {"ConversionError", "DivisionByZeroError", "InvalidOperationError",
                                  "OverflowError"};
const QStringList kFileErrors = {"FileError", "ListIndexError"};

// How the analysis window refuses what a user typed: a box naming the field
// (tallied by what it refuses: the names in it may be any text of a set).
struct Refusal
{
    QRegularExpression text;
    const char *tally;
};
const Refusal kAnalysisRefusals[] = {
    {QRegularExpression(QStringLiteral("^a' \\(Hz\\): enter a whole number from 300 to 600\\.$")),
     "(analysis) a'"},
    {QRegularExpression(QStringLiteral("^(Stopped|Octaves|Diapasons|Course 1|Floor) \\(N\\): enter "
                                       "a number above 0( and below 1\\.7e38)?\\.$")),
     "(analysis) a profile's tension"},
    {QRegularExpression(
         QStringLiteral("^Less per course \\(%\\): enter a number from 0 to below 100\\.$")),
     "(analysis) the profile's step"},
    {QRegularExpression(QStringLiteral(
         "^Tension of course \\d+ (fundamental|octave string): enter a number above 0( and "
         "below 1\\.7e38 N)?\\.$")),
     "(analysis) a custom tension"},
    {QRegularExpression(QStringLiteral("^(Breaking index|Thickest plain string|Strength|Young's "
                                       "modulus|Stiffening) of .*: "
                                       "enter a number above 0, or leave it empty\\.$")),
     "(analysis) a material limit"},
    // Bass strings: the design dialog, the metals and wire, a design the
    // session refuses.
    {QRegularExpression(QStringLiteral("^Choose a string in the table first\\.$")),
     "(analysis) a design without a string"},
    {QRegularExpression(QStringLiteral("^Course \\d+ cannot be computed: see the list window\\.$")),
     "(analysis) a design of a string not computed"},
    {QRegularExpression(QStringLiteral("^(Metals: .*|Density of .* \\(kg/m³\\): enter a number "
                                       "above 0\\.|Wire list: .*|Wire in stock: .*|Plain string "
                                       "dull from \\(cents\\): .*|Loaded strings .*|Octave string "
                                       "advised below .*|Loaded or wound string advised below "
                                       ".*)$")),
     "(analysis) the metals and wire"},
    {QRegularExpression(QStringLiteral("^(Core|Wire|Second wire|Winding pitch|Piece|Outer|"
                                       "Gut-equivalent|Reference density|Unit weight|Target "
                                       "tension|The core alone)[^:]*: .*$")),
     "(analysis) a string design"},
    {QRegularExpression(QStringLiteral("^The core alone .*$")), "(analysis) a wire not solved"},
    {QRegularExpression(QStringLiteral("^The reference file .* (was not found|could not be "
                                       "read|is not a string set)\\.$")),
     "(analysis) a reference that is no set"},
    {QRegularExpression(QStringLiteral("^(Some courses of the reference set .* name notes or "
                                       "materials that this program does not have; they were "
                                       "left empty|The analysis file .* beside the reference "
                                       "could not be read and was ignored; .*)\\.$")),
     "(analysis) a reference read in part"},
    {QRegularExpression(QStringLiteral("^Warning ratio: enter a number above 0(, or leave it "
                                       "empty| and below 1)\\.$")),
     "(analysis) the warning ratio"},
    {QRegularExpression(
         QStringLiteral("^The density of .* is no number above 0: set it first\\.$")),
     "(analysis) a strength without a density"},
    {QRegularExpression(QStringLiteral("^Gauge list of .*: enter diameters above 0 in mm, "
                                       "separated by blanks\\.$")),
     "(analysis) a gauge list"},
    {QRegularExpression(QStringLiteral("^Gauges of .*: enter from, to and step in mm, each at "
                                       "least 0\\.001, with from not above to\\.$")),
     "(analysis) a gauge rule"},
    // Plan a Change: a state or tuning that does not fit, the slack share,
    // the export's name.
    {QRegularExpression(QStringLiteral("^States: \".*\"( is no a': enter a whole number from 300 "
                                       "to 600 Hz|: a dry day shifts by 1 to 100 cents| is "
                                       "neither an a' \\(300 to 600 Hz\\), a dry day \\(dry "
                                       "20\\) nor a tuning's name)\\.$")),
     "(plan) a state"},
    {QRegularExpression(QStringLiteral("^Tuning \".*\" has (no notes|\\d+ courses; the "
                                       "instrument has strings on \\d+|no note for course "
                                       "\\d+)\\.$")),
     "(plan) a tuning that does not fit"},
    {QRegularExpression(QStringLiteral("^Choose a template's tuning first\\.$")),
     "(plan) no template"},
    {QRegularExpression(QStringLiteral("^(The set file .* (was not found|could not be read|is "
                                       "not a string set)|.* has no course with a note)\\.$")),
     "(plan) a tuning from a file that has none"},
    {QRegularExpression(
         QStringLiteral("^Slack below \\(%\\): enter a number above 0 and below 100\\.$")),
     "(plan) the slack share"},
    {QRegularExpression(QStringLiteral("^Export Plan: name the file \\.csv or \\.pdf\\.$")),
     "(plan) an export's name"},
    // Save as Template: a field left empty, the template saved.
    {QRegularExpression(QStringLiteral("^(Name|Original|Source|Source address|Note): .*$")),
     "(templates) a template's field"},
    {QRegularExpression(QStringLiteral("^The template is saved as .*\\.$")),
     "(templates) a template saved"},
    // An export into a folder that does not exist.
    {QRegularExpression(QStringLiteral(
         "^The file unwritable\\.(csv|pdf) could not be written; nothing was changed\\.$")),
     "(analysis) an export not written"},
};

/// The tally of an analysis refusal worded \a text; empty for any other text.
QString analysisRefusal(const QString &text)
{
    for (const Refusal &r : kAnalysisRefusals) {
        if (r.text.match(text).hasMatch())
            return QLatin1String(r.tally);
    }
    return {};
}

// The offscreen platform can neither raise a window nor pass on its size
// hints, and says so each time the analysis window asks: not the program's
// concern, and it would drown the run's own lines.
QtMessageHandler testlibHandler = nullptr;

void dropPlatformWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && (text == QLatin1String("This plugin does not support raise()") ||
                                 text == QLatin1String("This plugin does not support "
                                                       "propagateSizeHints()")))
        return;
    testlibHandler(type, context, text);
}

// While the analysis window is shown, the share of actions in permille taken
// in it (one in eight closes it); while it is not, the share that opens it.
// Shown, it follows every change of the list, which costs as much again as
// the change itself: it is shown during about a sixth of the actions, and
// the other windows get most of them.
constexpr int kAnalysisShare = 120;
constexpr int kAnalysisOpening = 3;

const QStringList kAhzTexts = {"", "299", "300", "392", "415", "440", "466", "600", "601", "-440"};
// Among them tensions beyond the six-byte range the list keeps tensions in.
const QStringList kProfileTexts = {"",       "0",     "-5",   "abc",      "1,5",   "12.5",
                                   "35",     "35.00", " 40 ", "33.33333", "99.99", "100",
                                   "0.0001", "1e9",   "1e30", "1e40",     "1e-50"};
// For the plan's states: a's, dry days and names, good and bad.
const QStringList kPlanTexts = {"",         "392, 415, 466", "415",        "0",     "10000",
                                "abc",      "dry 20",        "dry 101",    "dry 0", "dry -30",
                                "440; 299", "Venere 1592",   "466, dry 5", ",,",    "392,abc"};
// For the material limits and the gauge catalogue.
const QStringList kDialogTexts = {"",      "0",    "-1",  "abc",          "1,5",  "0.0005",
                                  "0.001", "0.02", "0.3", "0.5",          "0.9",  "1.2",
                                  "3.7",   "250",  "1e9", "0.4 0.45 0.5", "0.5 x"};

// The least share of actions, in percent, after which the course records
// and the shown diameters must agree with the controls.
constexpr double kCheckedFloor = 80.0;
// Actions in a row that could not be checked before the run mends the
// densities and tensions.
constexpr int kMendAfter = 20;

const QStringList kTexts = {"",    "0",           "1",  "-1",   "35",  "35.00", "1,5",    "abc",
                            "1e9", "99999999999", "-0", " 40 ", "3.7", "12",    "\u266f", "1.36"};

struct KeyChoice
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const KeyChoice kKeys[] = {
    {Qt::Key_Return, Qt::NoModifier},    {Qt::Key_Enter, Qt::NoModifier},
    {Qt::Key_Delete, Qt::NoModifier},    {Qt::Key_Up, Qt::NoModifier},
    {Qt::Key_Down, Qt::NoModifier},      {Qt::Key_Up, Qt::ShiftModifier},
    {Qt::Key_Down, Qt::ShiftModifier},   {Qt::Key_Tab, Qt::NoModifier},
    {Qt::Key_F1, Qt::NoModifier},        {Qt::Key_F2, Qt::NoModifier},
    {Qt::Key_F3, Qt::NoModifier},        {Qt::Key_S, Qt::ControlModifier},
    {Qt::Key_O, Qt::ControlModifier},    {Qt::Key_P, Qt::ControlModifier},
    {Qt::Key_H, Qt::ControlModifier},    {Qt::Key_R, Qt::ControlModifier},
    {Qt::Key_Delete, Qt::ShiftModifier}, {Qt::Key_Escape, Qt::NoModifier},
    {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_C, Qt::ControlModifier},
    {Qt::Key_Z, Qt::ControlModifier},    {Qt::Key_Y, Qt::ControlModifier},
};

} // namespace

class TestMonkey : public QObject
{
    Q_OBJECT

private:
    GuiFixture f;
    QRandomGenerator rng;
    QStringList setFiles;
    QString lastAction;

    int pick(int n) { return static_cast<int>(rng.bounded(static_cast<quint32>(n))); }

    TList *list() { return f.program().list.get(); }
    TForm1 *form() { return f.program().form1.get(); }
    QWidget *analysis() { return f.program().workbench.get(); }
    bool analysisShown() { return analysis() && analysis()->isVisible(); }
    Instrument &instrument() { return *f.program().instrument; }
    /// The analysis session; made by the analysis window.
    analysis::Study &study() { return f.program().workbenchLink->study(); }
    /// The analysis preferences of this run, fresh for each run.
    QTemporaryDir configHome;
    /// The templates and string catalogues of this run.
    QTemporaryDir dataHome;

    /// The list window's controls that show the instrument.
    struct ListControls
    {
        DropDownList *ahz = nullptr;
        SpinEdit *stringLength = nullptr;
        SpinEdit *diapasonLength = nullptr;
        SpinEdit *adjust = nullptr;
        QComboBox *description = nullptr;
        QPushButton *mode = nullptr;
        std::array<DropDownList *, TList::kCourseCount> pitch{};
        std::array<DropDownList *, TList::kCourseCount> fundMat{};
        std::array<DropDownList *, TList::kCourseCount> octMat{};
        std::array<QCheckBox *, TList::kCourseCount> diapason{}; // from course 7
        std::array<QLineEdit *, TList::kCourseCount> fdia{};
        std::array<QLineEdit *, TList::kCourseCount> oDia{};
        std::array<QLineEdit *, Instrument::kTensionFieldCount> tensions{};
    } lc;

    void makeFiles()
    {
        // A valid set, one of the older layout, and broken ones.
        auto write = [&](const QString &name, const QByteArray &bytes) {
            f.writeFile(name, bytes);
            setFiles << f.path(name);
        };
        QByteArray legacy;
        for (int r = 0; r < setfile::kLegacyRecordCount; ++r) {
            setfile::LegacySetRecord rec;
            rec.texts = {QStringLiteral("60"), QStringLiteral("2"), QStringLiteral("Lute"),
                         QStringLiteral("1")};
            if (r > 0)
                rec.texts = {QString::number(r - 1), QString::number((r % 7) - 1),
                             QString::number(r % 6), QStringLiteral("35")};
            legacy += setfile::encodeLegacySetRecord(rec);
        }
        write(QStringLiteral("legacy.set"), legacy);
        write(QStringLiteral("short-legacy.set"), legacy.left(15330));
        QByteArray noise(1624, '\0');
        for (char &c : noise)
            c = static_cast<char>(pick(256));
        write(QStringLiteral("noise.set"), noise);
        write(QStringLiteral("tiny.set"), QByteArray(100, 'x'));
        write(QStringLiteral("empty.set"), QByteArray());
        setFiles << f.path(QStringLiteral("missing.set"));
        setFiles << f.path(QStringLiteral("saved.set")); // made by the program's own saves
    }

    void answerAtRandom()
    {
        FakePlatform &p = f.platform();
        p.answerer = [this](const QString &) {
            return pick(2) ? Platform::Answer::Yes : Platform::Answer::No;
        };
        // Save, Discard or Cancel before unsaved changes would be lost.
        p.saveAnswerer = [this](const QString &) { return Platform::SaveChoice(pick(3)); };
        p.anyFileName = [this](bool save) -> std::optional<QString> {
            if (pick(5) == 0)
                return std::nullopt;
            if (save)
                return pick(2) ? f.path(QStringLiteral("saved.set"))
                               : f.path(QStringLiteral("other.set"));
            setOpened = true;
            return setFiles.at(pick(static_cast<int>(setFiles.size())));
        };
        p.anyModal = [this](QDialog &d) {
            for (int i = 0, n = pick(4); i < n; ++i) {
                const auto edits = d.findChildren<QLineEdit *>();
                if (!edits.isEmpty() && pick(2))
                    GuiFixture::retype(edits.at(pick(static_cast<int>(edits.size()))),
                                       kTexts.at(pick(static_cast<int>(kTexts.size()))));
                const auto boxes = d.findChildren<QCheckBox *>();
                if (!boxes.isEmpty() && pick(4) == 0)
                    QTest::mouseClick(boxes.first(), Qt::LeftButton);
                const auto buttons = d.findChildren<QPushButton *>();
                if (!buttons.isEmpty() && d.isVisible())
                    QTest::mouseClick(buttons.at(pick(static_cast<int>(buttons.size()))),
                                      Qt::LeftButton);
            }
        };
    }

    QWidget *window()
    {
        QWidget *windows[] = {form(), list(), f.program().textView.get()};
        QWidget *w = windows[pick(3)];
        // A user acts in the active window: keys typed into a window that
        // is not active would reach fields that never lose the focus.
        if (QApplication::activeWindow() != w)
            GuiFixture::activate(w);
        return w;
    }

    template <class T> T *anyOf(QWidget *w)
    {
        QList<T *> all;
        for (T *c : w->findChildren<T *>()) {
            if (c->isVisible() && c->isEnabled())
                all << c;
        }
        return all.isEmpty() ? nullptr : all.at(pick(static_cast<int>(all.size())));
    }

    void act()
    {
        if (analysisShown())
            ++analysisShownFor;
        if (pick(1000) < (analysisShown() ? kAnalysisShare : kAnalysisOpening)) {
            ++analysisActions;
            actInAnalysis();
            return;
        }
        QWidget *w = window();
        switch (pick(6)) {
        case 0: { // a click
            QWidget *target = nullptr;
            if (pick(2))
                target = anyOf<QCheckBox>(w);
            if (!target)
                target = anyOf<QPushButton>(w);
            if (target && target->objectName() == QStringLiteral("Button1") && w == form() &&
                pick(20))
                return; // the five-second tone, now and then
            if (target) {
                lastAction = QStringLiteral("click %1").arg(target->objectName());
                QTest::mouseClick(target, Qt::LeftButton);
            }
            break;
        }
        case 1:
        case 2: { // a key in a control
            QWidget *target =
                pick(3) ? static_cast<QWidget *>(anyOf<QComboBox>(w)) : anyOf<QLineEdit>(w);
            if (!target)
                target = w;
            const KeyChoice k = kKeys[pick(std::size(kKeys))];
            lastAction = QStringLiteral("key %1+%2 in %3")
                             .arg(k.modifiers)
                             .arg(k.key)
                             .arg(target->objectName());
            target->setFocus();
            stepRestored = stepRestored || k.key == Qt::Key_Z || k.key == Qt::Key_Y;
            QTest::keyClick(target, k.key, k.modifiers);
            break;
        }
        case 3: { // text typed into an edit field or a spin edit
            QWidget *target =
                pick(2) ? static_cast<QWidget *>(anyOf<QAbstractSpinBox>(w)) : anyOf<QLineEdit>(w);
            if (!target)
                break;
            const QString text = kTexts.at(pick(static_cast<int>(kTexts.size())));
            lastAction = QStringLiteral("type '%1' in %2").arg(text, target->objectName());
            GuiFixture::retype(target, text);
            if (pick(2))
                QTest::keyClick(target, Qt::Key_Return);
            break;
        }
        case 4: { // a choice in a drop-down list
            auto *target = anyOf<QComboBox>(w);
            if (!target || target->count() == 0)
                break;
            lastAction = QStringLiteral("choose in %1").arg(target->objectName());
            target->setFocus();
            const int steps = pick(8);
            for (int i = 0; i < steps; ++i)
                QTest::keyClick(target, pick(2) ? Qt::Key_Down : Qt::Key_Up);
            break;
        }
        case 5: { // a menu command
            QList<QAction *> actions;
            for (QAction *a : w->findChildren<QAction *>()) {
                // The analysis opens at its own rate (actInAnalysis).
                if (!a->isSeparator() && !a->menu() && a->objectName() != QStringLiteral("Exit1") &&
                    a->objectName() != QStringLiteral("Analysis1") && !a->objectName().isEmpty())
                    actions << a;
            }
            if (actions.isEmpty())
                break;
            QAction *a = actions.at(pick(static_cast<int>(actions.size())));
            lastAction = QStringLiteral("menu %1").arg(a->objectName());
            stepRestored = stepRestored || a->objectName() == QStringLiteral("Undo1") ||
                           a->objectName() == QStringLiteral("Redo1");
            a->trigger();
            break;
        }
        }
    }

    // The string analysis: F4 while it is not shown, else one of its controls.
    void actInAnalysis()
    {
        if (!analysisShown()) {
            GuiFixture::activate(list());
            if (pick(2)) {
                lastAction = QStringLiteral("key F4 in List");
                QTest::keyClick(list(), Qt::Key_F4);
            } else {
                lastAction = QStringLiteral("menu Analysis1");
                list()->findChild<QAction *>(QStringLiteral("Analysis1"))->trigger();
            }
            return;
        }
        QWidget *w = analysis();
        if (QApplication::activeWindow() != w)
            GuiFixture::activate(w);
        switch (pick(8)) {
        case 0:
            chooseInAnalysis(w, {"repitchMode", "tensionUnit", "diameterUnit", "profileMode",
                                 "snapMode", "equivMaterial"});
            break;
        case 1:
            if (pick(2))
                typeAnalysedAt(w);
            else
                typeProfileValue(w);
            break;
        case 2:
        case 3:
            typeInTable(w);
            break;
        case 4:
            changeStrings(w);
            break;
        case 5:
            analysisMenu(w);
            break;
        case 6:
            analysisDialog(w);
            break;
        case 7:
            closeAnalysis(w);
            break;
        }
    }

    /// Up or Down a few times in one of the drop-down lists \a names.
    void chooseInAnalysis(QWidget *w, const QStringList &names)
    {
        auto *combo = f.find<QComboBox>(w, names.at(pick(static_cast<int>(names.size()))));
        lastAction = QStringLiteral("choose in %1").arg(combo->objectName());
        combo->setFocus();
        for (int i = 0, n = 1 + pick(4); i < n; ++i)
            QTest::keyClick(combo, pick(2) ? Qt::Key_Down : Qt::Key_Up);
    }

    /// Confirms what was typed into \a target: Enter, Tab, or nothing yet.
    void confirm(QWidget *target)
    {
        switch (pick(3)) {
        case 0:
            QTest::keyClick(target, Qt::Key_Return);
            break;
        case 1:
            QTest::keyClick(target, Qt::Key_Tab);
            break;
        default:
            break;
        }
    }

    void typeAnalysedAt(QWidget *w)
    {
        auto *spin = f.find<QSpinBox>(w, QStringLiteral("workAhz"));
        if (pick(3) == 0) {
            const Qt::Key key = pick(2) ? Qt::Key_Up : Qt::Key_Down;
            lastAction = QStringLiteral("key %1 in workAhz").arg(key);
            spin->setFocus();
            QTest::keyClick(spin, key);
            return;
        }
        const QString text = kAhzTexts.at(pick(static_cast<int>(kAhzTexts.size())));
        lastAction = QStringLiteral("type '%1' in workAhz").arg(text);
        GuiFixture::retype(spin, text);
        confirm(spin);
    }

    /// A value typed into a field of the equal or scaled profile; when
    /// neither is chosen, the profile is chosen instead.
    void typeProfileValue(QWidget *w)
    {
        QList<QLineEdit *> shown;
        for (const char *name : {"equalStopped", "equalOctave", "equalDiapason", "scaledFirst",
                                 "scaledStep", "scaledFloor"}) {
            auto *field = f.find<QLineEdit>(w, QLatin1String(name));
            if (field->isVisible())
                shown << field;
        }
        if (shown.isEmpty()) {
            chooseInAnalysis(w, {"profileMode"});
            return;
        }
        QLineEdit *field = shown.at(pick(static_cast<int>(shown.size())));
        const QString text = kProfileTexts.at(pick(static_cast<int>(kProfileTexts.size())));
        lastAction = QStringLiteral("type '%1' in %2").arg(text, field->objectName());
        GuiFixture::retype(field, text);
        confirm(field);
    }

    /// A cell of the table clicked and a text typed into it: where that
    /// opens an editor (the tensions of the custom profile), the text is
    /// taken with Enter or Tab, cancelled with Escape, or left open.
    void typeInTable(QWidget *w)
    {
        auto *table = f.find<QTableWidget>(w, QStringLiteral("analysisTable"));
        if (table->rowCount() == 0 || table->columnCount() == 0)
            return;
        // Mostly a tension, and in the custom profile, where they take typing.
        const analysis::Study &session = study();
        if (session.choices().profile.mode != analysis::ProfileMode::Custom && pick(2)) {
            auto *profile = f.find<QComboBox>(w, QStringLiteral("profileMode"));
            lastAction = QStringLiteral("key End in profileMode");
            profile->setFocus();
            QTest::keyClick(profile, Qt::Key_End);
            return;
        }
        const int tensions = session.table().tensionColumn;
        const int row = pick(table->rowCount());
        const int column = tensions >= 0 && pick(2) ? tensions : pick(table->columnCount());
        QTableWidgetItem *item = table->item(row, column);
        if (!item)
            return;
        const QString text = kProfileTexts.at(pick(static_cast<int>(kProfileTexts.size())));
        lastAction = QStringLiteral("type '%1' in row %2 column %3 of the table")
                         .arg(text)
                         .arg(row)
                         .arg(column);
        table->scrollToItem(item);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualItemRect(item).center());
        // The first key opens the editor; F2 opens it with the cell's text.
        if (text.isEmpty() || pick(3) == 0)
            QTest::keyClick(table, Qt::Key_F2);
        else
            QTest::keyClick(table, text.front().toLatin1());
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (!editor || !table->isAncestorOf(editor))
            return;
        GuiFixture::retype(editor, text);
        switch (pick(4)) {
        case 0:
            QTest::keyClick(editor, Qt::Key_Escape);
            break;
        case 1:
            QTest::keyClick(editor, Qt::Key_Tab);
            break;
        case 2:
            break; // taken when the editor loses the focus
        default:
            QTest::keyClick(editor, Qt::Key_Return);
            break;
        }
        // The view takes the editor's text once its key is done, as the
        // event loop goes on.
        QCoreApplication::processEvents();
    }

    /// The strings on a fundamental, in their spin box in the table.
    void changeStrings(QWidget *w)
    {
        auto *table = f.find<QTableWidget>(w, QStringLiteral("analysisTable"));
        QList<QSpinBox *> counts;
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < table->columnCount(); ++c) {
                if (auto *count = qobject_cast<QSpinBox *>(table->cellWidget(r, c)))
                    counts << count;
            }
        }
        if (counts.isEmpty())
            return;
        // A change builds the table again: the box goes once its event is done.
        QPointer<QSpinBox> count = counts.at(pick(static_cast<int>(counts.size())));
        count->setFocus();
        if (pick(2)) {
            const Qt::Key key = pick(2) ? Qt::Key_Up : Qt::Key_Down;
            lastAction = QStringLiteral("key %1 in %2").arg(key).arg(count->objectName());
            QTest::keyClick(count, key);
            return;
        }
        const char digit = "0123"[pick(4)];
        lastAction = QStringLiteral("type '%1' in %2").arg(digit).arg(count->objectName());
        QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
        if (count)
            QTest::keyClick(count, digit);
        if (count && pick(2))
            QTest::keyClick(count, Qt::Key_Return);
    }

    /// One of the File and Help menu's commands; the export dialogs are
    /// answered with a file of this run, one in a folder that does not
    /// exist, or cancelled.
    void analysisMenu(QWidget *w)
    {
        const char *const names[] = {"ExportCsv",    "ExportPdf",      "PrintAnalysis",
                                     "AnalysisHelp", "DesignString",   "PinReference",
                                     "CompareWith",  "ClearReference", "UndoAnalysis",
                                     "RedoAnalysis", "MetalsAndWire1", "PlanChange"};
        const QString name = QLatin1String(names[pick(12)]);
        lastAction = QStringLiteral("menu %1").arg(name);
        if (name == QStringLiteral("PlanChange")) {
            planChange(w);
            return;
        }
        if (name == QStringLiteral("DesignString")) {
            // A string of the table, a kind, a few fields, maybe the wire
            // solved, then OK or Cancel.
            auto *table = f.find<QTableWidget>(w, QStringLiteral("analysisTable"));
            if (table->rowCount() > 0)
                table->setCurrentCell(pick(table->rowCount()), 0);
            f.platform().modalScripts.push_back([this](QDialog &d) {
                auto *kind = d.findChild<QComboBox *>(QStringLiteral("kindChoice"));
                kind->setCurrentIndex(pick(kind->count()));
                QList<QLineEdit *> edits;
                for (QLineEdit *e : d.findChildren<QLineEdit *>()) {
                    if (e->isVisibleTo(&d) && e->isEnabled())
                        edits << e;
                }
                for (int i = 0, n = pick(4); i < n && !edits.isEmpty(); ++i)
                    GuiFixture::retype(
                        edits.at(pick(static_cast<int>(edits.size()))),
                        kDialogTexts.at(pick(static_cast<int>(kDialogTexts.size()))));
                if (pick(2))
                    QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("SolveWire")),
                                      Qt::LeftButton);
                QTest::keyClick(&d, pick(3) ? Qt::Key_Return : Qt::Key_Escape);
                if (d.isVisible())
                    d.reject();
            });
            w->findChild<QAction *>(name)->trigger();
            f.platform().modalScripts.clear(); // no string chosen: no dialog
            return;
        }
        if (name == QStringLiteral("MetalsAndWire1")) {
            f.platform().modalScripts.push_back([this](QDialog &d) {
                const auto edits = d.findChildren<QLineEdit *>();
                for (int i = 0, n = pick(3); i < n && !edits.isEmpty(); ++i)
                    GuiFixture::retype(
                        edits.at(pick(static_cast<int>(edits.size()))),
                        kDialogTexts.at(pick(static_cast<int>(kDialogTexts.size()))));
                QTest::mouseClick(d.findChild<QPushButton *>(pick(3)
                                                                 ? QStringLiteral("OkButton")
                                                                 : QStringLiteral("CancelButton")),
                                  Qt::LeftButton);
                if (d.isVisible())
                    d.reject();
            });
            w->findChild<QAction *>(name)->trigger();
            f.platform().modalScripts.clear();
            return;
        }
        if (name == QStringLiteral("CompareWith")) {
            // Any of the run's set files, good, damaged or missing, or cancelled.
            if (pick(4) == 0)
                f.platform().fileNames.push_back(std::nullopt);
            else
                f.platform().fileNames.push_back(
                    setFiles.at(pick(static_cast<int>(setFiles.size()))));
            w->findChild<QAction *>(name)->trigger();
            f.platform().fileNames.clear();
            return;
        }
        const bool exporting = name.startsWith(QStringLiteral("Export"));
        if (exporting) {
            const QString extension =
                name == QStringLiteral("ExportCsv") ? QStringLiteral("csv") : QStringLiteral("pdf");
            switch (pick(4)) {
            case 0:
                f.platform().fileNames.push_back(std::nullopt);
                break;
            case 1:
                f.platform().fileNames.push_back(
                    f.path(QStringLiteral("no-such-folder/unwritable.") + extension));
                break;
            default:
                f.platform().fileNames.push_back(f.path(QStringLiteral("analysis.") + extension));
                break;
            }
        }
        w->findChild<QAction *>(name)->trigger();
        if (exporting && !f.platform().fileNames.empty()) {
            f.platform().fileNames.clear();
            f.platform().problems << name + QStringLiteral(" asked for no file name");
        }
    }

    /// The Plan a Change window, opened from the Strings menu: states typed
    /// or added (a template's tuning, a set's, a dry day), the slack share
    /// typed, or the plan exported; closed now and then.
    void planChange(QWidget *w)
    {
        w->findChild<QAction *>(QStringLiteral("PlanChange"))->trigger();
        auto *plan = w->findChild<QMainWindow *>(QStringLiteral("PlanWindow"));
        if (!plan || !plan->isVisible()) {
            f.platform().problems << QStringLiteral("the plan window did not open");
            return;
        }
        const auto button = [plan](const char *name) {
            return plan->findChild<QPushButton *>(QLatin1String(name));
        };
        switch (pick(6)) {
        case 0:
        case 1: {
            const QString text = kPlanTexts.at(pick(static_cast<int>(kPlanTexts.size())));
            lastAction = QStringLiteral("type '%1' in planStates").arg(text);
            auto *states = plan->findChild<QLineEdit *>(QStringLiteral("planStates"));
            GuiFixture::retype(states, text);
            QTest::keyClick(states, Qt::Key_Return);
            break;
        }
        case 2: {
            auto *tunings = plan->findChild<QComboBox *>(QStringLiteral("planTuning"));
            if (tunings->count() > 0)
                tunings->setCurrentIndex(pick(tunings->count()));
            lastAction = QStringLiteral("click AddTuning");
            QTest::mouseClick(button("AddTuning"), Qt::LeftButton);
            break;
        }
        case 3:
            plan->findChild<QSpinBox *>(QStringLiteral("dryCents"))->setValue(1 + pick(100));
            lastAction = QStringLiteral("click AddDryDay");
            QTest::mouseClick(button("AddDryDay"), Qt::LeftButton);
            break;
        case 4:
            if (pick(4) == 0)
                f.platform().fileNames.push_back(std::nullopt);
            else
                f.platform().fileNames.push_back(
                    setFiles.at(pick(static_cast<int>(setFiles.size()))));
            lastAction = QStringLiteral("click TuningFromSet");
            QTest::mouseClick(button("TuningFromSet"), Qt::LeftButton);
            if (!f.platform().fileNames.empty()) {
                f.platform().fileNames.clear();
                f.platform().problems << QStringLiteral("TuningFromSet asked for no file name");
            }
            break;
        default: {
            if (pick(2)) {
                const QString text = kDialogTexts.at(pick(static_cast<int>(kDialogTexts.size())));
                lastAction = QStringLiteral("type '%1' in slackPercent").arg(text);
                auto *slack = plan->findChild<QLineEdit *>(QStringLiteral("slackPercent"));
                GuiFixture::retype(slack, text);
                QTest::keyClick(slack, Qt::Key_Return);
                break;
            }
            const char *const files[] = {"plan.csv", "plan.pdf", "plan.txt",
                                         "no-such-folder/unwritable.csv"};
            if (pick(5) == 0)
                f.platform().fileNames.push_back(std::nullopt);
            else
                f.platform().fileNames.push_back(f.path(QLatin1String(files[pick(4)])));
            lastAction = QStringLiteral("menu ExportPlan");
            plan->findChild<QAction *>(QStringLiteral("ExportPlan"))->trigger();
            if (!f.platform().fileNames.empty()) {
                f.platform().fileNames.clear();
                f.platform().problems << QStringLiteral("ExportPlan asked for no file name");
            }
            break;
        }
        }
        if (pick(3) == 0)
            plan->findChild<QAction *>(QStringLiteral("ClosePlan"))->trigger();
    }

    /// The material limits or the gauge catalogue, by its button or its
    /// menu item: a few fields retyped, then OK or Cancel (and Cancel after
    /// an OK that was refused, now and then).
    void analysisDialog(QWidget *w)
    {
        const bool limits = pick(2);
        const QString dialog =
            limits ? QStringLiteral("MaterialLimits") : QStringLiteral("GaugeCatalogue");
        f.platform().modalScripts.push_back([this](QDialog &d) {
            const auto edits = d.findChildren<QLineEdit *>();
            for (int i = 0, n = pick(4); i < n && !edits.isEmpty(); ++i)
                GuiFixture::retype(edits.at(pick(static_cast<int>(edits.size()))),
                                   kDialogTexts.at(pick(static_cast<int>(kDialogTexts.size()))));
            const auto boxes = d.findChildren<QCheckBox *>(); // the gauge lists
            if (!boxes.isEmpty() && pick(3) == 0)
                QTest::mouseClick(boxes.at(pick(static_cast<int>(boxes.size()))), Qt::LeftButton);
            QList<QPushButton *> computes; // a breaking index from a strength
            for (QPushButton *b : d.findChildren<QPushButton *>()) {
                if (b->objectName().startsWith(QStringLiteral("fromStrength")))
                    computes << b;
            }
            if (!computes.isEmpty() && pick(3) == 0)
                QTest::mouseClick(computes.at(pick(static_cast<int>(computes.size()))),
                                  Qt::LeftButton);
            QTest::mouseClick(d.findChild<QPushButton *>(pick(3) ? QStringLiteral("OkButton")
                                                                 : QStringLiteral("CancelButton")),
                              Qt::LeftButton);
            if (d.isVisible() && pick(2))
                QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("CancelButton")),
                                  Qt::LeftButton);
        });
        if (pick(2)) {
            lastAction = QStringLiteral("click %1Button").arg(dialog);
            QTest::mouseClick(f.find<QPushButton>(w, dialog + QStringLiteral("Button")),
                              Qt::LeftButton);
        } else {
            lastAction = QStringLiteral("menu %11").arg(dialog);
            w->findChild<QAction *>(dialog + QStringLiteral("1"))->trigger();
        }
        if (!f.platform().modalScripts.empty()) {
            f.platform().modalScripts.clear();
            f.platform().problems << QStringLiteral("the dialog %1 did not open").arg(dialog);
        }
    }

    /// Closed by its menu, its shortcut, or as a window manager closes it.
    void closeAnalysis(QWidget *w)
    {
        switch (pick(3)) {
        case 0:
            lastAction = QStringLiteral("menu CloseAnalysis");
            w->findChild<QAction *>(QStringLiteral("CloseAnalysis"))->trigger();
            break;
        case 1:
            lastAction = QStringLiteral("key Ctrl+W in Workbench");
            QTest::keyClick(w, Qt::Key_W, Qt::ControlModifier);
            break;
        default:
            lastAction = QStringLiteral("close Workbench");
            w->close();
            break;
        }
    }

    int analysisShownFor = 0;   // actions begun with the analysis window shown
    int analysisActions = 0;    // actions in it, or opening it
    QMap<QString, int> seen;    // boxes by text, for the closing line
    QMap<QString, int> refused; // the program's own errors by kind
    // Why the course records may stand apart from the controls for now:
    // a set was opened (its records stay until the next recalculation), an
    // input was refused part way, the settings changed (the window shows
    // new densities when it is next activated), or a step was undone or
    // redone (the state put back may be one of those). Cleared once they
    // agree again.
    QStringList pending;
    QStringList settingsSeen;
    bool setOpened = false; ///< an open dialog returned a file during this action
    /// Undo or redo may have put back a state as it stood, settled or not:
    /// just after a set was opened, or an input was refused part way.
    bool stepRestored = false;
    int checked = 0;
    QMap<QString, int> unchecked; // actions whose records could not be held to the controls
    int unsettledFor = 0;         // actions since the window last agreed with its controls
    int mended = 0;

    // What a user does after a run of errors: sets sound densities (an
    // opened set may have brought any text), comes back to the list window
    // (which then shows them), types sound lengths where they are out of
    // range and sound tensions into the tension fields, confirming each. Random actions seldom do
    // all this, and a table that cannot be computed leaves nothing to check.
    void mend()
    {
        ++mended;
        lastAction = QStringLiteral("mend densities and tensions");
        GuiFixture::activate(form());
        f.platform().modalScripts.push_back([](QDialog &d) {
            for (int i = 1; i <= 6; ++i)
                GuiFixture::retype(d.findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(i)),
                                   QStringLiteral("1.3"));
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("Button1")),
                              Qt::LeftButton);
        });
        form()->findChild<QAction *>(QStringLiteral("SetDensities1"))->trigger();
        GuiFixture::activate(list());
        // A length left outside its range (an undo can put back one that was
        // still being typed) is typed again.
        for (SpinEdit *length : {lc.stringLength, lc.diapasonLength}) {
            if (length->value() >= length->minimum() && length->value() <= length->maximum())
                continue;
            GuiFixture::retype(length, QString::number(length->minimum()));
            QTest::keyClick(length, Qt::Key_Tab);
        }
        for (const char *name : {"ten1", "ten2", "ten3", "tenO", "tenD", "tenOD"}) {
            auto *field = f.find<QLineEdit>(list(), QLatin1String(name));
            if (field->isReadOnly())
                continue;
            GuiFixture::retype(field, QStringLiteral("30"));
            QTest::keyClick(field, Qt::Key_Return);
        }
    }

    // The course records hold what the controls show: note, materials,
    // diapason boxes, lengths and pitch standard.
    QString recordsMismatch()
    {
        const int strLen = f.find<SpinEdit>(list(), QStringLiteral("StringLen2"))->value();
        const int diapLen = f.find<SpinEdit>(list(), QStringLiteral("DiapLen"))->value();
        const QString ahz = f.find<QComboBox>(list(), QStringLiteral("Ahz2"))->currentText();
        for (int n = 1; n <= TList::kCourseCount; ++n) {
            const stringOb &r = list()->courses()[n - 1];
            if (r.strLen != strLen || r.diapLen != diapLen ||
                QString::number(r.aHz) != ahz.trimmed())
                return QStringLiteral(
                           "course %1's lengths or pitch standard differ from the window's")
                    .arg(n);
            const int pitch =
                f.find<QComboBox>(list(), QStringLiteral("pitch%1").arg(n))->currentIndex();
            const int fund =
                f.find<QComboBox>(list(), QStringLiteral("fundMat%1").arg(n))->currentIndex();
            const int oct =
                f.find<QComboBox>(list(), QStringLiteral("OctMat%1").arg(n))->currentIndex();
            if (r.pitchIdx != pitch || r.fundMat != fund || r.octMat != oct)
                return QStringLiteral("course %1 does not match its controls").arg(n);
            if (n >= TList::kFirstDiapason) {
                const bool box =
                    f.find<QCheckBox>(list(), QStringLiteral("diapCHk%1").arg(n))->isChecked();
                if ((r.isDiap == 1) != box)
                    return QStringLiteral("course %1's diapason flag does not match its box")
                        .arg(n);
            }
        }
        return {};
    }

    // Every diameter field shows the diameter of its course record, and
    // nothing where the course has no note or no material. Reads only: the
    // diameters are computed on copies of the records.
    QString diametersMismatch()
    {
        const SettingsList &settings = form()->settings();
        for (int n = 1; n <= TList::kCourseCount; ++n) {
            const stringOb r = list()->courses()[n - 1];
            const QString fdia = f.find<QLineEdit>(list(), QStringLiteral("fdia%1").arg(n))->text();
            const QString odia = f.find<QLineEdit>(list(), QStringLiteral("oDia%1").arg(n))->text();
            const bool note = r.pitchIdx >= 0 && r.pitchIdx < kNoteCount;
            constexpr int materials = 6;
            try {
                const bool fundShown = note && r.fundMat >= 0 && r.fundMat < materials;
                const bool octShown = note && r.octMat >= 0 && r.octMat < materials;
                if (fdia != (fundShown ? RealToText(r.Diam(settings), 2) : QString()))
                    return QStringLiteral("course %1 shows '%2' as its diameter").arg(n).arg(fdia);
                if (odia != (octShown ? RealToText(r.Odiam(settings), 2) : QString()))
                    return QStringLiteral("course %1 shows '%2' as its octave diameter")
                        .arg(n)
                        .arg(odia);
            } catch (const AppError &e) {
                return QStringLiteral("course %1 shows diameters that cannot be computed (%2)")
                    .arg(n)
                    .arg(QString::fromLocal8Bit(e.what()));
            }
        }
        return {};
    }

    void findListControls()
    {
        lc.ahz = f.find<DropDownList>(list(), QStringLiteral("Ahz2"));
        lc.stringLength = f.find<SpinEdit>(list(), QStringLiteral("StringLen2"));
        lc.diapasonLength = f.find<SpinEdit>(list(), QStringLiteral("DiapLen"));
        lc.adjust = f.find<SpinEdit>(list(), QStringLiteral("Adjust2"));
        lc.description = f.find<QComboBox>(list(), QStringLiteral("instname"));
        lc.mode = f.find<QPushButton>(list(), QStringLiteral("Button1"));
        for (int i = 0; i < TList::kCourseCount; ++i) {
            const QString n = QString::number(i + 1);
            const auto k = static_cast<std::size_t>(i);
            lc.pitch[k] = f.find<DropDownList>(list(), QStringLiteral("pitch") + n);
            lc.fundMat[k] = f.find<DropDownList>(list(), QStringLiteral("fundMat") + n);
            lc.octMat[k] = f.find<DropDownList>(list(), QStringLiteral("OctMat") + n);
            if (i + 1 >= TList::kFirstDiapason)
                lc.diapason[k] = f.find<QCheckBox>(list(), QStringLiteral("diapCHk") + n);
            lc.fdia[k] = f.find<QLineEdit>(list(), QStringLiteral("fdia") + n);
            lc.oDia[k] = f.find<QLineEdit>(list(), QStringLiteral("oDia") + n);
        }
        const char *const tensions[] = {"ten1", "ten2", "ten3", "tenO", "tenD", "tenOD"};
        for (std::size_t k = 0; k < lc.tensions.size(); ++k)
            lc.tensions[k] = f.find<QLineEdit>(list(), QLatin1String(tensions[k]));
    }

    static QString differs(const QString &what, const QString &shown, const QString &held)
    {
        return QStringLiteral("%1: the window shows '%2', its model holds '%3'")
            .arg(what, shown, held);
    }

    /// The list window shows what its instrument holds, as showInstrument()
    /// puts it: a selection beyond a list's items shows as none.
    QString listMismatch()
    {
        const Instrument &in = instrument();
        const auto selection = [](const QComboBox *list, int index) {
            return index >= 0 && index < list->count() ? index : -1;
        };
        const auto compare = [&](const QString &what, const QComboBox *list, int index) -> QString {
            const int held = selection(list, index);
            if (list->currentIndex() == held)
                return {};
            return differs(what, list->currentText(), held < 0 ? QString() : list->itemText(held));
        };
        QString broken =
            compare(QStringLiteral("the pitch standard"), lc.ahz, in.pitchStandardIndex());
        const std::pair<SpinEdit *, int> spins[] = {{lc.stringLength, in.stringLength()},
                                                    {lc.diapasonLength, in.diapasonLength()},
                                                    {lc.adjust, in.adjust()}};
        for (const auto &[spin, held] : spins) {
            if (broken.isEmpty() && spin->value() != held)
                broken = differs(spin->objectName(), spin->text(), QString::number(held));
        }
        if (broken.isEmpty() && lc.description->currentText() != in.description())
            broken = differs(QStringLiteral("the description"), lc.description->currentText(),
                             in.description());
        const QString mode =
            in.isOverrideMode() ? QStringLiteral("Suggest") : QStringLiteral("Overide");
        if (broken.isEmpty() && lc.mode->text() != mode)
            broken = differs(QStringLiteral("the mode button"), lc.mode->text(), mode);
        for (int i = 0; broken.isEmpty() && i < TList::kCourseCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const int n = i + 1;
            const Instrument::Row &row = in.row(n);
            for (DropDownList *materials : {lc.fundMat[k], lc.octMat[k]}) {
                QStringList items;
                for (int j = 0; j < materials->count(); ++j)
                    items << materials->itemText(j);
                if (broken.isEmpty() && items != in.materialItems())
                    broken = differs(materials->objectName() + QStringLiteral("'s items"),
                                     items.join(QLatin1Char('|')),
                                     in.materialItems().join(QLatin1Char('|')));
            }
            if (broken.isEmpty())
                broken = compare(QStringLiteral("course %1's note").arg(n), lc.pitch[k], row.note);
            if (broken.isEmpty())
                broken = compare(QStringLiteral("course %1's material").arg(n), lc.fundMat[k],
                                 row.material);
            if (broken.isEmpty())
                broken = compare(QStringLiteral("course %1's octave material").arg(n), lc.octMat[k],
                                 row.octaveMaterial);
            if (broken.isEmpty() && lc.diapason[k] && lc.diapason[k]->isChecked() != row.diapason)
                broken = differs(QStringLiteral("course %1's diapason box").arg(n),
                                 QString::number(lc.diapason[k]->isChecked()),
                                 QString::number(row.diapason));
            if (broken.isEmpty() && lc.fdia[k]->text() != row.diameter)
                broken = differs(QStringLiteral("course %1's diameter").arg(n), lc.fdia[k]->text(),
                                 row.diameter);
            if (broken.isEmpty() && lc.oDia[k]->text() != row.octaveDiameter)
                broken = differs(QStringLiteral("course %1's octave diameter").arg(n),
                                 lc.oDia[k]->text(), row.octaveDiameter);
        }
        for (int k = 0; broken.isEmpty() && k < Instrument::kTensionFieldCount; ++k) {
            const QLineEdit *field = lc.tensions[static_cast<std::size_t>(k)];
            const Instrument::Field &held = in.tensionField(k);
            if (field->text() != held.text || field->isModified() != held.typed)
                broken = differs(field->objectName(),
                                 field->text() + (field->isModified() ? " (typed)" : ""),
                                 held.text + (held.typed ? " (typed)" : ""));
            const bool stopped = k < Instrument::kStoppedTensionFields;
            if (broken.isEmpty() && stopped && field->isReadOnly() == in.isOverrideMode())
                broken = differs(field->objectName() + QStringLiteral(" read-only"),
                                 QString::number(field->isReadOnly()),
                                 QString::number(!in.isOverrideMode()));
        }
        return broken;
    }

    /// \a text in a profile field stands for \a value: the value's own text
    /// or the same number as the user typed it ("35.00" for 35).
    static bool showsValue(const QString &text, long double value)
    {
        try {
            return RealToDotText(textToNumber(text), 4) == RealToDotText(value, 4);
        } catch (const AppError &) {
            return false;
        }
    }

    /// While shown, the analysis window shows its session: the choices, the
    /// profile's values (but in a field being typed into), the table cell
    /// for cell with the strings of each fundamental, the totals and the
    /// order list.
    QString analysisMismatch()
    {
        if (!analysisShown())
            return {};
        QWidget *w = analysis();
        const analysis::Study &s = study();
        const analysis::Choices &c = s.choices();
        auto *workAhz = f.find<QSpinBox>(w, QStringLiteral("workAhz"));
        if (workAhz->value() != s.analysedAt())
            return differs(QStringLiteral("a'"), workAhz->text(), QString::number(s.analysedAt()));
        const std::pair<const char *, int> choices[] = {
            {"repitchMode", c.retune == analysis::Retune::KeepGauges ? 1 : 0},
            {"tensionUnit", static_cast<int>(c.tensionUnit)},
            {"diameterUnit", static_cast<int>(c.diameterUnit)},
            {"profileMode", static_cast<int>(c.profile.mode)},
            {"snapMode", static_cast<int>(c.snap)},
            {"equivMaterial", c.equivalentMaterial + 1}}; // after "(none)"
        for (const auto &[name, held] : choices) {
            auto *combo = f.find<QComboBox>(w, QLatin1String(name));
            if (combo->currentIndex() != held)
                return differs(QLatin1String(name), combo->currentText(), QString::number(held));
        }
        auto *equivalent = f.find<QComboBox>(w, QStringLiteral("equivMaterial"));
        QStringList names;
        for (int i = 1; i < equivalent->count(); ++i)
            names << equivalent->itemText(i);
        if (names != s.materialNames())
            return differs(QStringLiteral("the materials to compare with"),
                           names.join(QLatin1Char('|')), s.materialNames().join(QLatin1Char('|')));
        const char *const fields[] = {"equalStopped", "equalOctave", "equalDiapason",
                                      "scaledFirst",  "scaledStep",  "scaledFloor"};
        for (int i = 0; i < analysis::kProfileFields; ++i) {
            auto *field = f.find<QLineEdit>(w, QLatin1String(fields[i]));
            const long double held = s.profileValue(static_cast<analysis::ProfileField>(i));
            if (!(field->hasFocus() && field->isModified()) && !showsValue(field->text(), held))
                return differs(field->objectName(), field->text(), RealToDotText(held, 4));
        }

        auto *table = f.find<QTableWidget>(w, QStringLiteral("analysisTable"));
        const analysis::Table &t = s.table();
        if (table->rowCount() != static_cast<int>(t.cells.size()) ||
            table->columnCount() != static_cast<int>(t.headers.size()))
            return differs(
                QStringLiteral("the table's rows and columns"),
                QStringLiteral("%1 x %2").arg(table->rowCount()).arg(table->columnCount()),
                QStringLiteral("%1 x %2").arg(t.cells.size()).arg(t.headers.size()));
        for (int col = 0; col < table->columnCount(); ++col) {
            const QTableWidgetItem *head = table->horizontalHeaderItem(col);
            const QString shown = head ? head->text() : QString();
            if (shown != t.headers.at(col))
                return differs(QStringLiteral("the caption of column %1").arg(col), shown,
                               t.headers.at(col));
        }
        const std::vector<analysis::StringFigures> &rows = s.listRows();
        for (int r = 0; r < table->rowCount(); ++r) {
            const QStringList &cells = t.cells[static_cast<std::size_t>(r)];
            for (int col = 0; col < table->columnCount(); ++col) {
                const QTableWidgetItem *item = table->item(r, col);
                const QString shown = item ? item->text() : QStringLiteral("(no cell)");
                if (shown != cells.at(col))
                    return differs(
                        QStringLiteral("row %1 under '%2'").arg(r).arg(t.headers.at(col)), shown,
                        cells.at(col));
            }
            if (t.stringsColumn < 0 || static_cast<std::size_t>(r) >= rows.size() ||
                rows[static_cast<std::size_t>(r)].octave)
                continue;
            const int course = rows[static_cast<std::size_t>(r)].course;
            const int held = s.stringCounts()[static_cast<std::size_t>(course - 1)];
            auto *count = qobject_cast<QSpinBox *>(table->cellWidget(r, t.stringsColumn));
            if (!count || count->value() != held)
                return differs(QStringLiteral("the strings of course %1").arg(course),
                               count ? count->text() : QStringLiteral("(no box)"),
                               QString::number(held));
        }
        auto *totals = f.find<QLabel>(w, QStringLiteral("analysisTotals"));
        if (totals->text() != s.totalsText())
            return differs(QStringLiteral("the totals"), totals->text(), s.totalsText());
        auto *order = f.find<QTableWidget>(w, QStringLiteral("orderList"));
        const std::vector<QStringList> lines = s.orderTexts(false);
        if (order->rowCount() != static_cast<int>(lines.size()))
            return differs(QStringLiteral("the order list's lines"),
                           QString::number(order->rowCount()), QString::number(lines.size()));
        for (int r = 0; r < order->rowCount(); ++r) {
            for (int col = 0; col < order->columnCount(); ++col) {
                const QTableWidgetItem *item = order->item(r, col);
                const QString shown = item ? item->text() : QString();
                const QString held = lines[static_cast<std::size_t>(r)].value(col);
                if (shown != held)
                    return differs(QStringLiteral("the order list's line %1").arg(r), shown, held);
            }
        }
        return {};
    }

    QString checkInvariants()
    {
        bool refusedInput = false;
        for (const auto &box : f.platform().takeBoxes()) {
            const QString refusal = analysisRefusal(box.text);
            ++seen[refusal.isEmpty() ? box.text : refusal];
            if (!kOwnMessages.contains(box.text) && box.text != kUnknownEntries &&
                refusal.isEmpty())
                return QStringLiteral("a box that is not the program's own: ") + box.text;
        }
        for (const auto &error : f.platform().takeErrors()) {
            // Refused in the analysis window, with its own words: the list
            // window is not concerned.
            if (!analysisRefusal(error.box).isEmpty()) {
                ++refused[error.kind];
                continue;
            }
            if (!kInputErrors.contains(error.kind) &&
                !(setOpened && kFileErrors.contains(error.kind)))
                return QStringLiteral("an error that should not happen: %1 (%2), shown as '%3'")
                    .arg(error.kind, error.what, error.box);
            ++refused[error.kind];
            refusedInput = true;
        }
        if (!f.platform().problems.isEmpty())
            return f.platform().problems.join(QStringLiteral("; "));
        if (list()->isLoadingSet())
            return QStringLiteral("the window was left loading a set");
        QString shown = listMismatch();
        try {
            if (shown.isEmpty())
                shown = analysisMismatch();
        } catch (const AppError &e) {
            shown = QStringLiteral("the analysis cannot give its figures: ") +
                    QString::fromLocal8Bit(e.what());
        }
        if (!shown.isEmpty())
            return shown;

        if (setOpened)
            pending << QStringLiteral("a set was opened");
        if (stepRestored)
            pending << QStringLiteral("a step was undone or redone");
        if (refusedInput)
            pending << QStringLiteral("an input was refused");
        if (form()->settings().lines() != settingsSeen) {
            settingsSeen = form()->settings().lines();
            pending << QStringLiteral("the settings changed");
        }
        setOpened = false;
        stepRestored = false;
        pending.removeDuplicates();
        pending.sort();

        QString broken = diametersMismatch();
        if (broken.isEmpty())
            broken = recordsMismatch();
        if (broken.isEmpty()) {
            pending.clear();
            unsettledFor = 0;
            ++checked;
            return {};
        }
        if (pending.isEmpty())
            return broken;
        ++unsettledFor;
        ++unchecked[pending.join(QStringLiteral(" and "))];
        return {};
    }

private slots:
    void initTestCase()
    {
        // The analysis keeps its preferences in the user's configuration folder.
        QVERIFY(configHome.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
        // Templates and string catalogues are kept in the user's data folder.
        QVERIFY(dataHome.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
        testlibHandler = qInstallMessageHandler(dropPlatformWarnings);
    }
    void cleanup() { f.stop(); }
    void cleanupTestCase() { qInstallMessageHandler(testlibHandler); }

    void randomActions()
    {
        const quint32 seed = qEnvironmentVariableIsSet("MONKEY_SEED")
                                 ? qEnvironmentVariable("MONKEY_SEED").toUInt()
                                 : QRandomGenerator::global()->generate();
        const int count = qEnvironmentVariableIsSet("MONKEY_ACTIONS")
                              ? qEnvironmentVariableIntValue("MONKEY_ACTIONS")
                              : 20000;
        qInfo("monkey: seed %u, %d actions (replay with MONKEY_SEED=%u)", seed, count, seed);
        rng.seed(seed);
        f.start();
        // The analysis module beside the program, as it is installed.
        QVERIFY(QFile::copy(QStringLiteral(MIRRAVO_WORKBENCH_MODULE),
                            f.path(QStringLiteral("libmirravo32_workbench.so"))));
        makeFiles();
        answerAtRandom();
        settingsSeen = form()->settings().lines();
        GuiFixture::activate(list());
        findListControls();
        for (int i = 0; i < count; ++i) {
            lastAction.clear();
            QString broken;
            try {
                if (unsettledFor >= kMendAfter)
                    mend();
                else
                    act();
            } catch (const std::exception &e) {
                // Every handler runs under the program's guard: nothing gets out.
                broken = QStringLiteral("an error escaped the program: ") +
                         QString::fromLocal8Bit(e.what());
            }
            if (qEnvironmentVariableIsSet("MONKEY_TRACE"))
                qInfo("%d: %s", i, qPrintable(lastAction));
            if (broken.isEmpty())
                broken = checkInvariants();
            if (!broken.isEmpty()) {
                f.ignoreBoxesAtExit = true;
                QFAIL(qPrintable(QStringLiteral("seed %1, action %2 (%3): %4")
                                     .arg(seed)
                                     .arg(i)
                                     .arg(lastAction, broken)));
            }
        }
        const auto tally = [](const QMap<QString, int> &counts) {
            QStringList out;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                out << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
            return out.join(QStringLiteral(", "));
        };
        const double share = count > 0 ? 100.0 * checked / count : 100.0;
        qInfo("monkey: %d actions done, seed %u; boxes: %s", count, seed, qPrintable(tally(seen)));
        qInfo("monkey: refused inputs: %s", qPrintable(tally(refused)));
        qInfo("monkey: the analysis window shown during %d actions, %d actions in it or opening it",
              analysisShownFor, analysisActions);
        qInfo("monkey: %d of %d actions checked against the controls (%.1f%%), %d times mended "
              "after %d unchecked in a row; not checked: %s",
              checked, count, share, mended, kMendAfter, qPrintable(tally(unchecked)));
        // Most actions leave the window settled; a run that could hold only a
        // few of them to the controls proves little.
        QVERIFY2(share >= kCheckedFloor,
                 qPrintable(QStringLiteral("only %1% of the actions were checked (seed %2)")
                                .arg(share, 0, 'f', 1)
                                .arg(seed)));
        f.ignoreBoxesAtExit = true;
    }
};

QTEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
