// The string analysis reached from the list window: F4 loads its module and
// shows it, it follows every change of the list in the same event, and the
// choices made in it are kept in the analysis file of a saved set and come back with it.
#include "guifixture.h"

#include "analysis/analysisfile.h"
#include "analysis/choices.h"
#include "analysis/stringdesign.h"
#include "app/program.h"
#include "instrument/instrument.h"
#include "list/list.h"
#include "physics/pitch.h"
#include "shell/dropdownlist.h"
#include "single/form1.h"
#include "testfiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTableWidget>

#include <functional>

class TestWorkbenchLink : public QObject
{
    Q_OBJECT

private:
    GuiFixture f;
    TList *list() { return f.program().list.get(); }
    QWidget *analysis() { return f.program().workbench.get(); }
    QTableWidget *table()
    {
        return f.find<QTableWidget>(analysis(), QStringLiteral("analysisTable"));
    }
    // Selects the entry before \a index and then presses Down, so the choice arrives as a key
    // press on the focused list, as a user makes it. For example, choose(d, 5) selects 4 and Down
    // moves to 5; for index 0 it starts from -1.
    static void choose(DropDownList *d, int index)
    {
        d->setFocus();
        d->select(index - 1);
        QTest::keyClick(d, Qt::Key_Down);
    }
    // The widget's name is the stem with the course number appended: drop("pitch", 1) finds
    // "pitch1".
    DropDownList *drop(const char *stem, int n)
    {
        return f.find<DropDownList>(list(), QLatin1String(stem) + QString::number(n));
    }
    // Starts the program, places the built module in the program's folder under the file name the
    // program loads, then opens the list window through ListView1Click and activates it.
    // QFile::copy refuses to overwrite, so the folder must not already hold a file of that name.
    void startWithModule()
    {
        // The module sits beside the program, as it is installed.
        f.start();
        QVERIFY(QFile::copy(QStringLiteral(MIRRAVO_WORKBENCH_MODULE),
                            f.path(QStringLiteral("libmirravo32_workbench.so"))));
        f.program().form1->ListView1Click();
        GuiFixture::activate(list());
    }
    /// The column whose caption begins with \a caption.
    int column(const QString &caption)
    {
        // Matching is by prefix and the first match wins, so a caption with more text after the
        // given one still matches; -1 when no header starts with it.
        for (int c = 0; c < table()->columnCount(); ++c) {
            if (table()->horizontalHeaderItem(c)->text().startsWith(caption))
                return c;
        }
        return -1;
    }
    QString cell(int row, const QString &caption)
    {
        const int c = column(caption);
        // A row past the end, an unknown caption or an empty cell all give "(no cell)" rather than
        // a null item, so a test can compare the absence of a cell as text.
        const QTableWidgetItem *item =
            row < table()->rowCount() && c >= 0 ? table()->item(row, c) : nullptr;
        return item ? item->text() : QStringLiteral("(no cell)");
    }
    Instrument &instrument() { return *f.program().instrument; }
    void pressKey(const char *name, Qt::Key key)
    {
        // Focuses the named widget of the list window and sends it one key, as a user would.
        auto *w = f.find<QWidget>(list(), QLatin1String(name));
        w->setFocus();
        QTest::keyClick(w, key);
    }
    /// Course 1 a g' of gut, saved as the set \a name in the program's folder.
    QString saveGutTreble(const QString &name)
    {
        // Course 1 gets g' and material 0; the path is queued on the fake platform before Save1
        // runs, so the save's file prompt takes it.
        choose(drop("pitch", 1), NoteNames().indexOf(QStringLiteral("g'")));
        choose(drop("fundMat", 1), 0);
        const QString set = f.path(name);
        f.platform().fileNames.push_back(set);
        list()->findChild<QAction *>(QStringLiteral("Save1"))->trigger();
        return set;
    }
    void pressF4()
    {
        // The list is activated first so the action runs from the list window; the window must
        // then exist and be shown.
        GuiFixture::activate(list());
        list()->findChild<QAction *>(QStringLiteral("Analysis1"))->trigger();
        QVERIFY(analysis());
        QVERIFY(analysis()->isVisible());
    }

private slots:
    // Test mode points the standard locations at test folders, so no run reads or writes the
    // user's real settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs after each test function and each data row, so every test starts its own program.
    void cleanup() { f.stop(); }

