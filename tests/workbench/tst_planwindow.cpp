// The Plan a Change window over a scripted host: opened from the analysis
// window, the states typed and added, the refusals, following the session
// and its undo, and the plan's exports read back.
#include "fakeplatform.h"

#include "analysis/study.h"
#include "physics/pitch.h"
#include "settings/settingslist.h"
#include "workbench/bandcolours.h"
#include "workbench/planwindow.h"
#include "workbench/workbench.h"
#include "workbench/workbenchhost.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace analysis;

namespace {

// A WorkbenchHost whose instrument lives in records. The Study's lambda captures this and builds a
// fresh Subject on each call, so a test that edits records and then calls instrumentChanged sees
// the new strings. session is declared after records and fake, so both exist before it is built.
class FakeHost : public WorkbenchHost
{
public:
    // One record per course. All of them are initialised, but only the first six are strung.
    std::array<stringOb, kCourses> records{};
    FakePlatform fake;
    QString folder;
    // The Study keeps its preferences in Preferences::defaultFile(), which init() deletes before
    // each host is made, so no test inherits another's choices.
    Study session{[this] { return subject(); }, Preferences::defaultFile()};

    FakeHost()
    {
        // init() runs on every record first, so courses 7 and on hold what init() leaves rather
        // than uninitialised values.
        for (stringOb &r : records)
            r.init();
        // A six-course lute at 440, g' to G, gut at 66 cm.
        const char *notes[6] = {"g'", "d'", "a", "f", "c", "G"};
        for (std::size_t c = 0; c < 6; ++c) {
            stringOb &r = records[c];
            r.strLen = 66;
            r.diapLen = 100;
            r.aHz = 440;
            // Course c takes notes[c], so course 1 is g' and course 6 is G; pitchIdx is the note's
            // position in NoteNames.
            r.pitchIdx = static_cast<int>(NoteNames().indexOf(QLatin1String(notes[c])));
            r.fundMat = 0;
            r.fundTen = Real6(34.0L);
        }
    }
    // Built from the records as they stand at each call, with the default settings and the same
    // 440 Hz, 66 cm and 100 cm the records carry.
    Subject subject() const
    {
        Subject s;
        s.courses = records;
        s.settings = SettingsList::defaults();
        s.description = QStringLiteral("6 course lute");
        s.pitchStandard = 440;
        s.stringLength = 66;
        s.diapasonLength = 100;
        return s;
    }
    Study &study() override { return session; }
    bool hasNoteFont() const override { return false; }
    QString helpFile() const override { return QString(); }
    // The temporary directory init() sets, so exported files land there.
    QString documentsFolder() const override { return folder; }
    QString currentSetPath() const override { return QString(); }
    Platform &platform() override { return fake; }
    // Any std::exception from a handler becomes a plain "invalid entry" box, which cleanup() then
    // reports as a failure instead of the exception ending the run.
    void guarded(const std::function<void()> &handler) override
    {
        try {
            handler();
        } catch (const std::exception &) {
            fake.boxes.append({Platform::Box::Plain, QString(), QStringLiteral("invalid entry")});
        }
    }
    void startFromTemplate() override {}
    QStringList templateFolders() const override { return {QStringLiteral(MIRRAVO_TEMPLATE_DIR)}; }
};

} // namespace

// Each test gets a fresh host and analysis window from init(). cleanup() fails the test if any
// message box was raised and not taken by the test itself.
class TestPlanWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeHost> host;
    // Built on *host, so it has to go before host does; cleanup() keeps that order.
    std::unique_ptr<Workbench> window;
    // One temporary directory for the whole run, removed with the test object.
    QTemporaryDir dir;

    // PlanChange shows the window, and asking again returns the same object, which
    // statesTypedAndShown relies on. A missing window stops the run, since every later step needs
    // it.
    PlanWindow *open()
    {
        window->findChild<QAction *>(QStringLiteral("PlanChange"))->trigger();
        auto *plan = window->findChild<PlanWindow *>(QStringLiteral("PlanWindow"));
        if (!plan)
            qFatal("no plan window");
        return plan;
    }
    template <class T> T *find(PlanWindow *plan, const char *name)
    {
        T *w = plan->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no %s", name);
        return w;
    }
    // setText alone does not emit editingFinished, and the window acts on that signal, so it is
    // emitted by hand.
    void type(PlanWindow *plan, const char *field, const QString &text)
    {
        auto *edit = find<QLineEdit>(plan, field);
        edit->setText(text);
        emit edit->editingFinished();
    }
    QString cell(PlanWindow *plan, int row, int column)
    {
        // A cell without an item gives an empty string, so a comparison fails showing both texts
        // instead of dereferencing null.
        const QTableWidgetItem *item = find<QTableWidget>(plan, "planTable")->item(row, column);
        return item ? item->text() : QString();
    }

