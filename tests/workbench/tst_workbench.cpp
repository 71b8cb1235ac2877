// The string analysis window on its own, over a scripted host: live
// following, units, retuning, the limits dialog, the chart's series and
// measures, and the exports read back.
#include "diskfull.h"
#include "ordinaryuser.h"
#include "fakeplatform.h"
#include "near.h"
#include "testfiles.h"

#include "analysis/analysisfile.h"
#include "analysis/analysis.h"
#include "analysis/measures.h"
#include "analysis/study.h"
#include "setfile/setcodec.h"
#include "physics/numtext.h"
#include "physics/pitch.h"
#include "settings/settingslist.h"
#include "workbench/bandcolours.h"
#include "workbench/tensionchart.h"
#include "workbench/workbench.h"
#include "workbench/workbenchhost.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QLegendMarker>
#include <QValueAxis>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsPathItem>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>
#include <QUndoStack>
#include <QXmlStreamReader>

#include <optional>

using namespace analysis;

namespace {

// The physical tension of the string the list gives for a tension it holds.
long double physical(const Real6 &listed)
{
    // Divides by kListPerPhysicalTension, the factor between a tension as the list stores it and
    // the string's physical tension in newtons. Expected table cells are built from this, and
    // customTensions multiplies by the same factor to go back the other way.
    return listed.toLongDouble() / kListPerPhysicalTension;
}

// The host the Workbench is built over. It keeps the course records and the settings list that
// subject() copies into every Subject the Study asks for. It hands out a FakePlatform for dialogs,
// message boxes and file names, and it counts template requests. Tests change records or list and
// then call changed() so the session and the window recompute.
class FakeHost : public WorkbenchHost
{
public:
    // One record per course, indexed by course number minus one; setCourse and theorbo write them,
    // and subject() copies the whole array on each call.
    std::array<stringOb, kCourses> records{};
    SettingsList list = SettingsList::defaults();
    FakePlatform fake;
    QString folder;
    int aHz = 440;
    QString setPath;
    // Declared after every field that subject() reads. The lambda captures this, so each time the
    // Study recomputes it sees the records, list and aHz as they are at that moment. Preferences
    // come from the default preferences file, which init() deletes before each test.
    Study session{[this] { return subject(); }, Preferences::defaultFile()};

    FakeHost()
    {
        // init() on every record, so every course starts without a note; sixCourseLute or theorbo
        // fill only the courses they name.
        for (stringOb &r : records)
            r.init();
    }
    // Builds the instrument the session analyses. It copies the records and list as they stand, so
    // a test's edits count only once changed() or another session call recomputes. Description,
    // pitch standard and lengths are fixed here, and the CSV and PDF tests look for that
    // description.
    Subject subject() const
    {
        Subject s;
        s.courses = records;
        s.settings = list;
        s.description = QStringLiteral("6 course lute, \"Venere\"");
        s.pitchStandard = aHz;
        s.stringLength = 60;
        s.diapasonLength = 100;
        return s;
    }
    // Only this override, platform() and startFromTemplate are exercised directly by the tests;
    // the help file, documents folder and set path are plain values.
    Study &study() override { return session; }
    bool hasNoteFont() const override { return false; }
    QString helpFile() const override { return QString(); }
    QString documentsFolder() const override { return folder; }
    QString currentSetPath() const override { return setPath; }
    Platform &platform() override { return fake; }
    // Any std::exception escaping a handler is turned into a plain box reading "invalid entry".
    // cleanup() fails a test that leaves any box untaken, so an exception thrown from a window
    // handler shows up as a failure instead of ending the run.
    void guarded(const std::function<void()> &handler) override
    {
        try {
            handler();
        } catch (const std::exception &e) {
            fake.boxes.append({Platform::Box::Plain, QString(), QStringLiteral("invalid entry")});
        }
    }
    // Counted by startFromTemplate; emptyInstrumentSaysHowToStart expects exactly one request
    // after one click on the empty note's button.
    int templateRequests = 0;
    void startFromTemplate() override { ++templateRequests; }
    /// A set saved or opened, as start-up hands it to the session.
    void setFile(const QString &path, bool saved)
    {
        // The path is kept first so currentSetPath() already answers with it while the session
        // handles the event. A Refusal from the session becomes a warning box, which the test must
        // then take or cleanup() fails.
        setPath = path;
        try {
            session.setFileEvent(path, saved);
        } catch (const Refusal &refusal) {
            fake.messageBox(Platform::Box::Warning, QString(), refusal.message());
        }
    }
    // Tells the session the instrument changed, as the list window would after an edit; without it
    // the session keeps analysing the records from the previous call.
    void changed() { session.instrumentChanged(); }

    // A course as the list leaves it in Suggest mode.
    void setCourse(int course, const char *note, int material, int octave = -1)
    {
        // Course is 1-based. The record is reset first, so nothing from an earlier stringing
        // survives, then set on a 60 cm string with a 100 cm diapason length at the host's aHz.
        stringOb &r = records[static_cast<std::size_t>(course - 1)];
        r.init();
        r.strLen = 60;
        r.diapLen = 100;
        r.aHz = aHz;
        // The note's index among NoteNames; an octave of -1 (the default) means no octave string,
        // so the course yields one row in the table.
        r.pitchIdx = NoteNames().indexOf(QLatin1String(note));
        r.fundMat = material;
        r.octMat = octave;
        // The fundamental's tension comes from the record's own tension() with a type picked by
        // course: 1 for course 1, 2 for course 2, 3 for every other course. Octave strings always
        // use type 4.
        const int type = course == 1 ? 1 : course == 2 ? 2 : 3;
        r.fundTen = Real6(r.tension(type, 0));
        r.octTen = Real6(r.tension(4, 0));
        // Diapason tensions are fixed at 35 and 30 whatever the note; referencePinnedAndCleared
        // overwrites diapFundTen with fundTen so the 70 cm stringing keeps the same tensions.
        r.diapFundTen = Real6(35.0L);
        r.diapOctTen = Real6(30.0L);
    }
    void sixCourseLute()
    {
        // g' to G on gut (material 0); courses 4 to 6 get a gut octave string and courses 1 to 3
        // none, so the table shows 9 rows: six fundamentals and three octave strings.
        const char *notes[6] = {"g'", "d'", "a", "f", "c", "G"};
        for (int c = 1; c <= 6; ++c)
            setCourse(c, notes[c - 1], 0, c >= 4 ? 0 : -1);
    }
    // Fourteen courses re-entrant, octave strings from course 4, courses 7
    // to 14 off the neck: 25 strings.
    void theorbo()
    {
        // Fourteen notes from a down to G'; courses 1 and 2 are on material 2 and the rest on gut,
        // and every course from 4 on has a gut octave string, giving 14 + 11 = 25 rows.
        const char *notes[14] = {"a", "e", "b", "g", "d",  "A",  "G",
                                 "F", "E", "D", "C", "B'", "A'", "G'"};
        for (int c = 1; c <= 14; ++c) {
            setCourse(c, notes[c - 1], c <= 2 ? 2 : 0, c >= 4 ? 0 : -1);
            // Courses 7 to 14 are flagged isDiap, the ones the data comment calls off the neck.
            records[static_cast<std::size_t>(c - 1)].isDiap = c >= 7 ? 1 : 0;
        }
    }
};

// The index of the first column whose header reads exactly header, or -1 when there is none. Tests
// use -1 to check that a column is hidden, since cell() would end the whole run instead.
int column(QTableWidget *t, const QString &header)
{
    for (int c = 0; c < t->columnCount(); ++c) {
        if (t->horizontalHeaderItem(c)->text() == header)
            return c;
    }
    return -1;
}

// What a poppler tool (pdftotext, pdfinfo) prints for \a arguments.
QString poppler(const QString &tool, const QStringList &arguments)
{
    // Runs a poppler tool synchronously and returns its standard output as UTF-8. When the tool
    // does not finish within 20 s the result is empty, and the calling test then fails on its
    // contains() or match checks.
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForFinished(20000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Text of the cell under header in row; an empty string when the row has no item there. A missing
// header calls qFatal and stops the run, so it may only be used for columns the test expects to
// exist.
QString cell(QTableWidget *t, int row, const QString &header)
{
    for (int c = 0; c < t->columnCount(); ++c) {
        if (t->horizontalHeaderItem(c)->text() == header)
            return t->item(row, c) ? t->item(row, c)->text() : QString();
    }
    qFatal("no column %s", qPrintable(header));
}

} // namespace

using WindowChange = std::function<void(Workbench &)>;
// Lets QTest data columns hold std::function values; QFETCH of a WindowChange or a DialogEdit
// needs the types registered this way.
Q_DECLARE_METATYPE(WindowChange)
Q_DECLARE_METATYPE(std::function<void(QTableWidget &)>)

// A choice in a list, as the user makes it.
void choose(QComboBox *box, int index)
{
    // setCurrentIndex alone does not emit QComboBox::activated, which Qt emits only for user
    // interaction; the window reacts to activated, so it is emitted by hand with the same index.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The same lookup as TestWorkbench::find, as a free function so the WindowChange lambdas in
// undoAndRedo_data can reach controls through the Workbench they are handed.
template <class T> T *child(Workbench &w, const char *name)
{
    T *found = w.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

// One FakeHost and one Workbench per test, both made in init() and dropped in cleanup(). Controls
// are reached by object name, and dialogs are driven by scripts queued on the fake platform before
// the action that opens them.
class TestWorkbench : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<Workbench> window;
    // Shared by every test for the files it writes; tests remove or overwrite the names they
    // reuse, such as other.set.
    QTemporaryDir dir;

    // A child widget of the window by object name and type; a missing one stops the run with
    // qFatal, so a renamed control fails loudly.
    template <class T> T *find(const char *name)
    {
        T *w = window->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no %s", name);
        return w;
    }
    QTableWidget *table() { return find<QTableWidget>("analysisTable"); }
    // The path is queued on the fake platform before the action fires, so the action's file dialog
    // answers with it; the dialog's requests stay recorded in fileDialogs for later checks.
    void exportTo(const char *action, const QString &path)
    {
        host->fake.fileNames.push_back(path);
        window->findChild<QAction *>(QLatin1String(action))->trigger();
    }

private slots:
    // Puts QStandardPaths in test mode, so Preferences::defaultFile() points into the test
    // location and the user's own preferences are never touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before every test; the preferences file is deleted first because units and
    // chartMeasures store choices in it that a later test would otherwise inherit.
    void init()
    {
        QFile::remove(Preferences::defaultFile());
        host = std::make_unique<FakeHost>();
        host->folder = dir.path();
        host->sixCourseLute();
        // The window is built after the host has its folder and its lute, so the first analysis
        // already shows 9 rows.
        window = std::make_unique<Workbench>(*host);
        window->show();
    }
    void cleanup()
    {
        // The window goes before the host because it holds a reference to it. The box texts are
        // taken between the two resets, so messages raised while the window closes are counted as
        // well.
        window.reset();
        const auto boxes = host->fake.takeBoxTexts();
        host.reset();
        // Any message box a test did not take with takeBoxTexts fails it here, listing the texts
        // joined by "; ".
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QStringLiteral("; "))));
    }

    void showsEveryString();
    void listensWhileItLives();
    void tableShowsTheSession();
    void followsTheInstrumentLive();
    void units();
    void retuning();
    void stringsPerCourse();
    void chartSeries();
    // Each *_data slot declares columns and rows; QtTest runs the slot of the same name once per
    // row, reading the values with QFETCH or QTEST.
    void chartAxesAndColours_data();
    void chartAxesAndColours();
    void chartMeasures_data();
    void chartMeasures();
    void jumpsMarked();
    void chartFieldsRefuse_data();
    void chartFieldsRefuse();
    void exportChart_data();
    void exportChart();
    void exportChartRefusesOtherNames();
    void pdfCarriesTheMeasure();
    void limitsDialog_data();
    void limitsDialog();
    void pitchFieldRefusesOutOfRange();
    void youngsModulusInTheLimits();
    void metalsAndWire_data();
    void metalsAndWire();
    void nutGroupsDialog_data();
    void nutGroupsDialog();
    void nutGroupButtons();
    void bassStringsShown();
    void designStringFromTheTable();
    void solveWireWithTheThinnerRule_data();
    void solveWireWithTheThinnerRule();
    void referencePinnedAndCleared();
    void referenceFromASetFile_data();
    void referenceFromASetFile();
    void undoAndRedo_data();
    void undoAndRedo();
    void aRunOfPitchStepsIsOneStep_data();
    void aRunOfPitchStepsIsOneStep();
    void undoStartsAfreshWithAnOpenedSet();
    void noUndoUnderADialog();
    void exportCsv();
    void exportPdf();
    void exportPdfOfATheorbo();
    void failedExportKeepsThePreviousFile();
    void emptyInstrument();
    void emptyInstrumentSaysHowToStart();
    void printsThePage();
    void printedChartShowsTheReference();
    void printsEveryPage();
    void customTensions();
    void onlyTensionCellsTakeTyping();
    void customTensionsInOtherUnits_data();
    void customTensionsInOtherUnits();
    void profileFields_data();
    void profileFields();
    void gaugeCatalogue_data();
    void gaugeCatalogue();
    void sameStringInAnotherMaterial();
    void importAndExportCatalogue();
    void catalogueRefused_data();
    void catalogueRefused();
    void analysisFileThatCannotBeWritten();
    void analysisFileOfItsSize_data();
    void analysisFileOfItsSize();
    void exportIntoAReadOnlyFolder();
    void pdfThatCannotBeWritten_data();
    void pdfThatCannotBeWritten();
};

// The default lute at 440 Hz and 60 cm. Worked example for row 0: g' at 392.00 Hz times 0.6 m
// gives the working index 235.2 Hz·m, and (235.2 / 260)², against gut's breaking index of 260,
// gives 81.8 % of breaking.
void TestWorkbench::showsEveryString()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Mirravo32 String Analysis"));
    QTableWidget *t = table();
    // Rows follow course order, each fundamental followed by its octave string, so row 3 is course
    // 4's fundamental and row 4 its octave.
    QCOMPARE(t->rowCount(), 9); // six fundamentals, octave strings on courses 4 to 6
    QCOMPARE(cell(t, 0, QStringLiteral("Note")), QStringLiteral("g'"));
    QCOMPARE(cell(t, 0, QStringLiteral("Frequency (Hz)")), QStringLiteral("392.00"));
    QCOMPARE(cell(t, 0, QStringLiteral("Working index (Hz·m)")), QStringLiteral("235.2"));
    QCOMPARE(cell(t, 0, QStringLiteral("% of breaking")), QStringLiteral("81.8"));
    QCOMPARE(cell(t, 0, QStringLiteral("Status")), QStringLiteral("safe"));
    // Tension is shown with one decimal and the diameter with two; both are built from the same
    // record through physical() and Diam(), then trimmed of padding.
    QCOMPARE(cell(t, 0, QStringLiteral("Tension (N)")),
             RealToText(physical(host->records[0].fundTen), 1).trimmed());
    QCOMPARE(cell(t, 0, QStringLiteral("Diameter (mm)")),
             RealToText(host->records[0].Diam(host->list), 2).trimmed());
    QCOMPARE(cell(t, 4, QStringLiteral("String")), QStringLiteral("oct."));
    // The tooltip gives the percentage rounded to a whole number: 81.8 becomes "82 %".
    QVERIFY(t->item(0, column(t, QStringLiteral("Status")))
                ->toolTip()
                .contains(QStringLiteral("82 %")));
    // The totals count strings, not rows: 11 strings over the 9 rows, since a course may carry
    // more than one string of the same kind.
    QVERIFY(find<QLabel>("analysisTotals")->text().contains(QStringLiteral("Strings: 11")));
}

