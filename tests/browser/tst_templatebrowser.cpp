// New from Template and Save as Template, driven from the list window as a
// user drives them, offscreen: the browser's filter and details, taking a
// template into the set, and a template saved and found again.
#include "courses.h"
#include "guifixture.h"

#include "analysis/study.h"
#include "app/program.h"
#include "app/workbenchlink.h"
#include "browser/templatebrowser.h"
#include "browser/templatecommands.h"
#include "document/instrumentundo.h"
#include "document/setdocument.h"
#include "instrument/instrument.h"
#include "list/list.h"
#include "physics/numtext.h"
#include "shell/spinedit.h"
#include "single/form1.h"
#include "templates/instrumenttemplate.h"

#include <algorithm>
#include <cmath>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QUndoStack>

using SaveChoice = Platform::SaveChoice;

namespace {

// Folder of the templates shipped with the program, fixed when the test is built; startList copies
// its JSON files beside the program, and several tests read a file from it directly to compare
// with what the program shows.
const QString kShipped = QStringLiteral(MIRRAVO_TEMPLATE_DIR);

// Looks a child widget up by object name and stops the whole run with qFatal when it is missing,
// so a renamed widget fails with its name instead of a null dereference inside a dialog script.
template <class T> T *child(QDialog &d, const char *name)
{
    T *w = d.findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no %s in the dialog", name);
    return w;
}

// The filter hides rows rather than removing them, so the rows it shows are the top-level items
// that are not hidden, read by their first column in list order.
QStringList shownNames(QDialog &d)
{
    auto *list = child<QTreeWidget>(d, "templateList");
    QStringList names;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        if (!list->topLevelItem(r)->isHidden())
            names << list->topLevelItem(r)->text(0);
    }
    return names;
}

// The filter typed as a user types it.
void typeFilter(QDialog &d, const QString &text)
{
    // Goes through GuiFixture::retype instead of setText, so the browser reacts as it does to
    // typing.
    GuiFixture::retype(child<QLineEdit>(d, "templateFilter"), text);
}

} // namespace

class TestTemplateBrowser : public QObject
{
    Q_OBJECT

private:
    GuiFixture f;
    // Shortcuts into the running program; they are valid only between startList and the cleanup's
    // stop.
    TList *list() { return f.program().list.get(); }
    Instrument &instrument() { return *f.program().instrument; }
    SetDocument &document() { return *f.program().document; }
    // Actions are found by object name under the list window, and a missing one ends the run like
    // child does.
    QAction *action(const char *name)
    {
        auto *a = list()->findChild<QAction *>(QLatin1String(name));
        if (!a)
            qFatal("no action %s", name);
        return a;
    }
    // The folder Save as Template writes to and the browser also reads: the last folder
    // templateFolders gives for the fixture's directory.
    QString userFolder() const { return templateFolders(f.dir()).constLast(); }