private slots:
    // Test mode makes QStandardPaths return test locations instead of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        QFile::remove(Preferences::defaultFile());
        host = std::make_unique<FakeHost>();
        host->folder = dir.path();
        window = std::make_unique<Workbench>(*host);
        window->show();
    }
    void cleanup()
    {
        // The window goes first so that boxes raised while it closes are counted too; the host it
        // refers to is reset after.
        window.reset();
        const auto boxes = host->fake.takeBoxTexts();
        host.reset();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QStringLiteral("; "))));
    }

    void statesTypedAndShown();
    void followsTheSessionAndUndo();
    void tuningsAndDryDays();
    void refusals();
    void exports();
    void helpOpensItsSection();
};

void TestPlanWindow::statesTypedAndShown()
{
    PlanWindow *plan = open();
    QVERIFY(plan->isVisible());
    QCOMPARE(open(), plan); // made once, shown again
    // It closes with the analysis window, and opens again with the menu.
    window->close();
    QVERIFY(!plan->isVisible());
    window->show();
    QCOMPARE(open(), plan);
    QVERIFY(plan->isVisible());
    // The states are read on editingFinished and written back with ", " between them.
    type(plan, "planStates", QStringLiteral("392, 415,466"));
    QCOMPARE(find<QLineEdit>(plan, "planStates")->text(), QStringLiteral("392, 415, 466"));
    auto *table = find<QTableWidget>(plan, "planTable");
    // One row per strung course. Three columns describe the course (column 2 is its note) and one
    // more follows for each state, so three states give six columns and header 5 is the last
    // state.
    QCOMPARE(table->rowCount(), 6);
    QCOMPARE(table->columnCount(), 6);
    QCOMPARE(table->horizontalHeaderItem(5)->text(), QStringLiteral("466"));
    // g' at 66 cm: safe, risky, breaks, each in its band's colour, with the
    // string to buy where it breaks.
    QCOMPARE(cell(plan, 0, 3), QStringLiteral("safe 78.6 %"));
    // Tension goes with the square of frequency: 78.6 % x (415/392)² = 88.1 % and 78.6 % x
    // (466/392)² = 111.1 %.
    QCOMPARE(cell(plan, 0, 4), QStringLiteral("risky 88.1 %"));
    QVERIFY2(cell(plan, 0, 5).startsWith(QStringLiteral("breaks 111.1 %: buy 0.")),
             qPrintable(cell(plan, 0, 5)));
    QCOMPARE(table->item(0, 3)->background().color(), bandColour(Band::Safe));
    QCOMPARE(table->item(0, 4)->background().color(), bandColour(Band::Risky));
    QCOMPARE(table->item(0, 5)->background().color(), bandColour(Band::Breaks));
    // At a' = 466, g' is 392 x 466 / 440 = 415.2 Hz; times 0.66 m of string that gives 274.0 Hz·m.
    QVERIFY(table->item(0, 5)->toolTip().contains(QStringLiteral("f·L 274.0 Hz·m")));
}

void TestPlanWindow::followsTheSessionAndUndo()
{
    PlanWindow *plan = open();
    type(plan, "planStates", QStringLiteral("466"));
    // With a single state, column 3 is that state.
    QVERIFY(cell(plan, 0, 3).startsWith(QStringLiteral("breaks")));
    // The instrument changes: course 1 an octave lower is safe at 466.
    host->records[0].pitchIdx = static_cast<int>(NoteNames().indexOf(QStringLiteral("g")));
    host->session.instrumentChanged();
    // The table follows the session without being reopened. g, an octave lower, pulls a quarter of
    // the tension: 111.1 % / 4 = 27.8 %.
    QVERIFY(cell(plan, 0, 3).startsWith(QStringLiteral("safe")));
    QCOMPARE(cell(plan, 0, 2), QStringLiteral("g"));
    type(plan, "planStates", QStringLiteral("466, 392"));
    // Each accepted change of the states is one undo command named "Plan".
    QCOMPARE(window->undoStack().undoText(), QStringLiteral("Plan"));
    window->undoStack().undo();
    QCOMPARE(find<QLineEdit>(plan, "planStates")->text(), QStringLiteral("466"));
    // Undo brings back the single state: three course columns plus one.
    QCOMPARE(find<QTableWidget>(plan, "planTable")->columnCount(), 4);
}

void TestPlanWindow::tuningsAndDryDays()
{
    PlanWindow *plan = open();
    auto *tunings = find<QComboBox>(plan, "planTuning");
    QVERIFY(tunings->count() >= 20);
    tunings->setCurrentIndex(tunings->findText(QStringLiteral("Venere 1592")));
    find<QPushButton>(plan, "AddTuning")->click();
    find<QSpinBox>(plan, "dryCents")->setValue(30);
    find<QPushButton>(plan, "AddDryDay")->click();
    // Each Add button appends its entry to the states text, just as typed entries are.
    QCOMPARE(find<QLineEdit>(plan, "planStates")->text(), QStringLiteral("Venere 1592, dry 30"));
    // The template's notes are the lute's own: g' as near breaking as now at
    // 440 (99.0 %); 30 cents sharper on a dry day, 2^(60/1200) x 99.0 % =
    // 102.5 %, it breaks.
    QCOMPARE(cell(plan, 0, 3), QStringLiteral("risky 99.0 %"));
    // A tuning whose notes match the lute gives course 1 the very frequency the session's rows
    // hold now.
    QCOMPARE(host->session.plan().columns.at(0).cells.at(0).frequency,
             host->session.rows().at(0).frequency);
    QVERIFY2(cell(plan, 0, 4).startsWith(QStringLiteral("breaks 102.5 %: buy ")),
             qPrintable(cell(plan, 0, 4)));
    // A name holding a comma is typed as one entry.
    type(plan, "planStates", QStringLiteral("Frei (Warwick 162), 11 courses, 415"));
    // The tuning's name is matched whole before the text is split at commas, so three
    // comma-separated parts make two entries.
    QCOMPARE(host->session.choices().plan.size(), std::size_t(2));
    QCOMPARE(host->session.choices().plan.at(0).tuning.name,
             QStringLiteral("Frei (Warwick 162), 11 courses"));
}