    void menuItemAtTheEndOfView();
    void followsTheListLive();
    void liveLink_data();
    void liveLink();
    void followsTheInstrumentWhoeverChangesIt();
    void choicesKeptBesideTheSet();
    void corruptChoicesAreIgnored();
    void designNoStringCanBeIsRefusedOnOpening_data();
    void designNoStringCanBeIsRefusedOnOpening();
    void analysisChoicesAreUnsavedWork();
    void unloadableModuleIsReported_data();
    void unloadableModuleIsReported();
    void savedAsBeforeTheAnalysisWasOpened();
    void helpOpensItsSection();
    void exportsProposeANameFromTheSet_data();
    void exportsProposeANameFromTheSet();
};

void TestWorkbenchLink::menuItemAtTheEndOfView()
{
    startWithModule();
    auto *view = list()->findChild<QMenu *>(QStringLiteral("View1"));
    QVERIFY(view);
    QStringList names;
    for (QAction *a : view->actions())
        names << a->objectName();
    QCOMPARE(names.last(), QStringLiteral("Analysis1"));
    // The first two items still lead the menu, so the analysis item was appended, not inserted
    // ahead of them.
    QCOMPARE(names.mid(0, 2), (QStringList{"ShowSinglestringview1", "TextVIew1"}));
    auto *item = list()->findChild<QAction *>(QStringLiteral("Analysis1"));
    QCOMPARE(item->text(), QStringLiteral("String &Analysis"));
    QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F4));
    // Only the menu item exists so far; the analysis module is loaded when first asked for.
    QVERIFY(!analysis()); // nothing loaded before it is asked for

    // The new tunings close the Fill Down menu, after a separator.
    auto *fill = list()->findChild<QMenu *>(QStringLiteral("FillDown1"));
    const QList<QAction *> items = fill->actions();
    QStringList tail;
    // The last five actions of the menu; separators are written as "-" so the comparison can name
    // them.
    for (QAction *a : items.mid(items.size() - 5))
        tail << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    QCOMPARE(tail, (QStringList{"-", "TheorboTuning1", "Lute13Tuning1", "Lute10Tuning1",
                                "MaterialAll1"}));
    // The tunings start from course 1, so it gets a note and a material first.
    choose(drop("pitch", 1), NoteNames().indexOf(QStringLiteral("a")));
    choose(drop("fundMat", 1), 0);
    list()->findChild<QAction *>(QStringLiteral("TheorboTuning1"))->trigger();
    list()->findChild<QAction *>(QStringLiteral("MaterialAll1"))->trigger();
    // Filled down from course 1's a: course 14 ends on G', and MaterialAll1 gives it material 0,
    // which fills its diameter field.
    QCOMPARE(drop("pitch", 14)->currentText(), QStringLiteral("G'"));
    QCOMPARE(drop("fundMat", 14)->currentIndex(), 0);
    QVERIFY(!f.find<QLineEdit>(list(), QStringLiteral("fdia14"))->text().trimmed().isEmpty());
    // Without a starting note, as the other tunings.
    f.platform().answers.clear();
    choose(drop("pitch", 1), 0);
    drop("pitch", 1)->setFocus();
    QTest::keyClick(drop("pitch", 1), Qt::Key_Delete);
    list()->findChild<QAction *>(QStringLiteral("Lute10Tuning1"))->trigger();
    // takeBoxTexts returns the message texts shown so far and empties them, so each check sees
    // only new messages.
    QCOMPARE(f.platform().takeBoxTexts(), QStringList{"No starting pitch!"});
}