    /// The program with the shipped templates beside it and the list shown.
    void startList()
    {
        // The copies are made before the list is shown and before any browser exists, since the
        // browser is built only when first asked for and reads the folders then.
        f.start();
        QDir().mkpath(f.path(QStringLiteral("templates")));
        for (const QString &name :
             QDir(kShipped).entryList({QStringLiteral("*.json")}, QDir::Files))
            QFile::copy(kShipped + QLatin1Char('/') + name,
                        f.path(QStringLiteral("templates/") + name));
        f.program().form1->ListView1Click();
        GuiFixture::activate(list());
    }
    /// Some courses of a lute, saved as a set: a document with a name.
    void savedLute()
    {
        // Notes and material for courses 1 and 2 and a length of 66, so the set is not empty and
        // differs from every template taken later.
        instrument().choose(Instrument::List::Note, 1, note("a'"));
        instrument().choose(Instrument::List::Material, 1, 1);
        instrument().choose(Instrument::List::Note, 2, note("e'"));
        instrument().choose(Instrument::List::Material, 2, 1);
        instrument().changeStringLength(66);
        // Saving gives the document a name, which later checks compare with the "Untitled" of a
        // taken template and with the save question's wording.
        QVERIFY(document().saveTo(f.path(QStringLiteral("lute.set"))));
        QCOMPARE(document().name(), QStringLiteral("lute.set"));
    }
    /// New from Template, the browser run by \a script.
    void newFromTemplate(std::function<void(QDialog &)> script)
    {
        // The script is queued before the trigger because the dialog is modal: the platform runs
        // it while the dialog is open, and it must accept or reject the dialog itself.
        f.platform().modalScripts.push_back(std::move(script));
        action("NewFromTemplate")->trigger();
    }
    /// Save as Template, the dialog run by \a script.
    void saveAsTemplate(std::function<void(QDialog &)> script)
    {
        f.platform().modalScripts.push_back(std::move(script));
        action("SaveAsTemplate")->trigger();
    }
    /// The save dialog filled in as a user would, then OK.
    static void fillSaveDialog(QDialog &d, const QString &name)
    {
        // Every field gets a value the save accepts, so saveRefusesBadInput can spoil exactly one
        // of them and get exactly one refusal.
        GuiFixture::retype(child<QLineEdit>(d, "templateName"), name);
        auto *kind = child<QComboBox>(d, "templateKind");
        // The kind is chosen by its position in templateKinds(), which holds only while the combo
        // lists the kinds in that order; indexOf gives -1 for a missing kind, leaving the combo
        // with no choice.
        kind->setCurrentIndex(static_cast<int>(templateKinds().indexOf("renaissance lute")));
        GuiFixture::retype(child<QLineEdit>(d, "originalMaker"), "Wendelio Venere");
        GuiFixture::retype(child<QLineEdit>(d, "originalYear"), "1592");
        GuiFixture::retype(child<QLineEdit>(d, "sourceTitle"), "My own measurements");
        GuiFixture::retype(child<QLineEdit>(d, "sourceAddress"), "https://example.org/venere");
        GuiFixture::retype(child<QLineEdit>(d, "templateNote"), "Measured on a copy.");
    }

private slots:
    void initTestCase()
    {
        // Test mode sends the standard writable locations to a test folder, and the two names
        // below decide where under it this test's user templates go.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("MirravoTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_templatebrowser"));
    }
    // Each test starts with no user templates, so a template saved in one test cannot raise
    // another test's count of shown rows, such as the 21 and 22 checked below.
    void init() { QDir(templateFolders(QString()).constLast()).removeRecursively(); }
    // Stops the program after each test, so every test starts it again through startList.
    void cleanup() { f.stop(); }

    void menuItemsCloseTheFileMenu();
    void filterNarrowsTheList_data();
    void filterNarrowsTheList();
    void detailsOfTheChosenTemplate();
    void takingATemplateIsOneStep();
    void riderTemplateKeepsBothLengths();
    void everyShippedTemplateFillsListAndAnalysis_data();
    void everyShippedTemplateFillsListAndAnalysis();
    void takingAsksAboutUnsavedWork_data();
    void takingAsksAboutUnsavedWork();
    void analysisStartsFromTemplateThroughItsHost();
    void refusedFilesAreNamedOnce();
    void savedTemplateReadsBackAndIsListed();
    void saveRefusesBadInput_data();
    void saveRefusesBadInput();
    void existingFileIsReplacedOnlyWhenAgreed();
};

void TestTemplateBrowser::menuItemsCloseTheFileMenu()
{
    startList();
    // Separators are written as "-" so that the check holds the order and the place of the break
    // before the two template items.
    auto *file = list()->findChild<QMenu *>(QStringLiteral("File1"));
    QStringList names;
    for (QAction *a : file->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    QCOMPARE(names, (QStringList{"Open1", "Save1", "Print1", "Exit1", "-", "NewFromTemplate",
                                 "SaveAsTemplate"}));
    QCOMPARE(action("NewFromTemplate")->text(), QStringLiteral("New from &Template..."));
    QCOMPARE(action("SaveAsTemplate")->text(), QStringLiteral("Save as Te&mplate..."));
    // Nothing of the browser is made before it is asked for.
    QVERIFY(!f.program().templates->browser());
    // Rejecting the browser must build it and change nothing in the set.
    newFromTemplate([](QDialog &d) { d.reject(); });
    QVERIFY(f.program().templates->browser());
    QVERIFY(!document().isModified());
}

void TestTemplateBrowser::filterNarrowsTheList_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // Matching ignores case and takes each word on its own, so two words may match different
    // fields of the same template; rows keep the list's order.
    QTest::newRow("name") << "venere" << QStringList{"Venere 1582", "Venere 1592"};
    QTest::newRow("place, other case") << "PADUA" << QStringList{"Venere 1592"};
    QTest::newRow("kind") << "Theorbo"
                          << QStringList{"Buchenberg 1610", "Buchenberg 1614",
                                         "Deutsche Theorbe (swan-neck lute)",
                                         "Dieffopruchar 1608 theorbo (RCM 26)",
                                         "Hartung 1599 theorbo"};
    QTest::newRow("maker and place")
        << "sellas venice" << QStringList{"Sellas 1638 liuto attiorbato", "Sellas guitar 1627"};
    QTest::newRow("two words, one template") << "hoffmann 13"
                                             << QStringList{"Hoffmann 1716, 13 courses with "
                                                            "bass rider"};
    // The collection's name appears in the 1592 template's details but is not matched, so this
    // filter shows no row.
    QTest::newRow("the collection is not searched") << "bologna" << QStringList{};
}