void TestPlanWindow::refusals()
{
    PlanWindow *plan = open();
    type(plan, "planStates", QStringLiteral("415"));
    // One bad entry refuses the whole line: one box, and the field keeps "415".
    type(plan, "planStates", QStringLiteral("415, 10000"));
    QCOMPARE(host->fake.takeBoxTexts(),
             QStringList{QStringLiteral(
                 "States: \"10000\" is no a': enter a whole number from 300 to 600 Hz.")});
    QCOMPARE(find<QLineEdit>(plan, "planStates")->text(), QStringLiteral("415"));
    // A template of five courses for six strung.
    auto *tunings = find<QComboBox>(plan, "planTuning");
    tunings->setCurrentIndex(tunings->findText(QStringLiteral("Baroque guitar (type)")));
    find<QPushButton>(plan, "AddTuning")->click();
    QCOMPARE(host->fake.takeBoxTexts(),
             QStringList{QStringLiteral("Tuning \"Baroque guitar (type)\" has 5 courses; the "
                                        "instrument has strings on 6.")});
    type(plan, "slackPercent", QStringLiteral("100"));
    QCOMPARE(host->fake.takeBoxTexts(),
             QStringList{QStringLiteral("Slack below (%): enter a number above 0 and below 100.")});
    // The refused slack is replaced in the field by the value held before, 70.7.
    QCOMPARE(find<QLineEdit>(plan, "slackPercent")->text(), QStringLiteral("70.7"));
    // None of the three refusals reached the session's plan.
    QCOMPARE(planStatesText(host->session.choices().plan), QStringLiteral("415"));
}

void TestPlanWindow::exports()
{
    PlanWindow *plan = open();
    type(plan, "planStates", QStringLiteral("415, 466"));
    // The name is queued on the fake platform to be handed out as the chosen file when ExportPlan
    // asks; its extension picks the format.
    auto exportTo = [&](const QString &name) {
        host->fake.fileNames.push_back(dir.filePath(name));
        plan->findChild<QAction *>(QStringLiteral("ExportPlan"))->trigger();
    };
    exportTo(QStringLiteral("plan.csv"));
    QFile csv(dir.filePath(QStringLiteral("plan.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // The file holds exactly the session's CSV, byte for byte.
    QCOMPARE(csv.readAll(), host->session.planCsv());
    exportTo(QStringLiteral("plan.txt"));
    // A name that is neither .csv nor .pdf is refused with a box.
    QCOMPARE(host->fake.takeBoxTexts(),
             QStringList{QStringLiteral("Export Plan: name the file .csv or .pdf.")});
    exportTo(QStringLiteral("plan.pdf"));
    QFile pdf(dir.filePath(QStringLiteral("plan.pdf")));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.readAll().startsWith("%PDF"));
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), pdf.fileName(), QStringLiteral("-")});
    // Waits up to 20 s. A missing or failing pdftotext skips the rest of the test instead of
    // failing it.
    if (!text.waitForFinished(20000) || text.exitCode() != 0)
        QSKIP("pdftotext is not installed");
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    // 111.1 % is g' breaking at 466, as in statesTypedAndShown.
    QVERIFY2(page.contains(QStringLiteral("Plan of a Change")) &&
                 page.contains(QStringLiteral("breaks")) &&
                 page.contains(QStringLiteral("111.1 %")),
             qPrintable(page));
}

void TestPlanWindow::helpOpensItsSection()
{
    QFile help(QStringLiteral(MIRRAVO_HELP_FILE));
    QVERIFY(help.open(QIODevice::ReadOnly));
    const QByteArray text = help.readAll();
    // Each anchor the help may be asked for must be present in the file.
    for (const char *anchor : {"planner", "breaking", "acoustic"})
        QVERIFY2(text.contains("<a name=\"" + QByteArray(anchor) + "\""), anchor);
    open()->findChild<QAction *>(QStringLiteral("PlanHelp"))->trigger();
    // PlanHelp asks the platform once, for the planner section only.
    QCOMPARE(host->fake.helpRequests, QStringList{QStringLiteral("#planner")});
}

QTEST_MAIN(TestPlanWindow)
#include "tst_planwindow.moc"