void TestWorkbench::followsTheInstrumentLive()
{
    // 440 Hz times 0.6 m gives 264 Hz·m, above gut's breaking index of 260.
    host->setCourse(1, "a'", 0); // 264 Hz·m at 60 cm: beyond gut's 260
    host->changed();
    QCOMPARE(cell(table(), 0, QStringLiteral("Status")), QStringLiteral("breaks"));
    // A breaking string's status cell is filled in this pink.
    QCOMPARE(table()->item(0, column(table(), QStringLiteral("Status")))->background().color(),
             QColor(255, 170, 170));
    for (stringOb &r : host->records)
        r.init(); // Clear All
    host->changed();
    // With every record reset no course has a note, and the table is left without rows.
    QCOMPARE(table()->rowCount(), 0);
    // Hidden, it catches up when shown again.
    window->hide();
    host->sixCourseLute();
    host->changed();
    window->show();
    // The changes made while hidden were not drawn then; showing the window again brings back all
    // 9 rows of the lute.
    QCOMPARE(table()->rowCount(), 9);
}

// Index 2 of tensionUnit is pound-force and index 1 of diameterUnit is inch, as the header texts
// checked below show.
void TestWorkbench::units()
{
    auto *tension = find<QComboBox>("tensionUnit");
    tension->setCurrentIndex(2);
    emit tension->activated(2);
    auto *diameter = find<QComboBox>("diameterUnit");
    diameter->setCurrentIndex(1);
    emit diameter->activated(1);
    const long double n = physical(host->records[0].fundTen);
    QCOMPARE(cell(table(), 0, QStringLiteral("Tension (lbf)")),
             RealToText(n / 4.4482216152605L, 2).trimmed());
    // Enough digits in inches to tell gauges 0.01 mm apart.
    QCOMPARE(cell(table(), 0, QStringLiteral("Diameter (inch)")),
             RealToText(host->records[0].Diam(host->list) / 25.4L, 4).trimmed());
    // Kept for the next window.
    Study again({}, Preferences::defaultFile());
    QCOMPARE(int(again.preferences().tensionUnit), int(TensionUnit::PoundForce));
    QCOMPARE(int(again.preferences().diameterUnit), int(DiameterUnit::Inch));
    // The choices seeded from those preferences carry the tension unit too, not only the
    // preferences themselves.
    QCOMPARE(int(again.choices().tensionUnit), int(TensionUnit::PoundForce));
}

void TestWorkbench::retuning()
{
    auto *ahz = find<QSpinBox>("workAhz");
    QCOMPARE(ahz->value(), 440); // starts at the list's standard
    auto *mode = find<QComboBox>("repitchMode");
    mode->setCurrentIndex(1); // keep gauges
    emit mode->activated(1);
    // setValue drives the retune at once; no editingFinished is needed here.
    ahz->setValue(415);
    const long double t = physical(host->records[0].fundTen);
    // With gauges kept, tension goes with the square of the frequency, so the expected cell is the
    // list tension times the square of the ratio of 415 to 440 as pitchFrequency gives them.
    QCOMPARE(cell(table(), 0, QStringLiteral("Tension at 415 (N)")),
             RealToText(t * (pitchFrequency(415, 12) / pitchFrequency(440, 12)) *
                            (pitchFrequency(415, 12) / pitchFrequency(440, 12)),
                        1)
                 .trimmed());
    // Worked: (415 / 440)² ≈ 0.8896, a fall of 11.0 %.
    QCOMPARE(cell(table(), 0, QStringLiteral("Change (%)")), QStringLiteral("-11.0"));
    // g' scaled by 415 / 440 from its 440 Hz value; the frequency column follows the working a'.
    QCOMPARE(cell(table(), 0, QStringLiteral("Frequency (Hz)")), QStringLiteral("369.72"));

    mode->setCurrentIndex(0); // keep tensions: the diameters change
    emit mode->activated(0);
    // A copy of course 1 moved to 415 Hz. Its Diam() is the diameter that keeps the list tension
    // at the lower pitch, which is what the keep-tensions mode shows.
    stringOb at415 = host->records[0];
    at415.aHz = 415;
    QCOMPARE(cell(table(), 0, QStringLiteral("Diameter at 415 (mm)")),
             RealToText(at415.Diam(host->list), 2).trimmed());
    // The list's own set is never touched.
    QCOMPARE(host->records[0].aHz, 440);
}

// Course 2 starts at 2 strings. Dropping it to 1 lowers the string count from 11 to 10 and the
// load by exactly one fundamental tension of course 2.
void TestWorkbench::stringsPerCourse()
{
    auto *course2 = find<QSpinBox>("strings2");
    QCOMPARE(course2->value(), 2);
    // Only courses the instrument uses get a spin box; course 7 has no note in the lute.
    QVERIFY(!window->findChild<QSpinBox *>(QStringLiteral("strings7")));
    const long double before = host->session.totals().load;
    course2->setValue(1);
    QCOMPARE(host->session.totals().strings, 10);
    QCOMPARE_NEAR(host->session.totals().load, before - physical(host->records[1].fundTen), 1e-9L);
    // The per-course count is a choice of the window's, so recomputing for a changed instrument
    // keeps it.
    host->changed(); // kept across changes of the instrument
    QCOMPARE(host->session.totals().strings, 10);
}

void TestWorkbench::chartSeries()
{
    host->setCourse(1, "a'", 0);
    host->changed();
    auto *chart = find<TensionChart>("tensionChart");
    QCOMPARE(chart->courses(), (QStringList{"1", "2", "3", "4", "5", "6"}));
    QCOMPARE(chart->fundamentals()->at(1), static_cast<double>(physical(host->records[1].fundTen)));
    // Course 1 has no octave string, so its octave bar is 0 instead of being left out; positions
    // stay aligned by course.
    QCOMPARE(chart->octaves()->at(0), 0.0);
    QCOMPARE(chart->octaves()->at(3), static_cast<double>(physical(host->records[3].octTen)));
    // The warning line is drawn at 85 % of breaking at every course; point 0 is course 1.
    QCOMPARE(chart->warning()->at(0).y(), 85.0);
    // One point per breaking string: a' on course 1 at x = 0, the first course position; the
    // breaking series there is above 100 %.
    QCOMPARE(chart->breaks()->count(), 1); // a' on course 1
    QCOMPARE(chart->breaks()->at(0).x(), 0.0);
    QVERIFY(chart->breaking()->at(0).y() > 100.0);
}

void TestWorkbench::chartAxesAndColours_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("note"); // on course 1
    // Unit indices 0, 1 and 2 are newtons, kilogram-force and pound-force. The a' row puts course
    // 1 above 100 % of breaking, so the percentage axis must reach past 100.
    QTest::newRow("newtons") << 0 << "g'";
    QTest::newRow("kilogram-force, a string breaks") << 1 << "a'";
    QTest::newRow("pound-force") << 2 << "g'";
}

// Both value axes tick at round steps from 0 and hold every value; each
// series has a colour of its own and one legend entry.
void TestWorkbench::chartAxesAndColours()
{
    QFETCH(int, unit);
    QFETCH(QString, note);
    host->setCourse(1, qPrintable(note), 0);
    host->changed();
    auto *units = find<QComboBox>("tensionUnit");
    units->setCurrentIndex(unit);
    emit units->activated(unit);
    TensionChart *view = find<TensionChart>("tensionChart");
    QChart *chart = view->chart();

    // The highest bar over fundamentals and octaves in the chosen unit, which the left axis must
    // cover.
    double highestTension = 0.0;
    for (int i = 0; i < view->fundamentals()->count(); ++i)
        highestTension =
            std::max({highestTension, view->fundamentals()->at(i), view->octaves()->at(i)});
    double highestPercent = 0.0;
    for (const QPointF &p : view->breaking()->points())
        highestPercent = std::max(highestPercent, p.y());
    // Only the a' row may exceed 100 %; this checks that the data actually exercises the case it
    // names.
    QCOMPARE(note == QStringLiteral("a'"), highestPercent > 100.0);
    int valueAxes = 0;
    for (QAbstractAxis *a : chart->axes()) {
        auto *axis = qobject_cast<QValueAxis *>(a);
        if (!axis || !axis->isVisible())
            continue;
        ++valueAxes;
        const QString name = axis->titleText();
        QCOMPARE(axis->tickType(), QValueAxis::TicksFixed);
        QCOMPARE(axis->min(), 0.0);
        QVERIFY2(axis->tickCount() >= 3 && axis->tickCount() <= 7, qPrintable(name));
        // A "round" step has a mantissa of 1, 2 or 5. Worked: max 50 with 6 ticks gives a step of
        // 10, power 10 and mantissa 1, which passes; max 60 with 5 ticks gives 15, mantissa 1.5,
        // which fails.
        const double step = axis->max() / (axis->tickCount() - 1);
        const double power = std::pow(10.0, std::floor(std::log10(step)));
        const double mantissa = step / power;
        QVERIFY2(std::abs(mantissa - 1.0) < 1e-9 || std::abs(mantissa - 2.0) < 1e-9 ||
                     std::abs(mantissa - 5.0) < 1e-9,
                 qPrintable(name + QStringLiteral(": step %1").arg(step)));
        // Every tick's label says its value.
        for (int i = 0; i < axis->tickCount(); ++i) {
            // Each label is formatted with the axis's own format and must read back within 1e-9 of
            // its tick value, so a format with too few decimals fails.
            const QString label = QString::asprintf(qPrintable(axis->labelFormat()), i * step);
            QVERIFY2(std::abs(label.toDouble() - i * step) < 1e-9,
                     qPrintable(name + QStringLiteral(": ") + label));
        }
        // The left axis carries tension and the other the percentage of breaking; each must reach
        // its series' highest value.
        const double highest = axis->alignment() == Qt::AlignLeft ? highestTension : highestPercent;
        QVERIFY2(axis->max() >= highest, qPrintable(name));
    }
    // Exactly two visible value axes; hidden ones are skipped above.
    QCOMPARE(valueAxes, 2);

    QStringList names;
    QList<QColor> colours;
    for (QAbstractSeries *series : chart->series()) {
        // The entry for wound and loaded strings only while there are any.
        if (series->name() == QStringLiteral("w wound, l loaded (darker)")) {
            // With no wound or loaded string the marker for that entry stays hidden, and the
            // series is left out of the names being compared.
            QVERIFY(!chart->legend()->markers(series).first()->isVisible());
            continue;
        }
        if (auto *bars = qobject_cast<QBarSeries *>(series)) {
            for (QBarSet *set : bars->barSets()) {
                names << set->label();
                colours << set->color();
            }
        } else if (auto *scatter = qobject_cast<QScatterSeries *>(series)) {
            names << scatter->name();
            colours << scatter->color();
        } else if (auto *line = qobject_cast<QLineSeries *>(series)) {
            names << line->name();
            colours << line->pen().color();
        }
    }
    // Six named series are expected; the legend's visible markers must list them in the same
    // order.
    QCOMPARE(names.size(), 6);
    QStringList legend;
    QList<QColor> markerColours;
    for (QLegendMarker *marker : chart->legend()->markers()) {
        if (!marker->isVisible())
            continue;
        legend << marker->label();
        markerColours << marker->brush().color();
    }
    QCOMPARE(legend, names);
    // Told apart at a glance: far apart in RGB, in the series and in the legend.
    auto apart = [](const QColor &a, const QColor &b) {
        // The sum of channel differences must be at least 60. For example (70, 110, 170) against
        // (100, 110, 170) differs by only 30 and would fail.
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue()) >=
               60;
    };
    for (qsizetype i = 0; i < names.size(); ++i) {
        for (qsizetype j = i + 1; j < names.size(); ++j) {
            const QString pair = names.at(i) + QStringLiteral(" / ") + names.at(j);
            QVERIFY2(apart(colours.at(i), colours.at(j)), qPrintable(pair));
            QVERIFY2(apart(markerColours.at(i), markerColours.at(j)), qPrintable(pair));
        }
    }
}

void TestWorkbench::chartMeasures_data()
{
    QTest::addColumn<int>("measure");
    QTest::addColumn<QString>("title");
    // Each row pairs a Measure with the title its axis must carry.
    QTest::newRow("tension") << int(Measure::Tension) << "Tension (N)";
    QTest::newRow("% of breaking") << int(Measure::PercentOfBreaking) << "% of breaking";
    QTest::newRow("margin") << int(Measure::Margin) << "Semitones";
    QTest::newRow("feel at mid-string") << int(Measure::FeelMidString) << "Feel (N/mm)";
    QTest::newRow("feel near the bridge") << int(Measure::FeelNearBridge) << "At 10 cm (N/mm)";
    QTest::newRow("stiffness") << int(Measure::Stiffness) << "8th partial (¢)";
    QTest::newRow("working index") << int(Measure::WorkingIndex) << "f·L (Hz·m)";
}