void TestTemplateBrowser::filterNarrowsTheList()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    startList();
    newFromTemplate([&](QDialog &d) {
        // Before any filter all 21 shipped templates are shown.
        QCOMPARE(shownNames(d).size(), 21);
        typeFilter(d, filter);
        QCOMPARE(shownNames(d), expected);
        // The first match is chosen and shown; none, nothing to take.
        auto *details = child<QPlainTextEdit>(d, "templateDetails");
        auto *ok = child<QPushButton>(d, "OkButton");
        // OK is enabled only when some row matches; with none there is nothing to take.
        QCOMPARE(ok->isEnabled(), !expected.isEmpty());
        // The first line of the details is the chosen template's name; value(0) gives an empty
        // string for an empty list, which the details must then match.
        QCOMPARE(details->toPlainText().section(QLatin1Char('\n'), 0, 0), expected.value(0));
        d.reject();
    });
    QVERIFY(!document().isModified());
}

void TestTemplateBrowser::detailsOfTheChosenTemplate()
{
    startList();
    // Read from the shipped file itself, so the expected working indices and the third note come
    // from the same data the browser shows.
    const InstrumentTemplate venere = readTemplateFile(kShipped + "/venere-1592.json");
    QString venereText;
    QString typeText;
    newFromTemplate([&](QDialog &d) {
        typeFilter(d, "1592");
        venereText = child<QPlainTextEdit>(d, "templateDetails")->toPlainText();
        // A type of instrument: its details carry a "Type:" line and no "Original:" line.
        typeFilter(d, "archlute (type)");
        typeText = child<QPlainTextEdit>(d, "templateDetails")->toPlainText();
        d.reject();
    });
    // The indices are worked out from the file at both pitches, written with one decimal and
    // trimmed of any padding RealToText adds, then must appear in the details as given.
    const QString index415 = RealToText(chanterelleWorkingIndex(venere, 415), 1).trimmed();
    const QString index440 = RealToText(chanterelleWorkingIndex(venere, 440), 1).trimmed();
    QCOMPARE(index440, QStringLiteral("229.3")); // 392.00 Hz x 0.585 m
    const QStringList expected = {
        "Original: Wendelio Venere, 1592, Padua; Bologna, Accademia Filarmonica",
        "a' = 440 Hz (source 0)",
        "    Fingerboard: 585.0 mm (source 0)",
        "Courses: 7 (14 strings), tuning g' d' a f c G F (source 1)",
        "    6. G, 2 strings, octave, gut, Fingerboard",
        QStringLiteral("Working index of course 1 (f·L): %1 Hz·m at a' = 415, %2 Hz·m at a' = 440")
            .arg(index415, index440),
        "    0. Martin Shepherd, Seven course lute after Venere - a case study (luteshop.co.uk)",
        "        https://luteshop.co.uk/venere/",
        "    " + venere.notes.at(2)};
    // Each expected line must be a whole line of the details, in any order; on failure the message
    // shows the line and the full text.
    const QStringList lines = venereText.split(QLatin1Char('\n'));
    for (const QString &line : expected)
        QVERIFY2(lines.contains(line), qPrintable(line + "\n---\n" + venereText));
    QVERIFY2(typeText.contains("\nType: archlute\n"), qPrintable(typeText));
    QVERIFY(!typeText.contains("Original:"));
}