void TestWorkbenchLink::followsTheListLive()
{
    startWithModule();
    choose(drop("pitch", 1), NoteNames().indexOf(QStringLiteral("g'")));
    choose(drop("fundMat", 1), 0);
    pressF4();
    QCOMPARE(analysis()->windowTitle(), QStringLiteral("Mirravo32 String Analysis"));
    // One row for the one course with a note and a material.
    QCOMPARE(table()->rowCount(), 1);
    // Every change of the list shows in the same event.
    choose(drop("OctMat", 1), 0);
    // An octave material on course 1 adds a second row in the same event, with no refresh asked
    // for.
    QCOMPARE(table()->rowCount(), 2);
    choose(drop("pitch", 2), NoteNames().indexOf(QStringLiteral("d'")));
    choose(drop("fundMat", 2), 1);
    QCOMPARE(table()->rowCount(), 3);
    auto *length = f.find<QWidget>(list(), QStringLiteral("StringLen2"));
    length->setFocus();
    // The length starts at 60 cm, as the restore in followsTheInstrumentWhoeverChangesIt shows, so
    // one Up gives 61 and column 5 reads "61.0".
    QTest::keyClick(length, Qt::Key_Up); // 61 cm
    QCOMPARE(table()->item(0, 5)->text(), QStringLiteral("61.0"));
    // Both prompts of Clear All are answered from these queues, so they are filled before C1 runs:
    // Yes to the confirmation, Discard to the save question.
    f.platform().answers.push_back(Platform::Answer::Yes);
    f.platform().saveChoices.push_back(Platform::SaveChoice::Discard);
    list()->findChild<QAction *>(QStringLiteral("C1"))->trigger();
    QCOMPARE(f.platform().takeBoxTexts(), QStringList{"Are you sure?"});
    QCOMPARE(f.platform().takeSaveQuestions(), QStringList{"Save changes to Untitled?"});
    // Clear All leaves no course with a note, so the table empties.
    QCOMPARE(table()->rowCount(), 0);
    // Closing only hides it; F4 shows the same window again.
    QWidget *shown = analysis();
    analysis()->close();
    QVERIFY(!analysis()->isVisible());
    pressF4();
    QCOMPARE(analysis(), shown);
}

using ListStep = std::function<void(TestWorkbenchLink &)>;
// Registered so that QTest can hold a std::function in a data column; each row's step acts on the
// running test object.
Q_DECLARE_METATYPE(ListStep)