// The measure chosen above the chart is drawn for every string, fundamentals
// and octave strings, the reference's outlines in the same measure; the
// working index comes with the f·L that breaks each course and the acoustic
// limits, the other measures without them. The choice is the user's, kept.
void TestWorkbench::chartMeasures()
{
    QFETCH(int, measure);
    QFETCH(QString, title);
    host->theorbo();
    host->changed();
    // Pinning right away makes the reference equal to the current stringing, so the reference
    // outlines must hold the same values as the fundamentals.
    window->findChild<QAction *>(QStringLiteral("PinReference"))->trigger();
    auto *series = find<QComboBox>("chartSeries");
    // kMeasures entries in the list: one per Measure, indexed by the enum value.
    QCOMPARE(series->count(), kMeasures);
    choose(series, measure);
    // Choosing is stored straight into the preferences; the window rebuilt at the end reads it
    // back from there.
    QCOMPARE(host->session.preferences().chartMeasure, static_cast<Measure>(measure));

    auto *chart = find<TensionChart>("tensionChart");
    QCOMPARE(chart->measureAxis()->titleText(), title);
    QVERIFY(chart->chart()->title().isEmpty()); // the choice above says it
    // The expected values come from measureChart for the same session, so the test checks
    // placement and range, not the measure formulas.
    const MeasureChart expected = measureChart(host->session, static_cast<Measure>(measure));
    const std::vector<StringFigures> &rows = host->session.rows();
    QCOMPARE(rows.size(), std::size_t(25));
    const QStringList courses = chart->courses();
    QCOMPARE(courses.size(), 14);
    int shown = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The chart has one position per course, labelled by its number, while rows include octave
        // strings; each row is placed at its course's label.
        const qsizetype at = courses.indexOf(QString::number(rows[i].course));
        QVERIFY(at >= 0);
        // A string without a value in this measure is drawn as 0; shown counts the ones that have
        // a value and must be at least one.
        const double value = expected.values[i] ? static_cast<double>(*expected.values[i]) : 0.0;
        shown += expected.values[i].has_value();
        // Octave rows go to the octaves set and fundamentals to the fundamentals set; only
        // fundamentals have reference outlines to compare.
        QCOMPARE((rows[i].octave ? chart->octaves() : chart->fundamentals())->at(at), value);
        if (!rows[i].octave)
            QCOMPARE(chart->references()->at(at), value);
        QVERIFY2(chart->measureAxis()->min() <= value && value <= chart->measureAxis()->max(),
                 qPrintable(QString::number(value)));
    }
    QVERIFY(shown > 0);
    const bool workingIndex = measure == int(Measure::WorkingIndex);
    // The breaking index and both acoustic limit lines are on the chart only for the working index
    // measure.
    for (QLineSeries *line :
         {chart->breakingIndex(), chart->acousticLimit(), chart->lowestAcousticLimit()})
        QCOMPARE(chart->chart()->series().contains(line), workingIndex);
    if (workingIndex) {
        // PVF on courses 1 and 2, gut below, whatever the string.
        QCOMPARE(chart->breakingIndex()->count(), 14);
        // Course 1 (PVF) takes its breaking index from breakingIndexFromStrength with the two
        // figures given, and course 14 (gut) takes 260; the string's own design does not enter.
        QCOMPARE_NEAR(chart->breakingIndex()->at(0).y(), breakingIndexFromStrength(413.0L, 1.79L),
                      1e-9L);
        QCOMPARE_NEAR(chart->breakingIndex()->at(13).y(), 260.0L, 1e-9L);
        QCOMPARE(chart->acousticLimit()->at(0).y(), 100.0);
        QCOMPARE(chart->lowestAcousticLimit()->at(1).y(), 80.0);
        QVERIFY(chart->measureAxis()->max() >= 260.0);
    }

    // The next window over the same preferences shows the same measure.
    window.reset();
    window = std::make_unique<Workbench>(*host);
    window->show();
    QCOMPARE(find<QComboBox>("chartSeries")->currentIndex(), measure);
    QCOMPARE(find<TensionChart>("tensionChart")->measureAxis()->titleText(), title);
}

// Neighbours between which the measure changes by more than the threshold
// are bracketed on the chart, their Course cells coloured and their tooltip
// saying so; the table's texts stay. A higher threshold takes the marks away.
void TestWorkbench::jumpsMarked()
{
    // Course 2 at 1.2 times course 1's tension, course 3 at 1.1 times course 2's.
    host->records[1].fundTen = Real6(host->records[0].fundTen.toLongDouble() * 1.2L);
    host->records[2].fundTen = Real6(host->records[1].fundTen.toLongDouble() * 1.1L);
    host->changed();
    // A snapshot of every cell's text; marking jumps may change colours and tooltips only, and the
    // texts are compared again after the marks are removed.
    const QStringList before = [this] {
        QStringList texts;
        for (int r = 0; r < table()->rowCount(); ++r)
            for (int c = 0; c < table()->columnCount(); ++c)
                texts << (table()->item(r, c) ? table()->item(r, c)->text() : QString());
        return texts;
    }();
    const MeasureChart expected = measureChart(host->session);
    const std::vector<StringFigures> &rows = host->session.rows();
    auto *chart = find<TensionChart>("tensionChart");
    // One mark per jump found by measureChart, in the same order; from and to are row indices,
    // mapped here to courses.
    QCOMPARE(chart->jumpMarks().size(), qsizetype(expected.jumps.size()));
    QSet<int> jumped;
    for (std::size_t i = 0; i < expected.jumps.size(); ++i) {
        const Jump &j = expected.jumps[i];
        const TensionChart::JumpMark &mark = chart->jumpMarks().at(qsizetype(i));
        QCOMPARE(mark.fromCourse, rows[std::size_t(j.from)].course);
        QCOMPARE(mark.toCourse, rows[std::size_t(j.to)].course);
        QCOMPARE(mark.octave, rows[std::size_t(j.from)].octave);
        QVERIFY(mark.item->isVisible());
        // The bracket's path must lie inside the plot area, with one pixel of slack on each side,
        // and have some width, so it is drawn where it can be seen.
        QVERIFY(chart->chart()
                    ->plotArea()
                    .adjusted(-1, -1, 1, 1)
                    .contains(mark.item->path().boundingRect()));
        QVERIFY(mark.item->path().boundingRect().width() > 0);
        jumped << j.from << j.to;
    }
    // Course 1 to 2 (+20 %) is one of them, course 2 to 3 (+10 %) none.
    QCOMPARE(chart->jumpMarks().at(0).fromCourse, 1);
    QCOMPARE(chart->jumpMarks().at(0).toCourse, 2);
    QVERIFY(std::none_of(chart->jumpMarks().begin(), chart->jumpMarks().end(),
                         [](const auto &m) { return m.fromCourse == 2 && !m.octave; }));
    for (int r = 0; r < table()->rowCount(); ++r) {
        QTableWidgetItem *courseCell = table()->item(r, 0);
        // The Course cell is filled with jumpFill() and carries the jump tooltip exactly for rows
        // that end or start a jump.
        QCOMPARE(courseCell->background().color() == jumpFill(), jumped.contains(r));
        QCOMPARE(courseCell->toolTip().contains(QStringLiteral("Jump in tension")),
                 jumped.contains(r));
    }
    QVERIFY(table()->item(1, 0)->toolTip().contains(
        QStringLiteral("Jump in tension from course 1 to course 2: ")));
    // The tooltip ends with the tension difference in newtons and the change in per cent: +20.0 %
    // for course 1 to 2.
    QVERIFY(table()->item(1, 0)->toolTip().endsWith(QStringLiteral(" N (+20.0 %).")));

    auto *threshold = find<QLineEdit>("jumpThreshold");
    QCOMPARE(threshold->text(), QStringLiteral("15"));
    // No neighbouring change here comes near 1000 %, so every mark and every fill must go.
    threshold->setText(QStringLiteral("1000"));
    emit threshold->editingFinished();
    QVERIFY(chart->jumpMarks().isEmpty());
    for (int r = 0; r < table()->rowCount(); ++r) {
        // A default QBrush, not a white fill: the jump colour is removed, not painted over.
        QCOMPARE(table()->item(r, 0)->background(), QBrush());
        QVERIFY(!table()->item(r, 0)->toolTip().contains(QStringLiteral("Jump")));
    }
    QStringList after;
    for (int r = 0; r < table()->rowCount(); ++r)
        for (int c = 0; c < table()->columnCount(); ++c)
            after << (table()->item(r, c) ? table()->item(r, c)->text() : QString());
    QCOMPARE(after, before);
}

void TestWorkbench::chartFieldsRefuse_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("kept");
    // The kept column is the value the field must show again after a refusal: 10 cm for the feel
    // distance and 15 % for jumps.
    QTest::newRow("feel at 0") << "feelDistance"
                               << "0"
                               << "Feel at (cm): enter a number above 0."
                               << "10";
    QTest::newRow("feel at no number") << "feelDistance"
                                       << "near"
                                       << "Feel at (cm): enter a number above 0."
                                       << "10";
    QTest::newRow("jumps below 0") << "jumpThreshold"
                                   << "-5"
                                   << "Jumps above (%): enter a number above 0."
                                   << "15";
}

// A distance or threshold that is no number above 0 is refused with a
// message naming the field; the field shows the kept value again.
void TestWorkbench::chartFieldsRefuse()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, kept);
    auto *edit = find<QLineEdit>(qPrintable(field));
    edit->setText(text);
    // The field is read when editing finishes; setText alone does not send that signal, so it is
    // emitted here.
    emit edit->editingFinished();
    // Exactly one message, naming the field, and the field shows its kept value again.
    QCOMPARE(host->fake.takeBoxTexts(), QStringList{message});
    QCOMPARE(edit->text(), kept);
    // A good one is taken: the feel near the bridge at 7.5 cm.
    if (field == QStringLiteral("feelDistance")) {
        edit->setText(QStringLiteral("7.5"));
        emit edit->editingFinished();
        choose(find<QComboBox>("chartSeries"), int(Measure::FeelNearBridge));
        // The feel near the bridge takes its distance from this field: 7.5 entered, so the axis
        // reads "At 7.5 cm".
        QCOMPARE(find<TensionChart>("tensionChart")->measureAxis()->titleText(),
                 QStringLiteral("At 7.5 cm (N/mm)"));
    }
}

void TestWorkbench::exportChart_data()
{
    QTest::addColumn<QString>("name");
    // Suffixes in capitals must still choose SVG.
    QTest::newRow("PNG") << "chart.png";
    QTest::newRow("SVG") << "chart.svg";
    QTest::newRow("SVG, capitals") << "CHART.SVG";
}

// File > Export Chart writes the chart as the window shows it, PNG or SVG by
// the name's suffix: a PNG of the chart's size, an SVG that reads as XML.
void TestWorkbench::exportChart()
{
    QFETCH(QString, name);
    choose(find<QComboBox>("chartSeries"), int(Measure::FeelMidString));
    const QString path = dir.filePath(name);
    QFile::remove(path);
    exportTo("ExportChart", path);
    // The dialog offers png by default and a .png name whatever name is then given.
    QCOMPARE(host->fake.fileDialogs.last().defaultExtension, QStringLiteral("png"));
    QVERIFY(host->fake.fileDialogs.last().presetName.endsWith(QStringLiteral(".png")));
    const QByteArray bytes = readAll(path);
    auto *chart = find<TensionChart>("tensionChart");
    if (name.endsWith(QStringLiteral("png"))) {
        QImage image;
        QVERIFY(image.loadFromData(bytes, "PNG"));
        // The PNG has the chart widget's size in pixels, not a page size.
        QCOMPARE(image.size(), chart->size());
        // Not blank: the bars in the fundamentals' blue are there.
        int blue = 0;
        // Counts pixels exactly in the fundamentals' bar colour; more than 100 of them means the
        // bars were drawn and not only the frame.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                blue += image.pixelColor(x, y) == chart->fundamentals()->color();
        }
        QVERIFY(blue > 100);
    } else {
        QXmlStreamReader xml(bytes);
        QVERIFY(xml.readNextStartElement());
        // The root element must be svg and the whole document must parse without error.
        QCOMPARE(xml.name(), QStringLiteral("svg"));
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // The axis title of the measure chosen for this test, as text inside the SVG.
        QVERIFY(bytes.contains("Feel at mid-string (N/mm)"));
    }
    // Replacing it asks first.
    host->fake.answers.push_back(Platform::Answer::No);
    exportTo("ExportChart", path);
    QCOMPARE(host->fake.takeBoxTexts(), QStringList{"Filename already in use. Overwrite?"});
    QCOMPARE(readAll(path), bytes);
}

// A name that is neither .png nor .svg is refused before anything is asked
// or written; a failed write keeps the previous file.
void TestWorkbench::exportChartRefusesOtherNames()
{
    const QString jpeg = dir.filePath(QStringLiteral("chart.jpg"));
    exportTo("ExportChart", jpeg);
    // The refusal comes before the overwrite question or any write: one box only, and no file of
    // that name.
    QCOMPARE(host->fake.takeBoxTexts(), QStringList{"Export Chart: name the file .png or .svg."});
    QVERIFY(!QFileInfo::exists(jpeg));

    const QString path = dir.filePath(QStringLiteral("keep.svg"));
    writeAll(path, "previous");
    host->fake.answers.push_back(Platform::Answer::Yes);
    {
        // While DiskFullAfter is in scope the export's write is expected to fail; the scope ends
        // before the checks.
        DiskFullAfter full(100);
        exportTo("ExportChart", path);
    }
    // The overwrite question came first and was answered Yes, then the failure is reported by file
    // name.
    QCOMPARE(host->fake.takeBoxTexts(), (QStringList{"Filename already in use. Overwrite?",
                                                     "The file keep.svg could not be written; "
                                                     "nothing was changed."}));
    QCOMPARE(readAll(path), QByteArray("previous"));
}

// The exported PDF's chart shows the measure chosen, its axis titled so.
void TestWorkbench::pdfCarriesTheMeasure()
{
    choose(find<QComboBox>("chartSeries"), int(Measure::Margin));
    const QString path = dir.filePath(QStringLiteral("margin.pdf"));
    exportTo("ExportPdf", path);
    // pdftotext writes the text to standard output when given "-" as its output file.
    const QString page = poppler(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QVERIFY2(page.contains(QStringLiteral("Margin to breaking (semitones)")), qPrintable(page));
    // The default measure's axis title must not appear as a line of its own, so the chart shows
    // the margin and not tension.
    QVERIFY(!page.contains(QStringLiteral("Tension (N)\n")));
}

void TestWorkbench::limitsDialog_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << "breakingIndex1"
                                  << "abc"
                                  << "Breaking index of Nylon: enter a number above 0, or leave "
                                     "it empty.";
    QTest::newRow("zero") << "breakingIndex0"
                          << "0"
                          << "Breaking index of Gut / gut equiv: enter a number above 0, or "
                             "leave it empty.";
    QTest::newRow("negative diameter") << "maxDiameter2"
                                       << "-1"
                                       << "Thickest plain string of PVF: enter a number above 0, "
                                          "or leave it empty.";
    // The warning ratio must lie strictly between 0 and 1, so 1 is refused.
    QTest::newRow("warning of 1") << "warningRatio"
                                  << "1"
                                  << "Warning ratio: enter a number above 0 and below 1.";
    QTest::newRow("modulus not a number")
        << "youngs1"
        << "soft"
        << "Young's modulus of Nylon: enter a number above 0, or leave it empty.";
    QTest::newRow("stiffening below 0")
        << "youngsSlope2"
        << "-39"
        << "Stiffening of PVF: enter a number above 0, or leave it empty.";
    // The only row expected to be taken: gut's breaking index becomes 250.
    QTest::newRow("taken") << "breakingIndex0"
                           << "250"
                           << "";
}