// Venere 1592 over a saved lute: its seven courses at 59 cm, the set
// untitled and modified, and one Undo gives the lute back.
void TestTemplateBrowser::takingATemplateIsOneStep()
{
    startList();
    savedLute();
    // The snapshot and the undo index are taken after the save, so one Undo must lead back to
    // exactly this state.
    const Instrument::Snapshot before = instrument().snapshot();
    QUndoStack &steps = document().listUndo().stack();
    const int index = steps.index();

    newFromTemplate([](QDialog &d) {
        typeFilter(d, "1592");
        // Return in the filter field takes the first match and closes the browser without pressing
        // OK.
        QTest::keyClick(child<QLineEdit>(d, "templateFilter"), Qt::Key_Return);
        QVERIFY(!d.isVisible());
    });

    const char *const notes[] = {"g'", "d'", "a", "f", "c", "G", "F"};
    // Courses 1 to 7 hold the template's tuning and rows 8 to 14 are cleared, their note being -1.
    for (int n = 1; n <= 14; ++n)
        QCOMPARE(instrument().row(n).note, n <= 7 ? note(notes[n - 1]) : -1);
    QCOMPARE(instrument().row(7).octaveMaterial, 0);
    // The template's 585.0 mm is shown in whole centimetres: 58.5 rounds to 59.
    QCOMPARE(instrument().stringLength(), 59);
    QCOMPARE(f.find<SpinEdit>(list(), "StringLen2")->value(), 59);
    QCOMPARE(f.find<QComboBox>(list(), "instname")->currentText(), QStringLiteral("Venere 1592"));
    QVERIFY(!f.find<QLineEdit>(list(), "fdia7")->text().trimmed().isEmpty());
    QVERIFY(document().isModified());
    QCOMPARE(document().name(), QStringLiteral("Untitled"));
    QVERIFY(list()->isWindowModified());
    // The analysis: strings per course from the template, at its a'.
    const analysis::Study &session = document().study();
    QCOMPARE(session.stringCounts()[0], 2);
    QCOMPARE(session.stringCounts()[4], 2);
    // Counts are per course from index 0; course 6 has an octave string, and such a course counts
    // as 1 here.
    QCOMPARE(session.stringCounts()[5], 1); // with its octave string
    QCOMPARE(session.analysedAt(), 440);
    QVERIFY(!session.isRetuned());
    const auto header = session.exportHeader();
    QVERIFY(std::find(header.begin(), header.end(),
                      std::pair<QString, QString>{"Template", "Venere 1592"}) != header.end());
    // Its exact 585.0 mm in the analysis, where the list holds 59 cm.
    QCOMPARE(session.nutGroups().size(), std::size_t(1));
    // Nut lengths are kept in tenths of a millimetre, so 585.0 mm is 5850 and is not rounded to
    // the list's 59 cm.
    QCOMPARE(session.nutGroups().front().tenths, 5850);
    QCOMPARE(session.rows().front().lengthMm, 585.0L);
    QCOMPARE(session.nutLengthsText(), QStringLiteral("Courses 1–7 at 58.5 cm (list: 59 cm)"));

    // Taking the template is a single entry on the list's undo stack, named as the menu item.
    QCOMPARE(steps.index(), index + 1);
    QCOMPARE(steps.undoText(), QStringLiteral("New from Template"));
    action("Undo1")->trigger();
    QVERIFY(instrument().snapshot() == before);
    QCOMPARE(instrument().row(1).note, note("a'"));
}

// A 13-course lute with its bass rider: the list holds the rider's courses
// as diapasons at its second length, the analysis both nuts exactly.
void TestTemplateBrowser::riderTemplateKeepsBothLengths()
{
    startList();
    newFromTemplate([](QDialog &d) {
        typeFilter(d, "hoffmann rider");
        QTest::keyClick(child<QLineEdit>(d, "templateFilter"), Qt::Key_Return);
    });
    // The list gets the first nut as string length and the rider's nut as diapason length, both in
    // whole centimetres.
    QCOMPARE(instrument().stringLength(), 70);
    QCOMPARE(instrument().diapasonLength(), 76);
    const analysis::NutGroups groups = document().study().nutGroups();
    QCOMPARE(groups.size(), std::size_t(2));
    // The analysis keeps both nuts exactly, 7000 and 7600 tenths, and only courses 12 and 13
    // belong to the rider.
    QCOMPARE(groups[0].tenths, 7000);
    QCOMPARE(groups[1].tenths, 7600);
    QCOMPARE(groups[1].name, QStringLiteral("Bass rider"));
    QCOMPARE(groups[1].courses, (std::vector<int>{12, 13}));
}