// Each input of the list window, with the analysis cell it must change: the
// row (0 course 1, 1 course 7, 2 course 8, the diapason) and the column's
// caption; an empty caption means the number of rows.
void TestWorkbenchLink::liveLink_data()
{
    QTest::addColumn<ListStep>("step");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("caption");
    // Keeps each row to one call; the caption is turned into a QString for its column.
    auto add = [](const char *name, ListStep step, int row, const char *caption) {
        QTest::newRow(name) << step << row << QString::fromUtf8(caption);
    };
    add(
        "note", [](TestWorkbenchLink &t) { t.choose(t.drop("pitch", 1), 5); }, 0, "Note");
    add(
        "material", [](TestWorkbenchLink &t) { t.choose(t.drop("fundMat", 1), 2); }, 0, "Material");
    add(
        "octave material", [](TestWorkbenchLink &t) { t.choose(t.drop("OctMat", 1), 1); }, 0, "");
    add(
        "string length", [](TestWorkbenchLink &t) { t.pressKey("StringLen2", Qt::Key_Up); }, 0,
        "Length");
    add(
        "diapason box",
        [](TestWorkbenchLink &t) {
            // liveLink checks this box before F4, so this click unchecks it and changes row 2's
            // length from the 100.0 it showed.
            QTest::mouseClick(t.f.find<QCheckBox>(t.list(), QStringLiteral("diapCHk8")),
                              Qt::LeftButton);
        },
        2, "Length");
    add(
        "diapason length", [](TestWorkbenchLink &t) { t.pressKey("DiapLen", Qt::Key_Up); }, 2,
        "Length");
    add(
        "pitch standard",
        [](TestWorkbenchLink &t) {
            // Entry 3 of the pitch standard list changes the frequency of course 1's row.
            t.choose(t.f.find<DropDownList>(t.list(), QStringLiteral("Ahz2")), 3);
        },
        0, "Frequency");
    add(
        "adjust", [](TestWorkbenchLink &t) { t.pressKey("Adjust2", Qt::Key_Up); }, 0, "Tension");
    add(
        "Override tension",
        [](TestWorkbenchLink &t) {
            // Button1 unlocks the tension field; selectAll makes "47" replace the old text, and
            // Return commits it.
            QTest::mouseClick(t.f.find<QPushButton>(t.list(), QStringLiteral("Button1")),
                              Qt::LeftButton);
            auto *field = t.f.find<QLineEdit>(t.list(), QStringLiteral("ten1"));
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QStringLiteral("47"));
            QTest::keyClick(field, Qt::Key_Return);
        },
        0, "Tension");
    add(
        "Clear All",
        [](TestWorkbenchLink &t) {
            t.f.platform().answers.push_back(Platform::Answer::Yes);
            t.f.platform().saveChoices.push_back(Platform::SaveChoice::Discard);
            // With the three courses set, Clear All takes the rows from 3 to 0.
            t.list()->findChild<QAction *>(QStringLiteral("C1"))->trigger();
            QCOMPARE(t.f.platform().takeBoxTexts(), QStringList{"Are you sure?"});
            QCOMPARE(t.f.platform().takeSaveQuestions(), QStringList{"Save changes to Untitled?"});
        },
        0, "");
    add(
        "set opened",
        [](TestWorkbenchLink &t) {
            // A second instrument, built apart from the program with default settings and course 1
            // on e', is saved and then opened through Open1 with its path queued, so the Note cell
            // changes from g'.
            SettingsList settings = SettingsList::defaults();
            Instrument other(settings);
            other.create();
            other.choose(Instrument::List::Note, 1, NoteNames().indexOf(QStringLiteral("e'")));
            other.choose(Instrument::List::Material, 1, 0);
            const QString set = t.f.path(QStringLiteral("other.set"));
            other.saveSet(set);
            t.f.platform().fileNames.push_back(set);
            t.list()->findChild<QAction *>(QStringLiteral("Open1"))->trigger();
        },
        0, "Note");
    add(
        "fill-down",
        [](TestWorkbenchLink &t) {
            // Filling down from course 1's g' gives course 7 another note than the D set for it,
            // so row 1 changes.
            t.list()->findChild<QAction *>(QStringLiteral("TheorboTuning1"))->trigger();
        },
        1, "Note");
}

void TestWorkbenchLink::liveLink()
{
    QFETCH(ListStep, step);
    QFETCH(int, row);
    QFETCH(QString, caption);
    startWithModule();
    // Courses 1, 7 and 8 become rows 0, 1 and 2; course 8 is the one given a diapason below.
    const std::pair<int, const char *> courses[] = {{1, "g'"}, {7, "D"}, {8, "C"}};
    for (const auto &[course, note] : courses) {
        choose(drop("pitch", course), NoteNames().indexOf(QLatin1String(note)));
        choose(drop("fundMat", course), 0);
    }
    QTest::mouseClick(f.find<QCheckBox>(list(), QStringLiteral("diapCHk8")), Qt::LeftButton);
    pressF4();
    QCOMPARE(table()->rowCount(), 3);
    // The diapason is checked before F4, so row 2 already shows its length of 100.0.
    QCOMPARE(cell(2, QStringLiteral("Length")), QStringLiteral("100.0"));
    // Read before the step so that any change, whatever its new value, is seen.
    const QString before =
        caption.isEmpty() ? QString::number(table()->rowCount()) : cell(row, caption);
    // The analysis window was just shown, so the list window is activated again before the step
    // acts on it.
    GuiFixture::activate(list());
    step(*this);
    const QString after =
        caption.isEmpty() ? QString::number(table()->rowCount()) : cell(row, caption);
    // On failure the message shows the value that did not change.
    QVERIFY2(after != before, qPrintable(before));
    // No step may raise a message box; the Clear All step takes its own prompts first.
    QVERIFY(f.platform().takeBoxTexts().isEmpty());
}