void TestWorkbench::limitsDialog()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Limits as they were before, to show that a refused OK leaves them untouched.
    const MaterialLimits before = host->session.preferences().limits;
    // Queued for the dialog that the button click below opens. A failed QCOMPARE inside the lambda
    // only leaves the lambda; QtTest still records the failure.
    host->fake.modalScripts.push_back([&](QDialog &d) {
        QCOMPARE(d.objectName(), QStringLiteral("MaterialLimits"));
        d.findChild<QLineEdit *>(field)->setText(text);
        d.findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
        if (!message.isEmpty()) {
            QCOMPARE(host->fake.takeBoxTexts(), QStringList{message});
            // The refused OK does not accept the dialog, so its result stays 0.
            QVERIFY(!d.result());
        }
    });
    find<QPushButton>("MaterialLimitsButton")->click();
    if (message.isEmpty()) {
        // Material 0's breaking index is now 250, and row 0's percentage falls from 81.8 to 88.5.
        QCOMPARE(*host->session.preferences().limits[0].breakingIndex, 250.0L);
        QCOMPARE(cell(table(), 0, QStringLiteral("% of breaking")),
                 QStringLiteral("88.5")); // (235.197 / 250)^2
    } else {
        // Compared as a whole, so no other material's limits changed either.
        QCOMPARE(host->session.preferences().limits, before); // nothing changed
    }
}

// The moduli are taken with the limits; a material left empty has none, and
// its strings no stiffness.
void TestWorkbench::youngsModulusInTheLimits()
{
    // youngs1 and youngsSlope1 open on Nylon's defaults, 4.5 and 39. Materials 0 and 4 get new
    // values, and material 3 is emptied.
    host->fake.modalScripts.push_back([](QDialog &d) {
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("youngs1"))->text(),
                 QStringLiteral("4.5"));
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("youngsSlope1"))->text(),
                 QStringLiteral("39"));
        d.findChild<QLineEdit *>(QStringLiteral("youngs0"))->setText(QStringLiteral("5.5"));
        d.findChild<QLineEdit *>(QStringLiteral("youngs4"))->setText(QStringLiteral("3.25"));
        d.findChild<QLineEdit *>(QStringLiteral("youngsSlope4"))->setText(QStringLiteral("12.5"));
        d.findChild<QLineEdit *>(QStringLiteral("youngs3"))->clear();
        d.findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
    });
    find<QPushButton>("MaterialLimitsButton")->click();
    const Elasticities &e = host->session.preferences().elasticities;
    QCOMPARE(*e[0].baseGPa, 5.5L);
    // An emptied field leaves the material without a modulus: no value, not 0.
    QVERIFY(!e[3].baseGPa);
    QCOMPARE(*e[4].baseGPa, 3.25L);
    QCOMPARE(e[4].slope, 12.5L);
    // Material 1 was not edited and must still equal the default.
    QCOMPARE(e[1], defaultElasticities()[1]);
}

void TestWorkbench::metalsAndWire_data()
{
    QTest::addColumn<QString>("density");
    QTest::addColumn<QString>("wires");
    QTest::addColumn<QString>("message");
    QTest::newRow("taken") << "19300"
                           << "0.12 0.14 0.18"
                           << "";
    QTest::newRow("metal of no density") << ""
                                         << "0.12"
                                         << "Density of gold (kg/m³): enter a number above 0.";
    // 1e30 is above the 30000 kg/m³ the message names as the highest density taken.
    QTest::newRow("metal denser than any") << "1e30"
                                           << "0.12"
                                           << "Density of gold (kg/m³): enter a number above 0 "
                                              "and at most 30000.";
    QTest::newRow("wire list of words")
        << "19300"
        << "thin"
        << "Wire list: enter diameters above 0 in mm, separated by blanks.";
}

// A metal added to the table, the wire in stock as a list, a duller warning.
void TestWorkbench::metalsAndWire()
{
    QFETCH(QString, density);
    QFETCH(QString, wires);
    QFETCH(QString, message);
    const Preferences before = host->session.preferences();
    // Adds gold as a new last row in the metals table, switches the wire list on and sets the
    // dull-string warnings to 40 and 95.
    host->fake.modalScripts.push_back([&](QDialog &d) {
        QCOMPARE(d.objectName(), QStringLiteral("MetalsAndWire"));
        auto *metals = d.findChild<QTableWidget *>(QStringLiteral("metalsTable"));
        QCOMPARE(metals->item(0, 0)->text(), QStringLiteral("copper"));
        d.findChild<QPushButton *>(QStringLiteral("AddMetal"))->click();
        const int row = metals->rowCount() - 1;
        metals->item(row, 0)->setText(QStringLiteral("gold"));
        metals->item(row, 1)->setText(density);
        d.findChild<QCheckBox *>(QStringLiteral("wireUseList"))->setChecked(true);
        d.findChild<QLineEdit *>(QStringLiteral("wireList"))->setText(wires);
        d.findChild<QLineEdit *>(QStringLiteral("dullCents"))->setText(QStringLiteral("40"));
        d.findChild<QLineEdit *>(QStringLiteral("octaveBelow"))->setText(QStringLiteral("95"));
        d.findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
        if (!message.isEmpty()) {
            QCOMPARE(host->fake.takeBoxTexts(), QStringList{message});
            QVERIFY(!d.result());
        }
    });
    // The Metals and Wire dialog opens from this action; the script queued above drives it.
    window->findChild<QAction *>(QStringLiteral("MetalsAndWire1"))->trigger();
    const Preferences &after = host->session.preferences();
    // A refusal leaves metals and bass warnings exactly as before.
    if (!message.isEmpty()) {
        QCOMPARE(after.metals, before.metals);
        QCOMPARE(after.bassWarnings, before.bassWarnings);
        return;
    }
    // Gold is appended after the default metals, and the wire list is kept in the order typed.
    QCOMPARE(after.metals.back(), (Metal{QStringLiteral("gold"), 19300.0L}));
    QCOMPARE(after.metals.size(), defaultMetals().size() + 1);
    QCOMPARE(after.wireCatalogue.gauges(), (std::vector<long double>{0.12L, 0.14L, 0.18L}));
    QCOMPARE(after.bassWarnings.dullCents, 40.0L);
    QCOMPARE(after.bassWarnings.octaveBelow, 95.0L);
}

using DialogEdit = std::function<void(QTableWidget &)>;

void TestWorkbench::nutGroupsDialog_data()
{
    // The six-course lute's courses are all on the list's 60 cm: the dialog
    // opens with the fingerboard at 600.0 mm holding 1-6 and the diapasons
    // at 1000.0 mm holding none.
    QTest::addColumn<DialogEdit>("edit");
    QTest::addColumn<QString>("message"); // empty: taken
    QTest::addColumn<QString>("lengths"); // the line above the table then
    // A DialogEdit that writes text into one cell of the nut group table; rows are 0 for the
    // fingerboard and 1 for the diapasons, columns name, length in mm and courses.
    const auto set = [](int row, int column, const char *text) {
        return DialogEdit(
            [=](QTableWidget &t) { t.item(row, column)->setText(QString::fromUtf8(text)); });
    };
    QTest::newRow("shorter fingerboard") << set(0, 1, "585") << ""
                                         << "Courses 1–6 at 58.5 cm (list: 60 cm)";
    QTest::newRow("bass rider added")
        << DialogEdit([](QTableWidget &t) {
               t.item(0, 2)->setText(QStringLiteral("1 - 4"));
               t.window()->findChild<QPushButton *>(QStringLiteral("AddNutGroup"))->click();
               QCOMPARE(t.item(2, 1)->text(),
                        QStringLiteral("600.0")); // the fingerboard's to start
               t.item(2, 0)->setText(QStringLiteral("Bass rider"));
               // Lengths are entered in mm and shown in cm to a hundredth: 660.55 mm is shown
               // below as 66.06 cm.
               t.item(2, 1)->setText(QStringLiteral("660.55")); // to a tenth
               t.item(2, 2)->setText(QStringLiteral("5,6"));
           })
        << ""
        << "Courses 1–4 at 60.0 cm; 5–6 at 66.06 cm (list: 60 cm) on Bass rider";
    QTest::newRow("length 0") << set(0, 1, "0")
                              << "Length of Fingerboard (mm): enter a number above 0 and at "
                                 "most 3000."
                              << "";
    // 3000.05 lies just above the 3000 mm the message names as the greatest length.
    QTest::newRow("length over 3000 mm")
        << set(1, 1, "3000.05")
        << "Length of Diapasons (mm): enter a number above 0 and at most 3000."
        << "";
    QTest::newRow("length in words")
        << set(0, 1, "long")
        << "Length of Fingerboard (mm): enter a number above 0 and at most 3000."
        << "";
    QTest::newRow("course in two groups")
        << set(1, 2, "6") << "Courses of Diapasons: course 6 is in Fingerboard too."
        << "";
    // Leaving a course in no group is refused just as putting one in two groups is.
    QTest::newRow("course in none") << set(0, 2, "1-5") << "Courses: course 6 is in no nut group."
                                    << "";
    QTest::newRow("courses in words")
        << set(0, 2, "all")
        << "Courses of Fingerboard: enter courses from 1 to 14, as 1-11 or 12, 13."
        << "";
    QTest::newRow("no name") << set(1, 0, "") << "Name of nut group 2: enter a name."
                             << "";
}

// The nut groups typed in the dialog: taken as one step of the undo and said
// above the table, or refused naming the field with the dialog still open.
void TestWorkbench::nutGroupsDialog()
{
    QFETCH(DialogEdit, edit);
    QFETCH(QString, message);
    QFETCH(QString, lengths);
    host->fake.modalScripts.push_back([&](QDialog &d) {
        QCOMPARE(d.objectName(), QStringLiteral("NutGroups"));
        auto *table = d.findChild<QTableWidget *>(QStringLiteral("nutGroupTable"));
        // Two groups to start, as the data comment describes; each row's edit then changes them.
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE((QStringList{table->item(0, 0)->text(), table->item(0, 1)->text(),
                              table->item(0, 2)->text(), table->item(1, 0)->text(),
                              table->item(1, 1)->text(), table->item(1, 2)->text()}),
                 (QStringList{"Fingerboard", "600.0", "1-6", "Diapasons", "1000.0", ""}));
        // Runs the row's change; a failed QCOMPARE inside it, as in the bass rider row, only
        // leaves that lambda.
        edit(*table);
        d.findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
        if (!message.isEmpty()) {
            QCOMPARE(host->fake.takeBoxTexts(), QStringList{message});
            // A refusal keeps the dialog open and unaccepted so the user can correct the field.
            QVERIFY(d.isVisible());
            QVERIFY(!d.result());
        }
    });
    window->findChild<QAction *>(QStringLiteral("NutGroups"))->trigger();
    auto *line = find<QLabel>("nutLengths");
    if (!message.isEmpty()) {
        // Nothing is taken: no nut groups, no undo step, and the line above the table stays
        // hidden.
        QVERIFY(host->session.choices().nutGroups.empty());
        QCOMPARE(window->undoStack().count(), 0);
        QVERIFY(line->isHidden());
        return;
    }
    QCOMPARE(line->text(), lengths);
    QVERIFY(line->isVisible());
    // The length column follows the groups: course 1 shows 58.5 only when the fingerboard was
    // shortened.
    QCOMPARE(cell(table(), 0, QStringLiteral("Length (cm)")),
             lengths.contains(QStringLiteral("58.5")) ? QStringLiteral("58.5")
                                                      : QStringLiteral("60.0"));
    QCOMPARE(window->undoStack().count(), 1);
    // The whole dialog is a single undo step named "Nut Groups".
    QCOMPARE(window->undoStack().undoText(), QStringLiteral("Nut Groups"));
    const Choices chosen = host->session.choices();
    // Undo empties the groups and hides the line; redo brings back the same choices and text.
    window->findChild<QAction *>(QStringLiteral("UndoAnalysis"))->trigger();
    QVERIFY(host->session.choices().nutGroups.empty());
    QVERIFY(line->isHidden());
    QCOMPARE(cell(table(), 0, QStringLiteral("Length (cm)")), QStringLiteral("60.0"));
    window->findChild<QAction *>(QStringLiteral("RedoAnalysis"))->trigger();
    QCOMPARE(host->session.choices(), chosen);
    QCOMPARE(line->text(), lengths);
}

// Add while there is room, Remove for any group but the fingerboard's, and
// the list's groups again.
void TestWorkbench::nutGroupButtons()
{
    host->fake.modalScripts.push_back([](QDialog &d) {
        auto *table = d.findChild<QTableWidget *>(QStringLiteral("nutGroupTable"));
        auto *add = d.findChild<QPushButton *>(QStringLiteral("AddNutGroup"));
        auto *remove = d.findChild<QPushButton *>(QStringLiteral("RemoveNutGroup"));
        // The fingerboard row is current at first and cannot be removed, so Remove starts
        // disabled.
        QCOMPARE(table->currentRow(), 0);
        QVERIFY(!remove->isEnabled());
        add->click();
        // Two groups added to the two the list gives makes four, the most the dialog offers: Add
        // turns off.
        add->click();
        QCOMPARE(table->rowCount(), 4);
        QVERIFY(!add->isEnabled());
        QVERIFY(remove->isEnabled()); // on the group just added
        // The diapasons row is removed, so row 1 then holds the first group added, whose name is
        // still empty.
        table->setCurrentCell(1, 0);
        remove->click();
        QCOMPARE(table->rowCount(), 3);
        QVERIFY(add->isEnabled());
        QCOMPARE(table->item(1, 0)->text(), QString()); // the diapasons went
        table->item(0, 1)->setText(QStringLiteral("612.3"));
        // NutGroupsAsList throws away every edit, including the fingerboard length of 612.3, and
        // goes back to the list's two groups.
        d.findChild<QPushButton *>(QStringLiteral("NutGroupsAsList"))->click();
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("600.0"));
        // As the list has them: nothing to take.
        d.findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
    });
    window->findChild<QAction *>(QStringLiteral("NutGroups"))->trigger();
    // OK on groups equal to the list's takes nothing and pushes no undo step.
    QVERIFY(host->session.choices().nutGroups.empty());
    QCOMPARE(window->undoStack().count(), 0);
}