void TestTemplateBrowser::everyShippedTemplateFillsListAndAnalysis_data()
{
    QTest::addColumn<QString>("file");
    const QStringList files = QDir(kShipped).entryList({QStringLiteral("*.json")}, QDir::Files);
    // No files would mean no rows and a test that passes without checking anything, so an empty
    // folder ends the run.
    if (files.isEmpty())
        qFatal("no template in %s", qPrintable(kShipped));
    for (const QString &name : files)
        QTest::newRow(qPrintable(name)) << name;
}

// Each shipped template, taken into the set: the list window shows what the
// file holds (within the list's whole centimetres and fourteen rows) and the
// analysis holds the file's exact nut groups, stringing and a'.
void TestTemplateBrowser::everyShippedTemplateFillsListAndAnalysis()
{
    QFETCH(QString, file);
    const InstrumentTemplate t = readTemplateFile(kShipped + QLatin1Char('/') + file);
    startList();
    // Taken straight through the document, without the browser, so every file is checked apart
    // from the filter.
    document().startFromTemplate(t);

    const int courses = static_cast<int>(t.courses.size());
    // The list has fourteen rows, so each template must hold from 1 to 14 courses.
    QVERIFY(courses >= 1 && courses <= 14);
    for (int n = 1; n <= 14; ++n) {
        const QByteArray course = "course " + QByteArray::number(n);
        const char *const at = course.constData();
        auto *pitch = f.find<QComboBox>(list(), QStringLiteral("pitch%1").arg(n));
        auto *material = f.find<QComboBox>(list(), QStringLiteral("fundMat%1").arg(n));
        auto *octave = f.find<QComboBox>(list(), QStringLiteral("OctMat%1").arg(n));
        // Only courses 7 to 14 have a diapason box.
        auto *box =
            n >= 7 ? f.find<QCheckBox>(list(), QStringLiteral("diapCHk%1").arg(n)) : nullptr;
        // Rows past the template's courses have no pitch, material or octave chosen, and no box
        // ticked.
        if (n > courses) {
            QVERIFY2(pitch->currentIndex() == -1, at);
            QVERIFY2(material->currentIndex() == -1, at);
            QVERIFY2(octave->currentIndex() == -1, at);
            QVERIFY2(!box || !box->isChecked(), at);
            continue;
        }
        const TemplateCourse &c = t.courses[static_cast<std::size_t>(n - 1)];
        QVERIFY2(pitch->currentText() == NoteNames().at(c.note), at);
        const QString word = templateMaterials().at(c.material);
        // The material's word only has to begin the combo's text, in any case.
        QVERIFY2(material->currentText().startsWith(word, Qt::CaseInsensitive),
                 qPrintable(course + ": " + material->currentText()));
        // An octave string is of the course's own material.
        QVERIFY2(octave->currentText() == (c.octave ? material->currentText() : QString()), at);
        QVERIFY2(instrument().row(n).octaveMaterial ==
                     (c.octave ? instrument().row(n).material : -1),
                 at);
        if (box)
            QVERIFY2(box->isChecked() == (c.group > 0), at);
    }
    // Rounds millimetres to whole centimetres and keeps the result inside the spin box's range,
    // e.g. 749.3 mm gives 74.93, which rounds to 75 and stays 75 if the range allows it.
    auto wholeCm = [](long double mm, Instrument::Range range) {
        return std::clamp(static_cast<int>(std::lround(static_cast<double>(mm) / 10.0)),
                          range.minimum, range.maximum);
    };
    QCOMPARE(f.find<SpinEdit>(list(), "StringLen2")->value(),
             wholeCm(t.nutGroups.front().lengthMm, Instrument::kStringLengthRange));
    // The diapason length is set only when the template has a second nut, and then comes from its
    // last one.
    if (t.nutGroups.size() > 1)
        QCOMPARE(f.find<SpinEdit>(list(), "DiapLen")->value(),
                 wholeCm(t.nutGroups.back().lengthMm, Instrument::kDiapasonLengthRange));
    // The pitch combo is checked only when it offers the template's a'; other pitches can still
    // reach the analysis.
    if (PitchStandards().contains(QString::number(t.pitchStandard)))
        QCOMPARE(f.find<QComboBox>(list(), "Ahz2")->currentText(),
                 QString::number(t.pitchStandard));
    QCOMPARE(f.find<QComboBox>(list(), "instname")->currentText(), t.name);

    // The analysis: every group of the file with its courses, to 0.1 mm.
    const analysis::Study &session = document().study();
    analysis::NutGroups expected;
    for (std::size_t g = 0; g < t.nutGroups.size(); ++g) {
        // Expected groups are built from the file: the length as tenths of a millimetre, rounded,
        // e.g. 585.0 mm gives 5850, and the courses whose group index is this group's position.
        analysis::NutGroup group{
            t.nutGroups[g].name,
            static_cast<int>(std::lround(static_cast<double>(t.nutGroups[g].lengthMm) * 10.0)),
            {}};
        for (int n = 1; n <= courses; ++n) {
            if (t.courses[static_cast<std::size_t>(n - 1)].group == static_cast<int>(g))
                group.courses.push_back(n);
        }
        // A nut group with no course in the file fails here, before the groups are compared.
        QVERIFY2(!group.courses.empty(), qPrintable(group.name + " has no course"));
        expected.push_back(group);
    }
    const analysis::NutGroups groups = session.nutGroups();
    QCOMPARE(groups.size(), expected.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        QCOMPARE(groups[g].name, expected[g].name);
        QCOMPARE(groups[g].tenths, expected[g].tenths);
        QCOMPARE(groups[g].courses, expected[g].courses);
    }
    for (int n = 1; n <= courses; ++n) {
        const TemplateCourse &c = t.courses[static_cast<std::size_t>(n - 1)];
        // A course with an octave string counts 1; otherwise its count is the template's string
        // count.
        QVERIFY2(session.stringCounts()[static_cast<std::size_t>(n - 1)] ==
                     (c.octave ? 1 : c.strings),
                 qPrintable(QStringLiteral("course %1").arg(n)));
    }
    // Every string analysed at its own nut's length.
    QVERIFY(!session.rows().empty());
    // Every analysed string's length, rounded to tenths, must equal its own course's nut group, so
    // rider courses are not analysed at the first nut.
    for (const analysis::StringFigures &row : session.rows()) {
        const TemplateCourse &c = t.courses[static_cast<std::size_t>(row.course - 1)];
        QVERIFY2(std::lround(static_cast<double>(row.lengthMm) * 10.0) ==
                     expected[static_cast<std::size_t>(c.group)].tenths,
                 qPrintable(QStringLiteral("course %1").arg(row.course)));
    }
    // The template's a' must lie in 300 to 600 Hz and is the pitch the analysis uses, with no
    // retuning.
    QVERIFY(t.pitchStandard >= 300 && t.pitchStandard <= 600);
    QCOMPARE(session.analysedAt(), t.pitchStandard);
    QVERIFY(!session.isRetuned());
}