// The analysis listens to the instrument, not to the list window: a change
// made without the window (as an undo or a script makes it) shows in both.
void TestWorkbenchLink::followsTheInstrumentWhoeverChangesIt()
{
    startWithModule();
    choose(drop("pitch", 1), NoteNames().indexOf(QStringLiteral("g'")));
    choose(drop("fundMat", 1), 0);
    pressF4();
    // Taken before the changes, so restore can bring back the length and the empty octave material
    // together.
    const Instrument::Snapshot before = instrument().snapshot();
    // Changed on the instrument directly, with no widget involved; the table and the list's length
    // field must both follow.
    instrument().changeStringLength(70);
    QCOMPARE(cell(0, QStringLiteral("Length")), QStringLiteral("70.0"));
    QCOMPARE(f.find<QWidget>(list(), QStringLiteral("StringLen2"))->property("text").toString(),
             QStringLiteral("70"));
    instrument().choose(Instrument::List::OctaveMaterial, 1, 1);
    QCOMPARE(table()->rowCount(), 2);
    instrument().restore(before);
    // The restore removes the octave row and brings the length back from 70 to 60.
    QCOMPARE(table()->rowCount(), 1);
    QCOMPARE(cell(0, QStringLiteral("Length")), QStringLiteral("60.0"));
    QCOMPARE(drop("OctMat", 1)->currentIndex(), -1);
}

void TestWorkbenchLink::choicesKeptBesideTheSet()
{
    startWithModule();
    choose(drop("pitch", 1), NoteNames().indexOf(QStringLiteral("g'")));
    choose(drop("fundMat", 1), 0);
    pressF4();
    auto *profile = f.find<QComboBox>(analysis(), QStringLiteral("profileMode"));
    // setCurrentIndex does not emit activated, which a combo box only emits on a user's choice, so
    // it is emitted by hand.
    profile->setCurrentIndex(2); // scaled
    emit profile->activated(2);
    const QString set = f.path(QStringLiteral("lute.set"));
    f.platform().fileNames.push_back(set);
    list()->findChild<QAction *>(QStringLiteral("Save1"))->trigger();
    const QByteArray setBytes = readAll(set);
    // The set's size is unchanged by the choice: the choices are written to a separate file and
    // not into the set.
    QCOMPARE(setBytes.size(), 1624); // the set's own bytes as ever
    // The analysis file takes the set's name with its extension replaced: lute.set gives
    // lute.analysis.json.
    const QString analysisFile = f.path(QStringLiteral("lute.analysis.json"));
    QCOMPARE(analysis::analysisFileFromJson(readAll(analysisFile)).choices.profile.mode,
             analysis::ProfileMode::Scaled);

    // Back to the list's tensions, then the set opened again: scaled again.
    profile->setCurrentIndex(0);
    emit profile->activated(0);
    f.platform().fileNames.push_back(set);
    list()->findChild<QAction *>(QStringLiteral("Open1"))->trigger();
    QCOMPARE(profile->currentIndex(), 2);
    // Opening reads the set and rewrites none of its bytes.
    QCOMPARE(readAll(set), setBytes);
}

// A choice made in the analysis after the set was saved is work the set's
// save keeps: the list's title shows it, and closing the list asks first.
void TestWorkbenchLink::analysisChoicesAreUnsavedWork()
{
    startWithModule();
    const QString set = saveGutTreble(QStringLiteral("lute.set"));
    // Freshly saved, so nothing is unsaved yet.
    QVERIFY(!list()->isWindowModified());
    pressF4();
    QVERIFY(!list()->isWindowModified()); // opening the analysis changes nothing
    auto *profile = f.find<QComboBox>(analysis(), QStringLiteral("profileMode"));
    profile->setCurrentIndex(2); // scaled
    emit profile->activated(2);
    QVERIFY(list()->isWindowModified());
    QVERIFY(list()->hasUnsavedChanges());
    // Undone in the analysis: nothing unsaved again.
    analysis()->findChild<QAction *>(QStringLiteral("UndoAnalysis"))->trigger();
    QVERIFY(!list()->isWindowModified());
    analysis()->findChild<QAction *>(QStringLiteral("RedoAnalysis"))->trigger();
    QVERIFY(list()->isWindowModified());
    // Save is queued so closing the list answers its question by saving, which writes the analysis
    // file too.
    f.platform().saveChoices.push_back(Platform::SaveChoice::Save);
    list()->close();
    QCOMPARE(f.platform().saveQuestions, QStringList{"Save changes to lute.set?"});
    QCOMPARE(analysis::analysisFileFromJson(readAll(f.path(QStringLiteral("lute.analysis.json"))))
                 .choices.profile.mode,
             analysis::ProfileMode::Scaled);
    QVERIFY(!list()->isWindowModified());
}