// A wound bass on course 6: marked in the chart, its status its core's; the
// bass figures shown on the checkbox; a dull plain string warns in yellow.
void TestWorkbench::bassStringsShown()
{
    auto *figures = find<QCheckBox>("bassFigures");
    // The bass figures start off and the Construction column is hidden.
    QVERIFY(!figures->isChecked());
    QCOMPARE(column(table(), QStringLiteral("Construction")), -1);
    // The legend says what the marks are while there are any.
    QVERIFY(!find<TensionChart>("tensionChart")->constructedMarker()->isVisible());
    StringDesign wound;
    wound.kind = StringKind::Wound;
    wound.coreMaterial = 1;
    wound.coreDiameter = 0.40L;
    wound.layers.push_back({QStringLiteral("copper"), 8960.0L, WireShape::Round, 0.15L, {}});
    // Setting a design on course 6's fundamental switches the bass figures on by itself.
    host->session.setDesign(6, false, wound);
    QVERIFY(figures->isChecked());
    auto *chart = find<TensionChart>("tensionChart");
    // The constructed course's label carries w for wound, and its fundamental bar is marked by
    // selection.
    QCOMPARE(chart->courses(), (QStringList{"1", "2", "3", "4", "5", "6w"}));
    QVERIFY(chart->constructedMarker()->isVisible());
    QCOMPARE(chart->constructedMarker()->label(), QStringLiteral("w wound, l loaded (darker)"));
    QCOMPARE(chart->fundamentals()->selectedBars(), QList<int>{5});
    QVERIFY(chart->octaves()->selectedBars().isEmpty());
    const int last = table()->rowCount() - 2; // course 6, then its octave string
    QCOMPARE(cell(table(), last, QStringLiteral("Construction")),
             QStringLiteral("wound: copper 0.15 on Nylon 0.40"));
    // A wound string's status is its core's.
    QCOMPARE(cell(table(), last, QStringLiteral("Status")), QStringLiteral("core safe"));
    // Turning the figures off by hand is kept as a choice and hides the column again.
    figures->click();
    QVERIFY(!host->session.choices().bassFigures);
    QCOMPARE(column(table(), QStringLiteral("Construction")), -1);

    // Gut G as thick as 1.36 mm at 60 cm is dull: a yellow status.
    host->session.setDesign(6, false, StringDesign{});
    host->records[5].fundTen = Real6(28.0L);
    host->changed();
    const int status = column(table(), QStringLiteral("Status"));
    QCOMPARE(table()->item(last, status)->text(), QStringLiteral("safe, dull"));
    // Dull plain strings are filled yellow, while safe ones such as row 0 are green.
    QCOMPARE(table()->item(last, status)->background().color(), QColor(255, 240, 140));
    QCOMPARE(table()->item(0, status)->background().color(), QColor(200, 235, 200));
}

// Course 6's G wound from the Strings menu, from its plain figures: the
// wire solved to the same tension is the same weight; then plain again from
// a double-click on its construction.
void TestWorkbench::designStringFromTheTable()
{
    const int row = table()->rowCount() - 2; // course 6's fundamental
    // The plain string's tension, kept for comparison after winding and after going back to plain.
    const long double plainTension = host->session.rows()[std::size_t(row)].tension;
    host->fake.modalScripts.push_back([&](QDialog &d) {
        QCOMPARE(d.objectName(), QStringLiteral("StringDesign"));
        QVERIFY(d.windowTitle().contains(QStringLiteral("Course 6, G")));
        auto *kind = d.findChild<QComboBox *>(QStringLiteral("kindChoice"));
        kind->setFocus();
        // From plain, one step down in the kind list is wound.
        QTest::keyClick(kind, Qt::Key_Down); // wound
        d.findChild<QPushButton *>(QStringLiteral("SolveWire"))->click();
        // Return accepts the dialog with the wire just solved.
        QTest::keyClick(&d, Qt::Key_Return);
    });
    table()->setCurrentCell(row, 0);
    window->findChild<QAction *>(QStringLiteral("DesignString"))->trigger();
    QCOMPARE(host->session.design(6, false).kind, StringKind::Wound);
    const StringFigures &wound = host->session.rows()[std::size_t(row)];
    // The stocked wire comes within a few per cent of the plain string's tension.
    QVERIFY(std::fabs(wound.tension / plainTension - 1.0L) < 0.08L);
    QVERIFY(cell(table(), row, QStringLiteral("Construction")).startsWith("wound: copper"));
    QCOMPARE(window->undoStack().undoText(), QStringLiteral("String Design"));

    host->fake.modalScripts.push_back([](QDialog &d) {
        auto *kind = d.findChild<QComboBox *>(QStringLiteral("kindChoice"));
        QCOMPARE(kind->currentText(), QStringLiteral("wound"));
        kind->setCurrentIndex(0); // plain
        QTest::keyClick(&d, Qt::Key_Return);
    });
    const int construction = column(table(), QStringLiteral("Construction"));
    // A double-click on the Construction cell opens the same dialog for that string.
    emit table()->cellDoubleClicked(row, construction);
    QCOMPARE(host->session.design(6, false).kind, StringKind::Plain);
    // Back to plain, the tension is exactly the first one, not approximately.
    QCOMPARE(host->session.rows()[std::size_t(row)].tension, plainTension);

    // Without a row chosen, the action says what to do.
    table()->setCurrentCell(-1, -1);
    window->findChild<QAction *>(QStringLiteral("DesignString"))->trigger();
    QCOMPARE(host->fake.takeBoxTexts(), QStringList{"Choose a string in the table first."});
}

// The wire solve's hand case from the analysis, its gauges chosen "next
// thinner": G on 60 cm at 28 N typed (28.5423 N), a 0.40 mm nylon core with
// copper: the exact wire 0.155871 mm, the stocked 0.15 mm; from an
// imported list of wires, the next thinner it has.
void TestWorkbench::solveWireWithTheThinnerRule_data()
{
    QTest::addColumn<QByteArray>("catalogue"); // imported first, unless empty
    QTest::addColumn<QString>("wire");
    QTest::newRow("the wire list") << QByteArray() << "0.15";
    // Next thinner than the exact 0.155871 mm among 0.12, 0.14 and 0.16 is 0.14; the default wire
    // list gives 0.15.
    QTest::newRow("an imported catalogue's wires") << QByteArray("code,kind,material,diameter_mm\n"
                                                                 "C12,wound,copper,0.12\n"
                                                                 "C14,wound,copper,0.14\n"
                                                                 "C16,wound,copper,0.16\n")
                                                   << "0.14";
}

void TestWorkbench::solveWireWithTheThinnerRule()
{
    QFETCH(QByteArray, catalogue);
    QFETCH(QString, wire);
    // Imported before the dialog opens, so the solve can draw its wire sizes from the catalogue.
    if (!catalogue.isEmpty()) {
        const QString path = dir.filePath(QStringLiteral("wires.csv"));
        writeAll(path, catalogue);
        host->fake.fileNames.push_back(path);
        window->findChild<QAction *>(QStringLiteral("ImportCatalogue"))->trigger();
    }
    host->records[5].fundTen = Real6(28.0L);
    host->changed();
    choose(find<QComboBox>("snapMode"), 2); // next thinner
    QString solved;
    host->fake.modalScripts.push_back([&](QDialog &d) {
        auto *kind = d.findChild<QComboBox *>(QStringLiteral("kindChoice"));
        kind->setFocus();
        QTest::keyClick(kind, Qt::Key_Down); // wound, on nylon and copper
        auto *core = d.findChild<QLineEdit *>(QStringLiteral("coreDiameter"));
        core->setText(QStringLiteral("0.40"));
        // QLineEdit::setText does not emit textEdited, so it is emitted by hand as typing would.
        emit core->textEdited(core->text());
        d.findChild<QPushButton *>(QStringLiteral("SolveWire"))->click();
        // Read before Return closes the dialog; the layer stored must match it exactly.
        solved = d.findChild<QLineEdit *>(QStringLiteral("wireDiameter"))->text();
        QTest::keyClick(&d, Qt::Key_Return);
    });
    table()->setCurrentCell(table()->rowCount() - 2, 0); // course 6's fundamental
    window->findChild<QAction *>(QStringLiteral("DesignString"))->trigger();
    QCOMPARE(solved, wire);
    const StringDesign d = host->session.design(6, false);
    QCOMPARE(d.kind, StringKind::Wound);
    QCOMPARE(d.coreDiameter, 0.40L);
    QCOMPARE(d.layers.at(0).size, textToNumber(wire));
}

// The lute pinned, then every string on 70 cm at the same tensions: the
// table, the totals, the chart and the note show the reference; undone and
// cleared.
void TestWorkbench::referencePinnedAndCleared()
{
    for (stringOb &r : host->records)
        r.diapFundTen = r.fundTen; // nothing recomputed from the length here
    host->changed();
    // The reference captures the stringing as it stands now, at 60 cm.
    window->findChild<QAction *>(QStringLiteral("PinReference"))->trigger();
    QVERIFY(host->session.reference());
    auto *note = find<QLabel>("referenceNote");
    QVERIFY(note->isVisibleTo(window.get()));
    QVERIFY(note->text().startsWith(QStringLiteral("Compared with the stringing pinned at")));
    // Every string lengthened to 70 cm with tensions unchanged, so only the diameters move.
    for (stringOb &r : host->records)
        r.strLen = 70;
    host->changed();
    for (int row = 0; row < table()->rowCount(); ++row) {
        // At equal tension and pitch the diameter goes with 1 / length: 60 / 70 ≈ 0.857, a change
        // of −14.29 %.
        QCOMPARE(cell(table(), row, QStringLiteral("Tension change (%)")), QStringLiteral("0.00"));
        QCOMPARE(cell(table(), row, QStringLiteral("Diameter change (%)")),
                 QStringLiteral("-14.29"));
    }
    QVERIFY(find<QLabel>("analysisTotals")->text().contains(QStringLiteral("Reference load")));
    auto *chart = find<TensionChart>("tensionChart");
    // One reference value per course, six for the lute, each equal to its fundamental since the
    // tensions did not change.
    QCOMPARE(chart->references()->count(), 6);
    QCOMPARE(chart->references()->at(0), chart->fundamentals()->at(0));
    QCOMPARE(window->undoStack().undoText(), QStringLiteral("Reference"));
    // Pinning was one undo step; undoing it drops the reference, its note and its change columns.
    window->findChild<QAction *>(QStringLiteral("UndoAnalysis"))->trigger();
    QVERIFY(!host->session.reference());
    QVERIFY(!note->isVisibleTo(window.get()));
    QCOMPARE(column(table(), QStringLiteral("Diameter change (%)")), -1);
    window->findChild<QAction *>(QStringLiteral("RedoAnalysis"))->trigger();
    QVERIFY(host->session.reference());
    // Clearing after redo removes the reference again; the chart keeps its other series, but its
    // first bar series no longer holds the reference set.
    window->findChild<QAction *>(QStringLiteral("ClearReference"))->trigger();
    QVERIFY(!host->session.reference());
    QVERIFY(!chart->chart()->series().isEmpty());
    QVERIFY(!static_cast<QBarSeries *>(chart->chart()->series().first())
                 ->barSets()
                 .contains(chart->references()));
}

void TestWorkbench::referenceFromASetFile_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: the lute's own set
    QTest::addColumn<QString>("message");
    QTest::newRow("a set") << QByteArray() << QString();
    // "-" means no file is written, so the chosen path does not exist.
    QTest::newRow("missing") << QByteArray("-") << "The reference file other.set was not found.";
    QTest::newRow("not a set") << QByteArray("not a set")
                               << "The reference file other.set is not a string set.";
}

// A set file as the reference: read with its materials; one that cannot be
// read is reported once by name and nothing changes.
void TestWorkbench::referenceFromASetFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = dir.filePath(QStringLiteral("other.set"));
    QFile::remove(path);
    // With no bytes, the lute's own records are saved as a set, so tension changes read 0.00 once
    // it is compared.
    if (bytes.isEmpty())
        setfile::saveCurrentSet(path, host->records, {"35", "33", "30", "28", "26", "35", "30"},
                                host->list, QStringLiteral("the other lute"));
    else if (bytes != "-")
        writeAll(path, bytes);
    host->fake.fileNames.push_back(path);
    // The fake platform answers the file dialog with the queued path.
    window->findChild<QAction *>(QStringLiteral("CompareWith"))->trigger();
    if (!message.isEmpty()) {
        QCOMPARE(host->fake.takeBoxTexts(), QStringList{message});
        QVERIFY(!host->session.reference());
        // A refused file pushes no undo step.
        QCOMPARE(window->undoStack().count(), 0);
        return;
    }
    QVERIFY(host->session.reference());
    QCOMPARE(host->session.reference()->path, path);
    QVERIFY(find<QLabel>("referenceNote")
                ->text()
                .startsWith(QStringLiteral("Compared with other.set")));
    QCOMPARE(cell(table(), 0, QStringLiteral("Tension change (%)")), QStringLiteral("0.00"));
    // The file changed since: said so when the window is next activated.
    writeAll(path, QByteArray("changed"));
    // Called directly in place of activating the window; the note then says the file changed.
    host->session.checkReferenceFile();
    QVERIFY(find<QLabel>("referenceNote")->text().contains(QStringLiteral("changed")));
}

void TestWorkbench::undoAndRedo_data()
{
    QTest::addColumn<WindowChange>("change");
    QTest::addColumn<QString>("step");
    // Each row gives a change made through the window's controls and the step name its undo action
    // must carry.
    QTest::newRow("a'") << WindowChange([](Workbench &w) {
        child<QSpinBox>(w, "workAhz")->setValue(415);
    }) << "a'";
    QTest::newRow("re-pitching") << WindowChange([](Workbench &w) {
        choose(child<QComboBox>(w, "repitchMode"), 1);
    }) << "Re-pitching";
    QTest::newRow("profile") << WindowChange([](Workbench &w) {
        choose(child<QComboBox>(w, "profileMode"), 2);
    }) << "Profile";
    QTest::newRow("profile tension") << WindowChange([](Workbench &w) {
        choose(child<QComboBox>(w, "profileMode"), 1);
        auto *field = child<QLineEdit>(w, "equalStopped");
        field->setText(QStringLiteral("41.5"));
        emit field->editingFinished();
    }) << "Profile Tension";
    QTest::newRow("units") << WindowChange([](Workbench &w) {
        choose(child<QComboBox>(w, "tensionUnit"), 2);
    }) << "Units";
    QTest::newRow("gauges") << WindowChange([](Workbench &w) {
        choose(child<QComboBox>(w, "snapMode"), 1);
    }) << "Gauges";
    QTest::newRow("same string in")
        << WindowChange([](Workbench &w) { choose(child<QComboBox>(w, "equivMaterial"), 3); })
        << "Same String In";
    QTest::newRow("strings") << WindowChange([](Workbench &w) {
        child<QSpinBox>(w, "strings2")->setValue(1);
    }) << "Strings";
    QTest::newRow("bass figures") << WindowChange([](Workbench &w) {
        child<QCheckBox>(w, "bassFigures")->click();
    }) << "Bass Figures";
}