void TestTemplateBrowser::takingAsksAboutUnsavedWork_data()
{
    QTest::addColumn<SaveChoice>("answer");
    QTest::addColumn<bool>("taken");
    QTest::newRow("cancel keeps the work") << SaveChoice::Cancel << false;
    QTest::newRow("discard takes the template") << SaveChoice::Discard << true;
    QTest::newRow("save, then the template") << SaveChoice::Save << true;
}

void TestTemplateBrowser::takingAsksAboutUnsavedWork()
{
    QFETCH(SaveChoice, answer);
    QFETCH(bool, taken);
    startList();
    savedLute();
    // The saved bytes, kept so the end of the test can tell whether a Save wrote the file again.
    const QByteArray savedLute = f.readFile("lute.set");
    {
        // The Step marks one undo step under the name "Length"; leaving the block ends it, after
        // which the set counts as modified.
        const InstrumentUndo::Step step(&document().listUndo(), QStringLiteral("Length"));
        instrument().changeStringLength(70);
    }
    QVERIFY(document().isModified());
    // Cancelling the browser asks nothing.
    newFromTemplate([](QDialog &d) { d.reject(); });
    // The save question is asked only when a template is taken, not when the browser is opened and
    // rejected.
    QVERIFY(f.platform().takeSaveQuestions().isEmpty());

    // The answer is queued before the browser runs, since the question is asked while taking the
    // template.
    f.platform().saveChoices.push_back(answer);
    newFromTemplate([](QDialog &d) {
        // The filter shows the two templates of the same maker, and Return takes the first of
        // them.
        typeFilter(d, "buchenberg"); // 1610 and 1614: Return takes the first
        QTest::keyClick(child<QLineEdit>(d, "templateFilter"), Qt::Key_Return);
    });
    QCOMPARE(f.platform().takeSaveQuestions(), QStringList{"Save changes to lute.set?"});
    // Only a taken template changes course 14 and the length; on Cancel the 70 set inside the Step
    // stays.
    QCOMPARE(instrument().row(14).diapason, taken);
    QCOMPARE(instrument().stringLength(), taken ? 99 : 70);
    // The file on disk changes only when the answer was Save.
    QCOMPARE(f.readFile("lute.set") != savedLute, answer == SaveChoice::Save);
}