void TestWorkbenchLink::corruptChoicesAreIgnored()
{
    startWithModule();
    choose(drop("pitch", 1), NoteNames().indexOf(QStringLiteral("g'")));
    choose(drop("fundMat", 1), 0);
    pressF4();
    const QString set = f.path(QStringLiteral("lute.set"));
    f.platform().fileNames.push_back(set);
    list()->findChild<QAction *>(QStringLiteral("Save1"))->trigger();
    // A file of the expected format but with a version the reader refuses.
    writeAll(f.path(QStringLiteral("lute.analysis.json")), "{\"format\": \"mirravo32-analysis\", "
                                                           "\"version\": 9}");
    f.platform().fileNames.push_back(set);
    list()->findChild<QAction *>(QStringLiteral("Open1"))->trigger();
    // Reported once; the set itself is open.
    QCOMPARE(f.platform().takeBoxTexts(),
             QStringList{"The analysis file lute.analysis.json could not be read and was "
                         "ignored; the set itself was opened."});
    // The set's own content is opened in spite of the refused analysis file.
    QCOMPARE(drop("pitch", 1)->currentText(), QStringLiteral("g'"));
    QCOMPARE(table()->rowCount(), 1);
}

void TestWorkbenchLink::designNoStringCanBeIsRefusedOnOpening_data()
{
    QTest::addColumn<QByteArray>("written"); // the value in the file
    QTest::addColumn<QByteArray>("instead"); // what it stands for
    // Each row replaces a value of the written design with one out of range; 1e400 exceeds the
    // largest double.
    QTest::newRow("core of 1e30 mm") << QByteArray("0.625") << QByteArray("1e30");
    QTest::newRow("wire of 1e308 mm") << QByteArray("0.25") << QByteArray("1e308");
    QTest::newRow("mass beyond a double") << QByteArray("3.25") << QByteArray("1e400");
}

// An analysis file holding a design that no string can be is refused as any
// other value out of range; the set opens, and so does its analysis, with
// nothing said of the installation.
void TestWorkbenchLink::designNoStringCanBeIsRefusedOnOpening()
{
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, instead);
    startWithModule();
    const QString set = saveGutTreble(QStringLiteral("lute.set"));
    // The designs are built so that each written value occurs exactly once in the file, which the
    // count below checks before replacing it.
    analysis::StringDesign wound;
    wound.kind = analysis::StringKind::Wound;
    wound.coreMaterial = 1;
    wound.coreDiameter = 0.625L;
    wound.layers.push_back(
        {QStringLiteral("copper"), 8960.0L, analysis::WireShape::Round, 0.25L, std::nullopt});
    analysis::StringDesign weighed;
    weighed.kind = analysis::StringKind::Weighed;
    weighed.pieceMass = 3.25L;
    weighed.pieceLength = 120.0L;
    analysis::Choices choices;
    // Two designs, keyed {1, false} and {2, false}, give the wound and the weighed string each of
    // its values.
    choices.designs[{1, false}] = wound;
    choices.designs[{2, false}] = weighed;
    QByteArray bytes = analysis::analysisFileJson({choices, {}});
    QCOMPARE(bytes.count(written), 1);
    bytes.replace(written, instead);
    writeAll(f.path(QStringLiteral("lute.analysis.json")), bytes);
    f.platform().fileNames.push_back(set);
    list()->findChild<QAction *>(QStringLiteral("Open1"))->trigger();
    QCOMPARE(f.platform().takeBoxTexts(),
             QStringList{"The analysis file lute.analysis.json could not be read and was "
                         "ignored; the set itself was opened."});
    // The refusal is reported once, on opening; F4 afterwards adds no message.
    pressF4();
    QVERIFY(f.platform().takeBoxTexts().isEmpty());
    QCOMPARE(table()->rowCount(), 1);
    // The refused designs are not shown: the cell reads "(no cell)".
    QCOMPARE(cell(0, QStringLiteral("Construction")), QStringLiteral("(no cell)"));
}