// Every choice made in the window is a step: undone, the session and the
// controls are as before; redone, as after.
void TestWorkbench::undoAndRedo()
{
    QFETCH(WindowChange, change);
    QFETCH(QString, step);
    QUndoStack &stack = window->undoStack();
    // The profile tension's row chooses its profile first: a step of its own.
    const bool twoSteps = step == QLatin1String("Profile Tension");
    const Choices before = host->session.choices();
    const QStringList shownBefore = host->session.table().headers;
    // The text of row 0's last column, which must come back after undo along with the headers.
    const QString firstCell = table()->item(0, table()->columnCount() - 1)->text();
    change(*window);
    const Choices after = host->session.choices();
    QVERIFY(after != before);
    QCOMPARE(stack.count(), twoSteps ? 2 : 1);
    auto *undo = window->findChild<QAction *>(QStringLiteral("UndoAnalysis"));
    auto *redo = window->findChild<QAction *>(QStringLiteral("RedoAnalysis"));
    // The undo action's text is "&Undo " followed by the step's name.
    QCOMPARE(undo->text(), QStringLiteral("&Undo ") + step);
    undo->trigger();
    if (twoSteps)
        undo->trigger();
    QCOMPARE(host->session.choices(), before);
    QCOMPARE(host->session.table().headers, shownBefore);
    QCOMPARE(table()->item(0, table()->columnCount() - 1)->text(), firstCell);
    // After undo, a' is back to 440 and the tension unit to newtons, whichever row ran.
    QCOMPARE(find<QSpinBox>("workAhz")->value(), 440);
    QCOMPARE(find<QComboBox>("tensionUnit")->currentIndex(), 0);
    QCOMPARE(find<QCheckBox>("bassFigures")->isChecked(), before.bassFigures);
    // The profile tension row pushed Profile first and then Profile Tension; after two undos the
    // next redo is the Profile step.
    QCOMPARE(redo->text(), QStringLiteral("&Redo ") + (twoSteps ? "Profile" : step));
    redo->trigger();
    if (twoSteps)
        redo->trigger();
    QCOMPARE(host->session.choices(), after);
    // Undoing and redoing must push nothing new onto the stack.
    QCOMPARE(stack.count(), twoSteps ? 2 : 1); // nothing new pushed by undoing
}

void TestWorkbench::aRunOfPitchStepsIsOneStep_data()
{
    QTest::addColumn<int>("upsBefore"); // arrow steps before the field is left
    QTest::addColumn<int>("upsAfter");  // and after
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("undone"); // a' after one Undo
    // Up arrows in one stretch make one step; leaving the field between them makes two, and
    // undoing the last of those returns 443; up then down gives no step.
    QTest::newRow("five arrow steps") << 5 << 0 << 1 << 440;
    QTest::newRow("left between") << 3 << 2 << 2 << 443;
    QTest::newRow("back where it began") << 0 << 0 << 0 << 440;
}

// The a' stepped in one go is one step, as a length is in the list.
void TestWorkbench::aRunOfPitchStepsIsOneStep()
{
    QFETCH(int, upsBefore);
    QFETCH(int, upsAfter);
    auto *ahz = find<QSpinBox>("workAhz");
    QCOMPARE(ahz->value(), 440);
    for (int i = 0; i < upsBefore; ++i)
        QTest::keyClick(ahz, Qt::Key_Up);
    // editingFinished stands for leaving the field, which closes the current run of steps.
    if (upsAfter > 0)
        emit ahz->editingFinished(); // the field left
    for (int i = 0; i < upsAfter; ++i)
        QTest::keyClick(ahz, Qt::Key_Up);
    // Up then down in the same run ends where it began, so no step is kept.
    if (upsBefore + upsAfter == 0) {
        // Up and down again in one go: no step.
        QTest::keyClick(ahz, Qt::Key_Up);
        QTest::keyClick(ahz, Qt::Key_Down);
    }
    // Each arrow press moves a' by 1 Hz, and the session analyses at that value at once.
    QCOMPARE(host->session.analysedAt(), 440 + upsBefore + upsAfter);
    QTEST(window->undoStack().count(), "steps");
    if (window->undoStack().count() == 0)
        return;
    QCOMPARE(window->undoStack().undoText(), QStringLiteral("a'"));
    window->findChild<QAction *>(QStringLiteral("UndoAnalysis"))->trigger();
    QTEST(host->session.analysedAt(), "undone");
    QTEST(ahz->value(), "undone");
}

// The choices that come with an opened set are no step of the user's.
void TestWorkbench::undoStartsAfreshWithAnOpenedSet()
{
    choose(find<QComboBox>("profileMode"), 2);
    QCOMPARE(window->undoStack().count(), 1);
    // An opened set (saved false), reported as start-up does, clears the undo stack and disables
    // Undo.
    host->setFile(dir.filePath(QStringLiteral("other.set")), false);
    QCOMPARE(window->undoStack().count(), 0);
    QVERIFY(!window->findChild<QAction *>(QStringLiteral("UndoAnalysis"))->isEnabled());
    // A design made after it is one step, the bass figures shown with it.
    StringDesign weighed;
    weighed.kind = StringKind::Weighed;
    weighed.pieceMass = 3.0L;
    weighed.pieceLength = 120.0L;
    // A design set after opening is a new step, and it also switches the bass figures on.
    host->session.setDesign(6, false, weighed);
    QCOMPARE(window->undoStack().count(), 1);
    QCOMPARE(window->undoStack().undoText(), QStringLiteral("String Design"));
    // Undoing that one step clears the design and turns the bass figures off again.
    window->undoStack().undo();
    QVERIFY(host->session.choices().designs.empty());
    QVERIFY(!host->session.choices().bassFigures);
}

// Ctrl+Z goes to the dialog while one is open, never to the window below.
void TestWorkbench::noUndoUnderADialog()
{
    choose(find<QComboBox>("profileMode"), 2);
    const Choices chosen = host->session.choices();
    host->fake.modalScripts.push_back([&](QDialog &d) {
        // Ctrl+Z to the dialog and then to the window below while the dialog is modal; neither may
        // change the choices.
        QTest::keyClick(&d, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(host->session.choices(), chosen);
        // Rejected, so the limits dialog changes nothing either.
        d.reject();
    });
    find<QPushButton>("MaterialLimitsButton")->click();
    QCOMPARE(host->session.choices(), chosen);
    QCOMPARE(window->undoStack().count(), 1);
}

void TestWorkbench::pitchFieldRefusesOutOfRange()
{
    auto *ahz = find<QSpinBox>("workAhz");
    // The spin box's own line editor, so typing and Return reach it as they would from the
    // keyboard.
    auto *edit = ahz->findChild<QLineEdit *>();
    ahz->setFocus();
    edit->selectAll();
    // Replaces the selected "440" with 25, below the lowest a' of 300 the message gives.
    QTest::keyClicks(edit, QStringLiteral("25"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(host->fake.takeBoxTexts(),
             QStringList{"a' (Hz): enter a whole number from 300 to 600."});
    // The field goes back to 440, and no retuning columns appear.
    QCOMPARE(ahz->value(), 440);
    QCOMPARE(column(table(), QStringLiteral("Change (%)")), -1); // not retuned
}

void TestWorkbench::exportCsv()
{
    const QString path = dir.filePath(QStringLiteral("lute.csv"));
    exportTo("ExportCsv", path);
    const QList<QByteArray> lines = readAll(path).split('\n');
    // The description holds a comma and quotes, so it is enclosed in quotes with inner quotes
    // doubled; lines end in CRLF, so each split line keeps a trailing \r.
    QCOMPARE(lines.at(0), QByteArray("Description,\"6 course lute, \"\"Venere\"\"\"\r"));
    QCOMPARE(lines.at(1), QByteArray("Pitch standard a' (Hz),440\r"));
    QCOMPARE(lines.at(4), QByteArray("Gauges,nearest\r"));
    QVERIFY(lines.at(5).startsWith("Tensions,physical; "));
    QCOMPARE(lines.at(6), QByteArray("\r"));
    QVERIFY(lines.at(7).startsWith("Course,String,Strings,Note,Frequency (Hz)"));
    QVERIFY(lines.at(8).startsWith("1,fund.,1,g',392.00,60.0,Gut / gut equiv,"));
    // Row 1's working index and percentage of breaking, as the table shows them.
    QVERIFY(lines.at(8).contains(",235.2,81.8,1.74,safe,0.38,"));
    // The order in cells a spreadsheet can total: one line per string, in
    // course order, its gauge and count each in a cell of its own.
    const qsizetype order = lines.indexOf("Order list\r");
    QVERIFY(order > 8);
    QCOMPARE(lines.at(order - 1), QByteArray("\r"));
    QCOMPARE(lines.at(order + 1),
             QByteArray("Course,String,Note,Length (cm),Buy,Gauge (mm),Tension (N),Count,Code\r"));
    int strings = 0;
    qsizetype i = order + 2;
    for (; !lines.at(i).startsWith("Total,"); ++i) {
        // chopped(1) drops the \r before splitting, so the last cell, the code, may be empty.
        const QList<QByteArray> cells = lines.at(i).chopped(1).split(',');
        QCOMPARE(cells.size(), 9);
        QCOMPARE(cells.at(4), QByteArray("Gut / gut equiv"));
        // Gauges always with two decimals; tensions with one.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]\\.[0-9]{2}$"))
                     .match(QString::fromLatin1(cells.at(5)))
                     .hasMatch(),
                 cells.at(5).constData());
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]$"))
                     .match(QString::fromLatin1(cells.at(6)))
                     .hasMatch(),
                 cells.at(6).constData());
        strings += cells.at(7).toInt();
    }
    // Nine lines, one per row; the counts add up to 11 strings, as in the totals.
    QCOMPARE(i, order + 2 + 9); // six courses, three with an octave string
    QVERIFY(lines.at(order + 2).startsWith("1,fund.,g',60.0,Gut / gut equiv,0.38,"));
    QCOMPARE(strings, 11);
    // The Total row carries the count of string lines and the sum of counts.
    QCOMPARE(lines.at(i), QByteArray("Total,,,,9 strings,,,11,\r"));
    QVERIFY(readAll(path).contains("\r\nTotal load (N),"));
    QCOMPARE(host->fake.fileDialogs.last().defaultExtension, QStringLiteral("csv"));
    // The dialog starts in the host's documents folder.
    QCOMPARE(host->fake.fileDialogs.last().directory, dir.path());
    // Replacing it asks first.
    host->fake.answers.push_back(Platform::Answer::No);
    exportTo("ExportCsv", path);
    QCOMPARE(host->fake.takeBoxTexts(), QStringList{"Filename already in use. Overwrite?"});
}

void TestWorkbench::exportPdf()
{
    const QString path = dir.filePath(QStringLiteral("lute.pdf"));
    exportTo("ExportPdf", path);
    QVERIFY(readAll(path).startsWith("%PDF"));
    QProcess text;
    // -layout keeps columns apart, so the numbers are found as separate words.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(20000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    for (const char *expected : {"Mirravo32 String Analysis", "6 course lute", "235.2", "81.8",
                                 "Gut / gut equiv", "Total load on the bridge", "% of breaking"})
        QVERIFY2(page.contains(QLatin1String(expected)), expected);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    QVERIFY(info.waitForFinished(20000));
    // The lute's analysis fits on one page.
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                .contains(QRegularExpression(QStringLiteral("Pages: +1\\n"))));
}

// A theorbo at another a': the table is wider than an upright page and
// longer than a turned one. Every page is numbered, every page with strings
// on it has the table's header row, every string is there, and the order
// list follows line by line to its total.
void TestWorkbench::exportPdfOfATheorbo()
{
    host->theorbo();
    host->changed();
    // Retuning adds columns, making the table too wide for an upright page.
    find<QSpinBox>("workAhz")->setValue(415);
    host->session.setProfileMode(ProfileMode::Equal);
    const QString path = dir.filePath(QStringLiteral("theorbo.pdf"));
    exportTo("ExportPdf", path);

    const QString info = poppler(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch count =
        QRegularExpression(QStringLiteral("Pages: +(\\d+)\\n")).match(info);
    QVERIFY2(count.hasMatch(), qPrintable(info));
    const int pages = count.captured(1).toInt();
    QVERIFY(pages >= 2);
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+) pts \\(A4\\)"))
            .match(info);
    // Width greater than height: the A4 page is turned.
    QVERIFY2(size.hasMatch() && size.captured(1).toDouble() > size.captured(2).toDouble(),
             qPrintable(info)); // turned

    // A line that starts with a course number and then fund. or oct. counts as a string line.
    static const QRegularExpression stringLine(QStringLiteral("^ *\\d+ +(fund\\.|oct\\.) "));
    int stringLines = 0;
    QStringList lines;
    for (int n = 1; n <= pages; ++n) {
        const QString number = QString::number(n);
        const QString page = poppler(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-layout"), QStringLiteral("-f"), number,
                                      QStringLiteral("-l"), number, path, QStringLiteral("-")});
        QVERIFY2(page.contains(QStringLiteral("Page %1 of %2").arg(n).arg(pages)),
                 qPrintable(page));
        bool headed = false;
        for (const QString &line : page.split(QLatin1Char('\n'))) {
            // headed starts false on every page, so a string line before that page's Course header
            // fails.
            headed = headed || line.trimmed().startsWith(QStringLiteral("Course"));
            if (stringLine.match(line).hasMatch()) {
                QVERIFY2(headed, qPrintable(QStringLiteral("page %1: ").arg(n) + line));
                ++stringLines;
            }
            lines << line;
        }
    }
    QVERIFY(stringLines > 0);
    // The count of string lines must be a whole multiple of 25, the theorbo's rows, so no single
    // string is lost or repeated across pages.
    QCOMPARE(stringLines % 25, 0);
    // Searchable as written: no "fi" ligature in "profile".
    QVERIFY(lines.indexOf(QRegularExpression(QStringLiteral("^Tension profile: +equal$"))) >= 0);

    // The expected order list comes from the session itself; its last row is the total, with the
    // string count.
    const std::vector<QStringList> order = host->session.orderTexts(false);
    QCOMPARE(order.back().at(OrderCourse), QStringLiteral("Total"));
    QCOMPARE(order.back().at(OrderCount), QString::number(host->session.totals().strings));
    qsizetype at = lines.indexOf(QRegularExpression(QStringLiteral("^ *Order list")));
    QVERIFY(at >= 0);
    for (const QStringList &line : order) {
        QStringList cells = line;
        // Empty cells are dropped because the layout text shows no trace of them; the rest are
        // escaped for the pattern.
        cells.removeAll(QString());
        for (QString &c : cells)
            c = QRegularExpression::escape(c);
        // Cells separated by at least one blank and followed by a blank or the line's end, so "1"
        // does not also match "10".
        const QRegularExpression wanted(QStringLiteral("^ *") + cells.join(QStringLiteral(" +")) +
                                        QStringLiteral("( |$)"));
        // Each search starts after the previous match, so the lines must come in the same order.
        at = lines.indexOf(wanted, at + 1);
        QVERIFY2(at >= 0, qPrintable(line.join(QLatin1Char(' '))));
    }
}