void TestTemplateBrowser::analysisStartsFromTemplateThroughItsHost()
{
    startList();
    // The workbench opens the same browser through its host, so the script is queued on the
    // platform by hand, with no action to trigger.
    WorkbenchHost &host = *f.program().workbenchLink;
    f.platform().modalScripts.push_back([](QDialog &d) {
        typeFilter(d, "jaye");
        child<QPushButton>(d, "OkButton")->click();
    });
    host.startFromTemplate();
    QCOMPARE(instrument().description(), QStringLiteral("Jaye 1619 bass viol"));
    // 749.3 mm shown as whole centimetres: 74.93 rounds to 75.
    QCOMPARE(instrument().stringLength(), 75); // 749.3 mm
    QCOMPARE(document().study().analysedAt(), 440);
}

void TestTemplateBrowser::refusedFilesAreNamedOnce()
{
    startList();
    QDir().mkpath(userFolder());
    // Valid JSON with the format and version but nothing else, placed in the user folder.
    QFile broken(userFolder() + "/broken.json");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("{ \"format\": \"mirravo32-template\", \"version\": 1 }");
    broken.close();
    // A file that is not JSON at all, in the copied shipped folder.
    f.writeFile("templates/zz-not-json.json", "not json at all");
    newFromTemplate([](QDialog &d) {
        auto *refused = child<QLabel>(d, "refusedTemplates");
        QVERIFY(refused->isVisible());
        // Each refused file is named once, by file name, with the one from the templates folder
        // before the one from the user folder.
        QCOMPARE(refused->text(), QStringLiteral("Not read, left out: zz-not-json.json, "
                                                 "broken.json."));
        // The tooltip carries the reason for each refused file.
        QVERIFY(refused->toolTip().contains("Template broken.json: "));
        // Refused files add no row, so the count of shipped templates is unchanged.
        QCOMPARE(shownNames(d).size(), 21);
        d.reject();
    });
}

void TestTemplateBrowser::savedTemplateReadsBackAndIsListed()
{
    startList();
    newFromTemplate([](QDialog &d) {
        typeFilter(d, "venere 1592");
        child<QPushButton>(d, "OkButton")->click();
    });
    saveAsTemplate([](QDialog &d) {
        fillSaveDialog(d, "My Venere, 59 cm");
        child<QPushButton>(d, "OkButton")->click();
        QVERIFY(!d.isVisible());
    });
    // The file name comes from the display name, lower-cased, with the punctuation dropped and the
    // spaces turned into hyphens.
    const QString path = userFolder() + "/my-venere-59-cm.json";
    QCOMPARE(f.platform().takeBoxTexts(),
             QStringList{"The template is saved as " + QDir::toNativeSeparators(path) + "."});

    const InstrumentTemplate saved = readTemplateFile(path);
    const InstrumentTemplate venere = readTemplateFile(kShipped + "/venere-1592.json");
    QCOMPARE(saved.name, QStringLiteral("My Venere, 59 cm"));
    QCOMPARE(saved.kind, QStringLiteral("renaissance lute"));
    QCOMPARE(saved.courses, venere.courses);
    QCOMPARE(saved.nutGroups.size(), std::size_t(1));
    // The saved length is the list's whole 59 cm, not the taken template's 585.0 mm, so a save
    // takes the figures the list holds.
    QCOMPARE(static_cast<double>(saved.nutGroups[0].lengthMm), 590.0);
    QCOMPARE(saved.pitchStandard, 440);
    QCOMPARE(saved.original->maker, QStringLiteral("Wendelio Venere"));
    QCOMPARE(saved.sources.at(0).address, QStringLiteral("https://example.org/venere"));
    QCOMPARE(saved.notes, QStringList{"Measured on a copy."});

    // The browser finds it beside the shipped ones.
    newFromTemplate([](QDialog &d) {
        // The saved template appears beside the 21 shipped ones.
        QCOMPARE(shownNames(d).size(), 22);
        typeFilter(d, "my venere");
        QCOMPARE(shownNames(d), QStringList{"My Venere, 59 cm"});
        d.reject();
    });
}