void TestWorkbenchLink::unloadableModuleIsReported_data()
{
    QTest::addColumn<QByteArray>("module"); // the file beside the program
    QTest::addColumn<bool>("present");
    // An empty module with present false writes no file at all.
    QTest::newRow("missing") << QByteArray() << false;
    const QByteArray real = readAll(QStringLiteral(MIRRAVO_WORKBENCH_MODULE));
    // Cut after its headers: half of it may still hold every loadable part
    // when debugging sections fill the rest (a sanitizer build).
    QTest::newRow("truncated") << real.left(4096) << true;
    // 64 KiB from a fixed seed, so every run writes the same bytes.
    QByteArray noise(64 * 1024, '\0');
    QRandomGenerator bytes(4);
    for (char &c : noise)
        c = static_cast<char>(bytes.bounded(256));
    QTest::newRow("random bytes") << noise << true;
}

// A module that is missing or cannot be loaded is reported each time F4 asks
// for it; the list window goes on working.
void TestWorkbenchLink::unloadableModuleIsReported()
{
    QFETCH(QByteArray, module);
    QFETCH(bool, present);
    f.start();
    // Written only when the row has a file; the "missing" row leaves the folder without one.
    if (present)
        f.writeFile(QStringLiteral("libmirravo32_workbench.so"), module);
    f.program().form1->ListView1Click();
    GuiFixture::activate(list());
    // The report names the full path; f.dir() is joined directly to the file name.
    const QStringList report{"The string analysis could not be loaded: " + f.dir() +
                             "libmirravo32_workbench.so is missing or damaged."};
    list()->findChild<QAction *>(QStringLiteral("Analysis1"))->trigger();
    QCOMPARE(f.platform().takeBoxTexts(), report);
    QVERIFY(!analysis());
    GuiFixture::activate(list());
    // The same report for the key as for the menu action: the load is tried again on each request.
    QTest::keyClick(list(), Qt::Key_F4);
    QCOMPARE(f.platform().takeBoxTexts(), report);
    QVERIFY(!analysis());

    choose(drop("pitch", 1), NoteNames().indexOf(QStringLiteral("g'")));
    choose(drop("fundMat", 1), 0);
    // The list window still fills in a diameter and records the note, with no further message.
    QVERIFY(!f.find<QLineEdit>(list(), QStringLiteral("fdia1"))->text().trimmed().isEmpty());
    QCOMPARE(instrument().row(1).note, NoteNames().indexOf(QStringLiteral("g'")));
    QVERIFY(f.platform().takeBoxTexts().isEmpty());
}

// A set opened and saved under another name without the analysis ever shown:
// its analysis file goes along.
void TestWorkbenchLink::savedAsBeforeTheAnalysisWasOpened()
{
    startWithModule();
    const QString first = saveGutTreble(QStringLiteral("first.set"));
    analysis::Choices choices;
    choices.profile.mode = analysis::ProfileMode::Equal;
    // Written beside first.set after it was saved, so opening first.set reads these choices.
    writeAll(f.path(QStringLiteral("first.analysis.json")),
             analysis::analysisFileJson({choices, {}}));
    f.platform().fileNames.push_back(first);
    list()->findChild<QAction *>(QStringLiteral("Open1"))->trigger();
    f.platform().fileNames.push_back(f.path(QStringLiteral("second.set")));
    list()->findChild<QAction *>(QStringLiteral("Save1"))->trigger();
    // Saving under a new name copies the choices to the new analysis file byte for byte, though
    // the analysis was never loaded.
    QCOMPARE(readAll(f.path(QStringLiteral("second.analysis.json"))),
             analysis::analysisFileJson({choices, {}}));
    QVERIFY(!analysis());
    pressF4();
    // Index 1 shows the equal profile mode read from the copied file.
    QCOMPARE(f.find<QComboBox>(analysis(), QStringLiteral("profileMode"))->currentIndex(), 1);
}