void TestWorkbench::failedExportKeepsThePreviousFile()
{
    const QString path = dir.filePath(QStringLiteral("keep.csv"));
    writeAll(path, "previous");
    // Yes to the overwrite question, so the failure comes from the write itself.
    host->fake.answers.push_back(Platform::Answer::Yes);
    {
        DiskFullAfter full(100);
        exportTo("ExportCsv", path);
    }
    QCOMPARE(host->fake.takeBoxTexts(), (QStringList{"Filename already in use. Overwrite?",
                                                     "The file keep.csv could not be written; "
                                                     "nothing was changed."}));
    // The old bytes survive the failed write.
    QCOMPARE(readAll(path), QByteArray("previous"));
}

void TestWorkbench::emptyInstrument()
{
    for (stringOb &r : host->records)
        r.init();
    host->changed();
    QCOMPARE(table()->rowCount(), 0);
    QCOMPARE(find<TensionChart>("tensionChart")->fundamentals()->count(), 0);
    const QString path = dir.filePath(QStringLiteral("empty.csv"));
    exportTo("ExportCsv", path);
    const QList<QByteArray> lines = readAll(path).split('\n');
    // The header line is still written with no rows under it.
    QVERIFY(lines.at(7).startsWith("Course,String"));
    // The blank line before the totals follows the header at once.
    QCOMPARE(lines.at(8), QByteArray("\r")); // then the totals
    QCOMPARE(lines.at(9), QByteArray("Strings,0\r"));
}

// No course with a note: a word on how to start over the table, and its
// button asks the host for the template browser.
void TestWorkbench::emptyInstrumentSaysHowToStart()
{
    auto *note = find<QWidget>("emptyNote");
    QVERIFY(!note->isVisible());
    // A copy of the lute, put back at the end to check that a full instrument hides the note.
    const std::array<stringOb, kCourses> lute = host->records;
    for (stringOb &r : host->records)
        r.init();
    host->changed();
    QVERIFY(note->isVisible());
    // The note covers the table's whole area.
    QCOMPARE(note->geometry(), table()->rect());
    QCOMPARE(find<QLabel>("emptyText")->text(),
             QStringLiteral("Enter notes in the list window, or start from a historical "
                            "instrument."));
    QTest::mouseClick(find<QPushButton>("startFromTemplate"), Qt::LeftButton);
    QCOMPARE(host->templateRequests, 1);
    // A note without a material is a start: the table says the rest.
    host->records[0].pitchIdx = 5;
    host->changed();
    QVERIFY(!note->isVisible());
    // The lute back: the note stays hidden.
    host->records = lute;
    host->changed();
    QVERIFY(!note->isVisible());
}

void TestWorkbench::printsThePage()
{
    window->findChild<QAction *>(QStringLiteral("PrintAnalysis"))->trigger();
    // The fake printer counts pages and keeps an image of the last one.
    QCOMPARE(host->fake.pagesPrinted, 1);
    // Something was drawn on the page: not all white.
    const QImage page = host->fake.lastPage.convertToFormat(QImage::Format_Grayscale8);
    int dark = 0;
    // Every fourth pixel in both directions; a sample darker than 128 of 255 grey counts as drawn.
    for (int y = 0; y < page.height(); y += 4) {
        const uchar *line = page.constScanLine(y);
        for (int x = 0; x < page.width(); x += 4)
            dark += line[x] < 128;
    }
    QVERIFY(dark > 500);
}

// The printed chart draws the reference's outlines as the window's does:
// their dashed line, in the darker blue of the fundamentals, is on the page
// with a reference and nowhere without one.
void TestWorkbench::printedChartShowsTheReference()
{
    const auto outlinePixels = [this] {
        window->findChild<QAction *>(QStringLiteral("PrintAnalysis"))->trigger();
        const QImage page = host->fake.lastPage.convertToFormat(QImage::Format_RGB32);
        // The fundamentals' blue darkened by QColor::darker(160), which divides its brightness by
        // 1.6.
        const QColor outline = QColor(70, 110, 170).darker(160);
        int count = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // A tolerance of 12 on each channel lets anti-aliased pixels count.
                count += std::abs(c.red() - outline.red()) < 12 &&
                         std::abs(c.green() - outline.green()) < 12 &&
                         std::abs(c.blue() - outline.blue()) < 12;
            }
        }
        return count;
    };
    // With no reference there are no outline pixels at all.
    QCOMPARE(outlinePixels(), 0);
    window->findChild<QAction *>(QStringLiteral("PinReference"))->trigger();
    QVERIFY(host->session.reference());
    QVERIFY2(outlinePixels() > 50, "no outline on the printed chart");
}

// The theorbo on the printer: one page after another, turned.
void TestWorkbench::printsEveryPage()
{
    host->theorbo();
    host->changed();
    find<QSpinBox>("workAhz")->setValue(415);
    window->findChild<QAction *>(QStringLiteral("PrintAnalysis"))->trigger();
    QVERIFY(host->fake.pagesPrinted >= 2);
    // The last page is wider than it is high, so it is turned.
    QVERIFY(host->fake.lastPage.width() > host->fake.lastPage.height());
}

void TestWorkbench::customTensions()
{
    auto *profile = find<QComboBox>("profileMode");
    // Index 3 of profileMode is custom, which makes the tension cells editable.
    profile->setCurrentIndex(3); // custom
    emit profile->activated(3);
    // A local column that hides the free function column() and finds the same index.
    const int column = [&] {
        for (int c = 0; c < table()->columnCount(); ++c) {
            if (table()->horizontalHeaderItem(c)->text() == QStringLiteral("Tension (N)"))
                return c;
        }
        return -1;
    }();
    QVERIFY(table()->item(0, column)->flags() & Qt::ItemIsEditable);
    const QString before = cell(table(), 0, QStringLiteral("Diameter (mm)"));
    // Setting the item's text works as typing would: the session takes 40 N for row 0.
    table()->item(0, column)->setText(QStringLiteral("40"));
    QCOMPARE(cell(table(), 0, QStringLiteral("Tension (N)")), QStringLiteral("40.0"));
    stringOb at40 = host->records[0];
    // The list's own units for 40 N, so Diam() gives the diameter the table should show.
    at40.fundTen = Real6(40.0L * kListPerPhysicalTension); // the list's for that string
    QCOMPARE(cell(table(), 0, QStringLiteral("Diameter (mm)")),
             RealToText(at40.Diam(host->list), 2).trimmed());
    QVERIFY(cell(table(), 0, QStringLiteral("Diameter (mm)")) != before);
    // The list's record is untouched and still holds the tension setCourse gave it.
    QCOMPARE(host->records[0].fundTen.toLongDouble(), host->records[0].tension(1, 0)); // list kept

    // Row 4 is course 4's octave string; a word is refused with a message naming that string.
    table()->item(4, column)->setText(QStringLiteral("thick"));
    QCOMPARE(host->fake.takeBoxTexts(),
             QStringList{"Tension of course 4 octave string: enter a number above 0."});
    // After the refusal the cell shows the list's tension again.
    QCOMPARE(cell(table(), 4, QStringLiteral("Tension (N)")),
             RealToText(physical(host->records[3].octTen), 1).trimmed());
}

// In the custom profile a key typed into a cell opens its editor only for a
// tension: every other cell goes on showing the session's text.
void TestWorkbench::onlyTensionCellsTakeTyping()
{
    auto *profile = find<QComboBox>("profileMode");
    profile->setCurrentIndex(3); // custom
    emit profile->activated(3);
    // The window must be active for key events to reach the table's focus.
    QApplication::setActiveWindow(window.get());
    const QStringList row = host->session.table().cells[0];
    const int tension = host->session.table().tensionColumn;
    auto type = [&](int column) {
        table()->setFocus();
        table()->setCurrentCell(0, column);
        // A key typed on a cell that is not a tension must not open an editor.
        QTest::keyClick(table(), Qt::Key_7);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (editor && table()->isAncestorOf(editor))
            QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor's text is taken after its key
    };
    for (int c = 0; c < table()->columnCount(); ++c) {
        // Every other column is typed first; none may change.
        if (c == tension)
            continue;
        type(c);
        QCOMPARE(table()->item(0, c)->text(), row.at(c));
    }
    type(tension);
    // Taken as 7 N, shown with one decimal both in the window and in the session's table.
    QCOMPARE(table()->item(0, tension)->text(), QStringLiteral("7.0"));
    QCOMPARE(host->session.table().cells[0].at(tension), QStringLiteral("7.0"));
}

void TestWorkbench::customTensionsInOtherUnits_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<long double>("newtons"); // as the unit is defined
    // 9.80665 N per kilogram-force and 4.4482216152605 N per pound-force.
    QTest::newRow("kgf") << 1 << "4.2" << 4.2L * 9.80665L;
    QTest::newRow("lbf") << 2 << "3.5" << 3.5L * 4.4482216152605L;
}

// A tension typed in the unit shown is kept in newtons.
void TestWorkbench::customTensionsInOtherUnits()
{
    QFETCH(int, unit);
    QFETCH(QString, typed);
    QFETCH(long double, newtons);
    auto *tension = find<QComboBox>("tensionUnit");
    tension->setCurrentIndex(unit);
    emit tension->activated(unit);
    auto *profile = find<QComboBox>("profileMode");
    profile->setCurrentIndex(3); // custom
    emit profile->activated(3);
    // The header changes with the unit, so the column is found by the unit's name.
    const QString header = QStringLiteral("Tension (%1)").arg(tension->currentText());
    // Row 5 is course 5's fundamental, StringKey{5, false}.
    table()->item(5, column(table(), header))->setText(typed);
    const auto stored = host->session.choices().profile.custom;
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored.begin()->first, (StringKey{5, false}));
    QCOMPARE(stored.begin()->second, newtons);
    // In these units tensions show two decimals, so "4.2" reads "4.20".
    QCOMPARE(cell(table(), 5, header), typed + QStringLiteral("0"));
}

void TestWorkbench::profileFields_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: taken
    QTest::newRow("equal 30") << 1 << "equalStopped"
                              << "30"
                              << "";
    QTest::newRow("equal 0") << 1 << "equalStopped"
                             << "0"
                             << "Stopped (N): enter a number above 0.";
    QTest::newRow("octaves in words") << 1 << "equalOctave"
                                      << "soft"
                                      << "Octaves (N): enter a number above 0.";
    // 100 % is refused; the step must be at least 0 and below 100.
    QTest::newRow("step 100") << 2 << "scaledStep"
                              << "100"
                              << "Less per course (%): enter a number from 0 to below 100.";
    QTest::newRow("negative floor") << 2 << "scaledFloor"
                                    << "-5"
                                    << "Floor (N): enter a number above 0.";
}

void TestWorkbench::profileFields()
{
    QFETCH(int, mode);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    auto *profile = find<QComboBox>("profileMode");
    profile->setCurrentIndex(mode);
    emit profile->activated(mode);
    auto *edit = window->findChild<QLineEdit *>(field);
    // Each profile mode shows only its own fields.
    QVERIFY(edit->isVisibleTo(window.get()));
    // The tensions before the edit, to show that a refusal changes none of them.
    const QStringList before = [&] {
        QStringList t;
        for (int r = 0; r < table()->rowCount(); ++r)
            t << cell(table(), r, QStringLiteral("Tension (N)"));
        return t;
    }();
    const QString kept = edit->text();
    edit->setText(text);
    emit edit->editingFinished();
    if (message.isEmpty()) {
        // Rows 1 and 5 are the fundamentals of courses 2 and 5; equal 30 puts both at 30.0.
        QCOMPARE(cell(table(), 1, QStringLiteral("Tension (N)")), QStringLiteral("30.0"));
        QCOMPARE(cell(table(), 5, QStringLiteral("Tension (N)")), QStringLiteral("30.0"));
        return;
    }
    QCOMPARE(host->fake.takeBoxTexts(), QStringList{message});
    QCOMPARE(edit->text(), kept);
    for (int r = 0; r < table()->rowCount(); ++r)
        QCOMPARE(cell(table(), r, QStringLiteral("Tension (N)")), before.at(r));
}

void TestWorkbench::gaugeCatalogue_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("useList");
    QTest::addColumn<QString>("message"); // empty: taken
    QTest::addColumn<QString>("gauge");   // of course 1's 0.3885 mm, when taken
    // 0.3885 mm lies below the list: its nearest gauge, marked.
    QTest::newRow("a list of two") << "gaugeList0"
                                   << "0.45 0.40" << true << ""
                                   << "0.40 (outside)";
    // A gauge between the hundredths keeps its third decimal.
    QTest::newRow("a list with 0.385") << "gaugeList0"
                                       << "0.38 0.385 0.40" << true << ""
                                       << "0.385";
    // Both the 0 step and the 0.0004 mm start fail the same rule.
    const QString ruleRefused = "Gauges of Gut / gut equiv: enter from, to and step in mm, each "
                                "at least 0.001, with from not above to.";
    QTest::newRow("step 0") << "gaugeStep0"
                            << "0" << false << ruleRefused << "";
    QTest::newRow("from under a micrometre") << "gaugeFrom0"
                                             << "0.0004" << false << ruleRefused << "";
    QTest::newRow("list in words") << "gaugeList0"
                                   << "thin" << true
                                   << "Gauge list of Gut / gut equiv: enter diameters above 0 in "
                                      "mm, separated by blanks."
                                   << "";
}

void TestWorkbench::gaugeCatalogue()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, useList);
    QFETCH(QString, message);
    QFETCH(QString, gauge);
    // By default g', which needs 0.3885 mm, is shown as 0.38.
    QCOMPARE(cell(table(), 0, QStringLiteral("Gauge (mm)")), QStringLiteral("0.38"));
    host->fake.modalScripts.push_back([&](QDialog &d) {
        QCOMPARE(d.objectName(), QStringLiteral("GaugeCatalogue"));
        d.findChild<QLineEdit *>(field)->setText(text);
        // The list checkbox decides whether the list or the from/to/step rule applies.
        d.findChild<QCheckBox *>(QStringLiteral("gaugeUseList0"))->setChecked(useList);
        d.findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
        if (!message.isEmpty())
            QCOMPARE(host->fake.takeBoxTexts(), QStringList{message});
    });
    find<QPushButton>("GaugeCatalogueButton")->click();
    if (message.isEmpty()) {
        QCOMPARE(cell(table(), 0, QStringLiteral("Gauge (mm)")), gauge);
        // The catalogue is taken as a list, and the order list shows the same gauge text.
        QVERIFY(host->session.preferences().catalogues[0].explicitList);
        // The order list names the gauge as the table does.
        auto *order = find<QTableWidget>("orderList");
        QStringList ordered;
        for (int r = 0; r < order->rowCount(); ++r)
            ordered << order->item(r, OrderGauge)->text();
        QVERIFY2(ordered.contains(gauge), qPrintable(ordered.join(QLatin1Char(' '))));
    } else {
        // A refusal leaves material 0's catalogue equal to a default-constructed GaugeCatalogue.
        QCOMPARE(host->session.preferences().catalogues[0], GaugeCatalogue{});
    }
}