void TestTemplateBrowser::saveRefusesBadInput_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // For each row, fillSaveDialog fills all the fields and then the named field is set to the
    // row's text; the row with no field takes no template, so the list has no notes.
    QTest::newRow("no name") << "templateName"
                             << ""
                             << "Name: enter the template's name.";
    // The message accepts a maker, a year or a place, so for this row the test also clears the
    // year fillSaveDialog typed.
    QTest::newRow("no original") << "originalMaker"
                                 << ""
                                 << "Original: enter the original's maker, year or place, or "
                                    "mark the template as a type of instrument.";
    // A title of only a space counts as empty.
    QTest::newRow("no source title") << "sourceTitle"
                                     << " "
                                     << "Source: enter the title of the source of the figures.";
    QTest::newRow("http address") << "sourceAddress"
                                  << "http://example.org"
                                  << "Source address: enter the source's full address, "
                                     "beginning with https://.";
    QTest::newRow("no note") << "templateNote"
                             << ""
                             << "Note: say how the figures were taken.";
    QTest::newRow("empty list") << ""
                                << ""
                                << "The list has no course with a note: enter the notes first.";
}

void TestTemplateBrowser::saveRefusesBadInput()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    startList();
    // A template is taken for every row but the last, so the course check passes and only the
    // spoiled field is refused.
    if (!field.isEmpty()) {
        newFromTemplate([](QDialog &d) {
            typeFilter(d, "gerle");
            child<QPushButton>(d, "OkButton")->click();
        });
    }
    saveAsTemplate([&](QDialog &d) {
        fillSaveDialog(d, "Refused");
        if (field == "originalMaker")
            GuiFixture::retype(child<QLineEdit>(d, "originalYear"), "");
        if (!field.isEmpty())
            GuiFixture::retype(d.findChild<QLineEdit *>(field), text);
        child<QPushButton>(d, "OkButton")->click();
        // A refusal leaves the dialog open, so it is rejected here to end the script.
        QVERIFY(d.isVisible()); // still there, to be put right
        d.reject();
    });
    // Exactly one message is shown, and no file is written under the name "Refused" would get.
    QCOMPARE(f.platform().takeBoxTexts(), QStringList{expected});
    QVERIFY(!QFileInfo::exists(userFolder() + "/refused.json"));
}

void TestTemplateBrowser::existingFileIsReplacedOnlyWhenAgreed()
{
    startList();
    newFromTemplate([](QDialog &d) {
        typeFilter(d, "stradivari");
        child<QPushButton>(d, "OkButton")->click();
    });
    const QString path = userFolder() + "/guitar.json";
    // Saves with the given name, a kind chosen by position that replaces the one fillSaveDialog
    // set, and "type" ticked, whatever state the box was in.
    auto save = [&](const char *name) {
        saveAsTemplate([name](QDialog &d) {
            fillSaveDialog(d, name);
            child<QComboBox>(d, "templateKind")->setCurrentIndex(6);
            if (!child<QCheckBox>(d, "isType")->isChecked())
                child<QCheckBox>(d, "isType")->click();
            child<QPushButton>(d, "OkButton")->click();
            d.reject();
        });
    };
    save("Guitar");
    // One box: the message that the template was saved.
    QCOMPARE(f.platform().takeBoxes().size(), 1);
    // A template saved as a type has no original.
    QVERIFY(!readTemplateFile(path).original); // a type
    // Another name of the same file: asked, and No keeps the first.
    f.platform().answers.push_back(Platform::Answer::No);
    save("guitar!");
    QCOMPARE(f.platform().takeBoxTexts(),
             QStringList{"A template file guitar.json is already in " +
                         QDir::toNativeSeparators(userFolder()) + ". Replace it?"});
    QCOMPARE(readTemplateFile(path).name, QStringLiteral("Guitar"));
    f.platform().answers.push_back(Platform::Answer::Yes);
    save("guitar!");
    // Two boxes this time: the question, then the message that the template was saved.
    QCOMPARE(f.platform().takeBoxes().size(), 2);
    QCOMPARE(readTemplateFile(path).name, QStringLiteral("guitar!"));
    // The replaced file holds the kind chosen by position, not the one fillSaveDialog set.
    QCOMPARE(readTemplateFile(path).kind, QStringLiteral("baroque guitar"));
}

QTEST_MAIN(TestTemplateBrowser)
#include "tst_templatebrowser.moc"