// F1 and the Help menu, last in the menu bar, open the help at the analysis.
void TestWorkbenchLink::helpOpensItsSection()
{
    // The anchor must exist in the help file, or the requests below would point at nothing.
    const QByteArray help = readAll(QStringLiteral(MIRRAVO_HELP_FILE));
    QVERIFY(help.contains("<a name=\"analysis\""));
    startWithModule();
    choose(drop("pitch", 1), NoteNames().indexOf(QStringLiteral("g'")));
    choose(drop("fundMat", 1), 0);
    pressF4();
    GuiFixture::activate(analysis());
    QTest::keyClick(analysis(), Qt::Key_F1);
    const QString section = f.dir() + QStringLiteral("Vardune.hlp#analysis");
    QCOMPARE(f.platform().helpRequests, QStringList{section});

    // The analysis window is a QMainWindow; its last menu bar action must be the Help menu.
    const QList<QAction *> menus = static_cast<QMainWindow *>(analysis())->menuBar()->actions();
    QMenu *last = menus.last()->menu();
    QCOMPARE(last->title(), QStringLiteral("&Help"));
    QCOMPARE(last->actions().size(), 1);
    QCOMPARE(last->actions().first()->shortcut(), QKeySequence(Qt::Key_F1));
    // The menu item makes the same request as the key, so two equal requests are recorded.
    last->actions().first()->trigger();
    QCOMPARE(f.platform().helpRequests, (QStringList{section, section}));
    // The list window's own F1 still opens the introduction.
    GuiFixture::activate(list());
    QTest::keyClick(list(), Qt::Key_F1);
    QCOMPARE(f.platform().helpRequests.last(),
             f.dir() + QStringLiteral("Vardune.hlp#introduction"));
}

void TestWorkbenchLink::exportsProposeANameFromTheSet_data()
{
    QTest::addColumn<QString>("set");         // saved as, or none
    QTest::addColumn<QString>("description"); // typed in the list window
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::newRow("saved set") << "sets/theorbo.set"
                               << "Theorbo in A"
                               << "ExportCsv"
                               << "theorbo.csv";
    // The slash of the description becomes a space in the proposed name: "Theorbo in A/G" gives
    // "Theorbo in A G.pdf".
    QTest::newRow("description") << ""
                                 << "Theorbo in A/G"
                                 << "ExportPdf"
                                 << "Theorbo in A G.pdf";
    // With neither a saved set nor a description the name falls back to "analysis".
    QTest::newRow("neither") << ""
                             << ""
                             << "ExportCsv"
                             << "analysis.csv";
}

void TestWorkbenchLink::exportsProposeANameFromTheSet()
{
    QFETCH(QString, set);
    QFETCH(QString, description);
    QFETCH(QString, action);
    QFETCH(QString, name);
    startWithModule();
    choose(drop("pitch", 1), NoteNames().indexOf(QStringLiteral("g'")));
    choose(drop("fundMat", 1), 0);
    if (!description.isEmpty())
        GuiFixture::retype(f.find<QWidget>(list(), QStringLiteral("instname")), description);
    if (!set.isEmpty()) {
        // The set lies in a subfolder, which must exist before the save can write into it.
        QVERIFY(QDir(f.dir()).mkpath(QFileInfo(set).path()));
        f.platform().fileNames.push_back(f.path(set));
        list()->findChild<QAction *>(QStringLiteral("Save1"))->trigger();
    }
    pressF4();
    f.platform().fileDialogs.clear();
    // The queued null answer cancels the dialog, so nothing is exported; only the proposal is
    // checked.
    f.platform().fileNames.push_back(std::nullopt); // cancelled
    analysis()->findChild<QAction *>(action)->trigger();
    QCOMPARE(f.platform().fileDialogs.size(), 1);
    const Platform::FileDialog &dialog = f.platform().fileDialogs.first();
    QCOMPARE(dialog.presetName, name);
    // The default extension is the text after the last dot: "theorbo.csv" gives "csv".
    QCOMPARE(dialog.defaultExtension, name.section(QLatin1Char('.'), -1));
    // A saved set's exports go beside it.
    if (!set.isEmpty())
        QCOMPARE(dialog.directory, QFileInfo(f.path(set)).absolutePath());
}

QTEST_MAIN(TestWorkbenchLink)
#include "tst_workbenchlink.moc"