void TestWorkbench::importAndExportCatalogue()
{
    // A refused row's code may come again on a good one.
    const QString path = dir.filePath(QStringLiteral("maker.csv"));
    writeAll(path, "code,kind,material,diameter_mm\n"
                   "G036,plain,gut,0.36\n"
                   "G038,plain,gut,-0.38\n"
                   "G038,plain,gut,0.38\n"
                   "G040,plain,gut,0.40\n"
                   "B1,braided,gut,0.50\n");
    host->fake.fileNames.push_back(path);
    window->findChild<QAction *>(QStringLiteral("ImportCatalogue"))->trigger();
    QCOMPARE(host->fake.fileDialogs.last().directory, dir.path());
    QCOMPARE(
        host->fake.takeBoxTexts(),
        QStringList{QStringLiteral("maker.csv was imported without these rows:\n"
                                   "Line 3: diameter_mm -0.38 is not above 0\n"
                                   "Line 6: unknown kind \"braided\": plain, wound or loaded")});
    // g' needs 0.3885 mm: G038 is the nearest.
    QCOMPARE(cell(table(), 0, QStringLiteral("Code")), QStringLiteral("G038"));
    QCOMPARE(cell(table(), 0, QStringLiteral("Gauge (mm)")), QStringLiteral("0.38"));
    // Code comes right after the Gauge change column.
    QCOMPARE(column(table(), QStringLiteral("Code")),
             column(table(), QStringLiteral("Gauge change (%)")) + 1);
    // The gauge dialog shows the choice; the rule again takes the codes away.
    const auto chooseStock = [this](int index) {
        host->fake.modalScripts.push_back([index](QDialog &d) {
            auto *stock = d.findChild<QComboBox *>(QStringLiteral("gaugeStock0"));
            // Two choices: index 0, the rule, and "maker", named after the imported file; material
            // 1's stock stays at 0.
            QCOMPARE(stock->count(), 2);
            QCOMPARE(stock->itemText(1), QStringLiteral("maker"));
            QCOMPARE(d.findChild<QComboBox *>(QStringLiteral("gaugeStock1"))->currentIndex(), 0);
            stock->setCurrentIndex(index);
            d.findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
        });
        find<QPushButton>("GaugeCatalogueButton")->click();
    };
    // Back to the rule, the Code column goes and the stock name is empty; choosing maker again
    // brings the codes back.
    chooseStock(0);
    QCOMPARE(column(table(), QStringLiteral("Code")), -1);
    QCOMPARE(host->session.preferences().stockNames[0], QString());
    chooseStock(1);
    QCOMPARE(cell(table(), 0, QStringLiteral("Code")), QStringLiteral("G038"));
    // Exported under its own name, as kept.
    const QString out = dir.filePath(QStringLiteral("exported.csv"));
    exportTo("ExportCatalogue", out);
    // The dialog suggests the catalogue's kept file name.
    QCOMPARE(host->fake.fileDialogs.last().presetName, QStringLiteral("maker.csv"));
    // The file exported equals what the session produces for that catalogue, with CRLF line ends.
    QCOMPARE(readAll(out), host->session.catalogueFile(QStringLiteral("maker")));
    QVERIFY(readAll(out).contains("\r\nG038,plain,gut,0.38,"));
}

void TestWorkbench::catalogueRefused_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file chosen to export
    QTest::addColumn<QString>("message");
    QTest::newRow("empty file") << QByteArray("\n") << "bad.csv is empty; nothing was imported.";
    QTest::newRow("not a catalogue")
        << QByteArray("Course,String,Note\n1,fund.,g'\n")
        << "bad.csv is not a string catalogue: its header row must name the columns code, kind "
           "and material; nothing was imported.";
    QTest::newRow("no good row") << QByteArray("code,kind,material\nB1,braided,gut\n")
                                 << "bad.csv has no row that could be read; nothing was "
                                    "imported.\nLine 2: unknown kind \"braided\": plain, wound "
                                    "or loaded";
    // Empty bytes means exporting with nothing imported.
    QTest::newRow("export before any import")
        << QByteArray()
        << "No string catalogue has been imported yet: import one with Strings "
           "> Import Catalogue.";
}

void TestWorkbench::catalogueRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    if (bytes.isEmpty()) {
        window->findChild<QAction *>(QStringLiteral("ExportCatalogue"))->trigger();
        // With nothing imported, no file dialog is opened.
        QVERIFY(host->fake.fileDialogs.isEmpty());
    } else {
        const QString path = dir.filePath(QStringLiteral("bad.csv"));
        writeAll(path, bytes);
        host->fake.fileNames.push_back(path);
        window->findChild<QAction *>(QStringLiteral("ImportCatalogue"))->trigger();
    }
    QCOMPARE(host->fake.takeBoxTexts(), QStringList{message});
    // No catalogue is kept and no Code column appears.
    QVERIFY(host->session.catalogueNames().isEmpty());
    QCOMPARE(column(table(), QStringLiteral("Code")), -1);
}

void TestWorkbench::sameStringInAnotherMaterial()
{
    auto *other = find<QComboBox>("equivMaterial");
    // Index 2 of equivMaterial is nylon.
    other->setCurrentIndex(2); // nylon
    emit other->activated(2);
    QCOMPARE(cell(table(), 0, QStringLiteral("In Nylon (mm)")),
             RealToText(equivalentDiameter(host->records[0].Diam(host->list), 1.36L, 1.12L), 2)
                 .trimmed());
}

void TestWorkbench::analysisFileThatCannotBeWritten()
{
    auto *profile = find<QComboBox>("profileMode");
    // A choice is made first; then the set is reported saved into a folder that does not exist.
    profile->setCurrentIndex(1);
    emit profile->activated(1);
    const QString set = dir.filePath(QStringLiteral("no/such/folder/lute.set"));
    host->setFile(set, true);
    // The message names the analysis file by the set's base name plus .analysis.json, and says the
    // set itself was saved.
    QCOMPARE(host->fake.takeBoxTexts(),
             QStringList{"The analysis file lute.analysis.json could not be written; the set "
                         "itself was saved."});
}

void TestWorkbench::analysisFileOfItsSize_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("taken");
    // 1 << 20 bytes, 1048576, is taken; one byte more is refused.
    QTest::newRow("1 MiB") << qint64{1 << 20} << true;
    QTest::newRow("a byte over 1 MiB") << qint64{(1 << 20) + 1} << false;
}

// A set's analysis file of more than 1 MiB is refused whatever it holds,
// once, and the set opens with the choices it had.
void TestWorkbench::analysisFileOfItsSize()
{
    QFETCH(qint64, size);
    QFETCH(bool, taken);
    Choices kept;
    kept.profile.mode = ProfileMode::Scaled;
    kept.profile.scaledFirst = 37.5L;
    // JSON for the kept choices, padded with spaces up to the exact size; trailing white space
    // keeps it one valid JSON object.
    QByteArray json = analysisFileJson({kept, {}});
    json.append(QByteArray(size - json.size(), ' ')); // still one JSON object
    const QString set = dir.filePath(QStringLiteral("padded.set"));
    // Written beside the set, where the session looks when the set is opened.
    writeAll(analysisFilePath(set), json);
    const Choices before = host->session.choices();
    host->setFile(set, false);
    if (taken) {
        // Taken: the profile from the file replaces the session's.
        QCOMPARE(host->session.choices().profile, kept.profile);
        return;
    }
    QCOMPARE(host->fake.takeBoxTexts(),
             QStringList{"The analysis file padded.analysis.json could not be read and was "
                         "ignored; the set itself was opened."});
    // Refused: one message, and the choices are as before the set was opened.
    QCOMPARE(host->session.choices(), before);
}

void TestWorkbench::exportIntoAReadOnlyFolder()
{
    QTemporaryDir locked;
    const QString path = locked.filePath(QStringLiteral("lute.csv"));
    writeAll(path, "previous");
    // 0x4444 sets only QFile's read bits, so the file is read-only for all; 0x5555 adds the
    // execute bits for the folder.
    QFile::setPermissions(path, QFile::Permissions(0x4444));
    QFile::setPermissions(locked.path(), QFile::Permissions(0x5555));
    host->fake.answers.push_back(Platform::Answer::Yes);
    {
        // AsOrdinaryUser drops root's rights where it can, so the read-only folder holds.
        AsOrdinaryUser user;
        exportTo("ExportCsv", path);
    }
    // The owner's full rights are given back so QTemporaryDir can remove the folder.
    QFile::setPermissions(locked.path(), QFile::Permissions(0x7700));
    QCOMPARE(host->fake.takeBoxTexts(), (QStringList{"Filename already in use. Overwrite?",
                                                     "The file lute.csv could not be written; "
                                                     "nothing was changed."}));
    // The earlier file remains as it was.
    QCOMPARE(readAll(path), QByteArray("previous"));
}

// The window and its undo hear the session while they are there, and not
// after.
void TestWorkbench::listensWhileItLives()
{
    // Two listeners: the window and its undo.
    QCOMPARE(host->session.listenerCount(), 2);
    const int rows = table()->rowCount();
    // Course 7 with a note and no octave string adds one row.
    host->setCourse(7, "F", 0);
    host->changed();
    QCOMPARE(table()->rowCount(), rows + 1);
    window.reset();
    // Destroying the window removes both, so a later change reaches no one.
    QCOMPARE(host->session.listenerCount(), 0);
    host->changed(); // nobody left to hear it
}

void TestWorkbench::pdfThatCannotBeWritten_data()
{
    QTest::addColumn<bool>("folderIsAFile");
    // The tests may run as root, whose rights pass over a read-only folder:
    // AsOrdinaryUser gives up those rights where it can.
    QTest::newRow("read-only folder") << false;
    // A folder that is a regular file refuses every user, root included.
    QTest::newRow("folder that is a file") << true;
}

void TestWorkbench::pdfThatCannotBeWritten()
{
    QFETCH(bool, folderIsAFile);
    QTemporaryDir locked;
    // Either the temporary folder itself, made read-only, or a path whose folder is a regular
    // file.
    const QString folder = folderIsAFile ? locked.filePath(QStringLiteral("lutes")) : locked.path();
    if (folderIsAFile)
        writeAll(folder, "not a folder");
    const QString path = folder + QStringLiteral("/lute.pdf");
    if (!folderIsAFile)
        QFile::setPermissions(folder, QFile::Permissions(0x5555));
    bool ordinary = true;
    {
        // AsOrdinaryUser only in the read-only case; the other case fails for any user.
        std::optional<AsOrdinaryUser> user;
        if (!folderIsAFile)
            user.emplace();
        // isOrdinary false means the process kept root's rights, and the export is skipped.
        ordinary = folderIsAFile || AsOrdinaryUser::isOrdinary();
        if (ordinary)
            exportTo("ExportPdf", path);
    }
    // Rights back before any early exit, so the folder can be removed.
    QFile::setPermissions(locked.path(), QFile::Permissions(0x7700));
    if (!ordinary)
        QSKIP("root here keeps its rights over a read-only folder");
    QCOMPARE(host->fake.takeBoxTexts(),
             QStringList{"The file lute.pdf could not be written; nothing was changed."});
    QVERIFY(!QFileInfo::exists(path));
    // Nothing stray left beside it, such as a temporary file; in the file case only "lutes".
    QCOMPARE(QDir(locked.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             folderIsAFile ? QStringList{QStringLiteral("lutes")} : QStringList{});
    // The file standing in for the folder keeps its bytes.
    QCOMPARE(readAll(folder), folderIsAFile ? QByteArray("not a folder") : QByteArray());
}

// Kept items and measured columns follow every kind of change: the table
// shows the session's cells, status colours and editable cells exactly.
void TestWorkbench::tableShowsTheSession()
{
    // Compares every cell's text with the session's table, editable flags, column widths and
    // status fills; a failed QCOMPARE only leaves the lambda.
    auto same = [this] {
        const Table &t = host->session.table();
        QCOMPARE(table()->rowCount(), int(t.cells.size()));
        QCOMPARE(table()->columnCount(), int(t.headers.size()));
        const bool custom = host->session.choices().profile.mode == ProfileMode::Custom;
        for (int r = 0; r < table()->rowCount(); ++r) {
            for (int c = 0; c < table()->columnCount(); ++c) {
                QTableWidgetItem *item = table()->item(r, c);
                QCOMPARE(item->text(), t.cells[std::size_t(r)].at(c));
                // Editable only in the custom profile, only in the tension column, and only on
                // rows whose list row is computed.
                QCOMPARE(bool(item->flags() & Qt::ItemIsEditable),
                         custom && c == t.tensionColumn &&
                             host->session.listRows()[std::size_t(r)].computed);
                // Every text whole in its column.
                QVERIFY(table()->columnWidth(c) >=
                        table()->fontMetrics().horizontalAdvance(item->text()));
            }
            // The status cell carries a visible brush exactly when the band is known.
            QCOMPARE(table()->item(r, t.statusColumn)->background().color().isValid() &&
                         table()->item(r, t.statusColumn)->background().style() != Qt::NoBrush,
                     t.bands[std::size_t(r)] != Band::Unknown);
        }
    };
    same();
    // Three lengths, each recomputed, to check that the table keeps up.
    for (int length : {61, 72, 45}) {
        for (stringOb &r : host->records)
            r.strLen = length;
        host->changed();
        same();
    }
    auto *profile = find<QComboBox>("profileMode");
    profile->setCurrentIndex(3); // custom: the tension cells open
    emit profile->activated(3);
    same();
    // Course 9, D, material 1 with an octave string: rows are added in the custom profile.
    host->setCourse(9, "D", 1, 1);
    host->changed();
    same();
    host->list.setLine(SettingsList::kFirstDensityLine, QStringLiteral("heavy")); // gut unknown
    host->changed();
    same();
    // Back to the first profile: the cells are no longer editable.
    profile->setCurrentIndex(0);
    emit profile->activated(0);
    same();
}

// QTEST_MAIN builds a QApplication, since the tests show widgets, and runs every private slot of
// TestWorkbench.
QTEST_MAIN(TestWorkbench)
#include "tst_workbench.moc"
