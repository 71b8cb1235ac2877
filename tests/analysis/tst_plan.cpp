// A planned change of pitch or tuning: the verdicts and figures of every
// string at each state, the string to buy, the states typed and refused, and
// the plan kept in the analysis file and exported.
#include "support/courses.h"
#include "support/near.h"
#include "analysis/analysisfile.h"
#include "analysis/plan.h"
#include "analysis/planpage.h"
#include "analysis/study.h"
#include "instrument/instrument.h"
#include "physics/pitch.h"
#include "settings/settingslist.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using namespace analysis;

namespace {

stringOb course(const char *note, int material, int lengthCm = 66, long double tension = 34.0L)
{
    stringOb r;
    r.init();
    r.strLen = lengthCm;
    r.diapLen = 100;
    r.aHz = 440;
    r.pitchIdx = ::note(note);
    r.fundMat = material;
    r.octMat = -1;
    r.fundTen = Real6(tension);
    return r;
}

// A gut g' at 66 cm, its list at a' 440.
Subject gutTreble()
{
    Subject s;
    for (stringOb &r : s.courses)
        r.init();
    s.courses[0] = course("g'", 0);
    s.settings = SettingsList::defaults();
    s.description = QStringLiteral("Treble");
    s.pitchStandard = 440;
    s.stringLength = 66;
    s.diapasonLength = 100;
    return s;
}

// A 13-course lute in d minor at 440, 70 cm, gut throughout.
Subject thirteenCourses()
{
    Subject s = gutTreble();
    const char *notes[] = {"f'", "d'", "a", "f", "d", "A", "G", "F", "E", "D", "C", "B'-", "A'"};
    for (int c = 0; c < 13; ++c)
        s.courses[static_cast<std::size_t>(c)] =
            course(notes[c], 0, 70, 40.0L - static_cast<long double>(c));
    return s;
}

PlanTuning tuning(const QString &name, std::initializer_list<const char *> notes)
{
    PlanTuning t{name, {}};
    for (const char *n : notes)
        t.notes.push_back(note(n));
    return t;
}

// A session whose preferences and catalogues live in a temporary folder.
struct Session
{
    QTemporaryDir dir;
    Subject subject;
    std::unique_ptr<Study> study;

    explicit Session(Subject s) : subject(std::move(s))
    {
        study = std::make_unique<Study>([this] { return subject; },
                                        dir.filePath(QStringLiteral("analysis.ini")),
                                        dir.filePath(QStringLiteral("catalogues")));
    }
    const PlanCell &cell(std::size_t state, std::size_t row = 0) const
    {
        return study->plan().columns.at(state).cells.at(row);
    }
    QString file(const QString &name, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
};

} // namespace

class TestPlan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void pitches_data();
    void pitches();
    void stringToBuy();
    void keptGauges();
    void slackAndTooLow();
    void tunings();
    void tuningOfASet();
    void dryDay();
    void refusals_data();
    void refusals();
    void keptInFile();
    void csv();
    void printedPages();
};

void TestPlan::pitches_data()
{
    QTest::addColumn<int>("aHz");
    QTest::addColumn<double>("workingIndex");
    QTest::addColumn<double>("percent");
    QTest::addColumn<Verdict>("verdict");
    // g' at 392, 415 and 466 over 0.66 m against gut's 260 Hz·m. At a' 466
    // g' is 466 x 2^(-2/12) = 415.16 Hz: f·L 274.0 (274.1 would be 415.3 Hz,
    // the g#' of a' 440, a' at 466.16).
    QTest::newRow("392") << 392 << 230.5 << 78.6 << Verdict::Safe;
    QTest::newRow("415") << 415 << 244.0 << 88.1 << Verdict::Risky;
    QTest::newRow("466") << 466 << 274.0 << 111.1 << Verdict::Breaks;
}

void TestPlan::pitches()
{
    QFETCH(int, aHz);
    QFETCH(double, workingIndex);
    QFETCH(double, percent);
    QFETCH(Verdict, verdict);
    Session s(gutTreble());
    s.study->setPlanText(QString::number(aHz));
    const PlanCell &c = s.cell(0);
    QVERIFY(c.computed);
    QCOMPARE_NEAR(c.workingIndex, static_cast<long double>(workingIndex), 0.05L);
    QVERIFY(c.ratio);
    QCOMPARE_NEAR(*c.ratio * 100.0L, static_cast<long double>(percent), 0.05L);
    QCOMPARE(c.verdict, verdict);
    QCOMPARE(s.study->planTable().cells.at(0).at(PlanTable::kStateColumn), verdictName(verdict));
}

void TestPlan::stringToBuy()
{
    Session s(gutTreble());
    s.study->setPlanText(QStringLiteral("415, 466"));
    QVERIFY(!s.cell(0).buyDiameter); // risky, not broken: nothing to buy
    const PlanCell &c = s.cell(1);
    QCOMPARE(c.verdict, Verdict::Breaks);
    // At the profile's tension the string for 466 is thinner by the ratio of
    // g' before and after: 392.00 Hz (g' at a' 440) over 415.16 Hz (g' at a'
    // 466), 0.9442. (392/415.3, 0.9439, would be the semitone up from 440 to
    // g#' 415.30 Hz, i.e. a' 466.16: not the whole-number a' 466 planned.)
    const StringFigures &row = s.study->rows().at(0);
    QCOMPARE_NEAR(row.frequency, 392.00L, 0.005L);
    QCOMPARE_NEAR(c.frequency, 415.16L, 0.005L);
    QVERIFY(c.buyDiameter);
    QCOMPARE_NEAR(*c.buyDiameter / row.diameter, 392.00L / 415.16L, 2e-5L);
    // The gauge rule's nearest (0.30 to 3.00 mm by 0.02) without a catalogue.
    QVERIFY(c.buyGauge);
    QVERIFY(std::abs(*c.buyGauge - *c.buyDiameter) <= 0.01L + 1e-9L);
    QVERIFY(c.buyCode.isEmpty());

    // With a catalogue chosen for gut: its nearest item, by its code.
    QByteArray rows = "code,kind,material,diameter_mm\n";
    for (int um = 200; um <= 900; um += 10)
        rows += QStringLiteral("G%1,plain,gut,0.%1\n").arg(um).toUtf8();
    s.study->importCatalogue(s.file(QStringLiteral("gut.csv"), rows));
    const PlanCell &stocked = s.cell(1);
    QVERIFY(stocked.buyGauge);
    QVERIFY(std::abs(*stocked.buyGauge - *stocked.buyDiameter) <= 0.005L + 1e-9L);
    QCOMPARE(stocked.buyCode, QStringLiteral("G%1").arg(std::lround(*stocked.buyGauge * 1000.0L)));
    QVERIFY(s.study->planTable().buys.at(0).at(1).endsWith(stocked.buyCode));
}

void TestPlan::keptGauges()
{
    Session s(thirteenCourses());
    s.study->setPlanText(QStringLiteral("415"));
    const std::vector<StringFigures> &rows = s.study->rows();
    QCOMPARE(rows.size(), std::size_t(13));
    const std::vector<SnappedGauge> &gauges = s.study->figures().gauges;
    const long double q = 415.0L / 440.0L;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const PlanCell &c = s.cell(0, r);
        QVERIFY(gauges[r].gauge);
        // Every gauge's tension x (415/440)², -11.04 %.
        QCOMPARE_NEAR(c.tension / gauges[r].tension, q * q, 1e-9L);
        QCOMPARE_NEAR(c.change, -11.04L, 0.005L);
        QCOMPARE_NEAR(c.workingIndex, rows[r].workingIndex * q, 1e-6L);
    }
}

void TestPlan::slackAndTooLow()
{
    Subject subject = gutTreble();
    subject.courses[1] = course("F", 0, 100); // f·L 87.3 Hz·m at 440
    Session s(std::move(subject));
    s.study->setPlanText(QStringLiteral("392, 300"));
    // At 392 the bass falls under the 80 Hz·m a plain string sounds at.
    QCOMPARE_NEAR(s.cell(0, 1).workingIndex, 77.8L, 0.05L);
    QCOMPARE(s.cell(0, 1).verdict, Verdict::BelowAcoustic);
    QVERIFY(!s.cell(0, 1).buyDiameter);
    // At 300 both keep (300/440)² = 46.5 % of their tension: slack, and the
    // string to buy is thicker by 440/300 at the profile's tension.
    for (std::size_t r = 0; r < 2; ++r) {
        const PlanCell &c = s.cell(1, r);
        QCOMPARE(c.verdict, Verdict::Slack);
        QVERIFY(c.buyDiameter);
        QCOMPARE_NEAR(*c.buyDiameter / s.study->rows()[r].diameter, 440.0L / 300.0L, 2e-5L);
    }
    // The slack share is the user's: below 40 % the 300 is no longer slack.
    s.study->setSlackPercent(QStringLiteral("40"));
    QCOMPARE(s.cell(1, 0).verdict, Verdict::Safe);
    QVERIFY_THROWS_EXCEPTION(Refusal, s.study->setSlackPercent(QStringLiteral("100")));
}

void TestPlan::tunings()
{
    Session s(thirteenCourses());
    const PlanTuning raised = tuning(QStringLiteral("Raised"), {"g'", "d'", "a", "f", "d", "A", "G",
                                                                "F", "E", "D", "C", "B'-", "A'"});
    const PlanTuning named = tuning(QStringLiteral("Renaissance"), {"g'", "d'", "a"});
    s.study->setPlanText(QStringLiteral("raised"), std::span(&raised, 1));
    // Course 1 a whole tone up, the others as they are.
    const long double up = s.cell(0, 0).frequency / s.study->rows()[0].frequency;
    QCOMPARE_NEAR(up, std::pow(2.0L, 2.0L / 12.0L), 1e-9L);
    QCOMPARE_NEAR(s.cell(0, 5).frequency, s.study->rows()[5].frequency, 1e-9L);
    // The plan's own tunings are known by name as it is typed again.
    s.study->setPlanText(QStringLiteral("440, Raised"));
    QCOMPARE(s.study->choices().plan.at(1).tuning, raised);
    // A tuning of fewer courses than are strung: refused, naming it.
    try {
        s.study->addPlanState({PlanKind::Tuning, 0, named, 0});
        QFAIL("a tuning of 3 courses taken for 13");
    } catch (const Refusal &e) {
        QVERIFY2(e.message().contains(QStringLiteral("\"Renaissance\"")), qPrintable(e.message()));
    }
    QCOMPARE(s.study->choices().plan.size(), std::size_t(2));
}

void TestPlan::tuningOfASet()
{
    Session s(gutTreble());
    const QString path = s.dir.filePath(QStringLiteral("renaissance.set"));
    SettingsList settings = SettingsList::defaults();
    Instrument instrument(settings);
    instrument.create();
    instrument.choose(Instrument::List::Note, 1, note("a'"));
    instrument.fillDown(Instrument::Tuning::Renaissance);
    instrument.choose(Instrument::List::Material, 1, 0);
    instrument.giveMaterialToAll();
    instrument.saveSet(path);
    const PlanTuning tuning = s.study->tuningOfSet(path);
    QCOMPARE(tuning.name, QStringLiteral("renaissance"));
    QVERIFY(tuning.notes.size() >= 6);
    QCOMPARE(tuning.notes.at(0), note("a'"));
    QCOMPARE(tuning.notes.at(1), note("e'"));
    s.study->addPlanState({PlanKind::Tuning, 0, tuning, 0});
    // The g' a tone higher at a' 440: 440 Hz over 0.66 m.
    QCOMPARE_NEAR(s.cell(0).workingIndex, 290.4L, 0.01L);
    QCOMPARE(s.cell(0).verdict, Verdict::Breaks);
    try {
        s.study->tuningOfSet(s.dir.filePath(QStringLiteral("nowhere.set")));
        QFAIL("a missing set read");
    } catch (const Refusal &e) {
        QCOMPARE(e.message(), QStringLiteral("The set file nowhere.set was not found."));
    }
}

void TestPlan::dryDay()
{
    Subject subject = gutTreble();
    subject.courses[1] = course("d'", 1); // nylon stays where it is
    subject.courses[2] = course("G", 0);
    Session s(std::move(subject));
    StringDesign wound;
    wound.kind = StringKind::Wound;
    wound.coreMaterial = 0;
    wound.coreDiameter = 0.60L;
    wound.layers.push_back({QStringLiteral("copper"), 8960.0L, WireShape::Round, 0.15L, {}});
    s.study->setDesign(3, false, wound);
    s.study->setPlanText(QStringLiteral("dry 20"));
    const long double sharp = std::pow(2.0L, 20.0L / 1200.0L);
    const std::vector<StringFigures> &rows = s.study->rows();
    QCOMPARE_NEAR(s.cell(0, 0).frequency, rows[0].frequency * sharp, 1e-9L);
    QCOMPARE_NEAR(s.cell(0, 1).frequency, rows[1].frequency, 1e-9L);
    QCOMPARE_NEAR(s.cell(0, 2).frequency, rows[2].frequency / sharp, 1e-9L);
    // Sharper at its gauge: more tension and nearer breaking, by f².
    QVERIFY(s.cell(0, 0).ratio && rows[0].ratio);
    QCOMPARE_NEAR(*s.cell(0, 0).ratio, *rows[0].ratio * sharp * sharp, 1e-12L);
    QVERIFY(*s.cell(0, 2).ratio < *rows[2].ratio);
}

void TestPlan::refusals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("letters") << QStringLiteral("415, abc") << QStringLiteral("\"abc\"");
    QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("\"0\"");
    QTest::newRow("10000 Hz") << QStringLiteral("392, 10000") << QStringLiteral("\"10000\"");
    QTest::newRow("below 300") << QStringLiteral("299") << QStringLiteral("\"299\"");
    QTest::newRow("dry beyond 100") << QStringLiteral("dry 101") << QStringLiteral("\"dry 101\"");
    QTest::newRow("damp beyond 100")
        << QStringLiteral("dry -150") << QStringLiteral("\"dry -150\"");
    QTest::newRow("dry of 0") << QStringLiteral("dry 0") << QStringLiteral("\"dry 0\"");
    QTest::newRow("empty tuning") << QStringLiteral("Empty") << QStringLiteral("\"Empty\"");
    QTest::newRow("short tuning") << QStringLiteral("Short") << QStringLiteral("\"Short\"");
}

void TestPlan::refusals()
{
    QFETCH(QString, text);
    QFETCH(QString, named);
    Session s(thirteenCourses());
    s.study->setPlanText(QStringLiteral("440"));
    const std::vector<PlanTuning> known{{QStringLiteral("Empty"), {}},
                                        tuning(QStringLiteral("Short"), {"g'", "d'"})};
    try {
        s.study->setPlanText(text, known);
        QFAIL("taken");
    } catch (const Refusal &e) {
        QVERIFY2(e.message().contains(named), qPrintable(e.message()));
    }
    QCOMPARE(planStatesText(s.study->choices().plan), QStringLiteral("440"));
}

void TestPlan::keptInFile()
{
    Session s(thirteenCourses());
    const PlanTuning raised =
        tuning(QStringLiteral("Raised, g'"),
               {"g'", "d'", "a", "f", "d", "A", "G", "F", "E", "D", "C", "B'-", "A'"});
    s.study->setPlanText(QStringLiteral("392; raised, G' , dry 15, dry -5"), std::span(&raised, 1));
    const PlanStates planned = s.study->choices().plan;
    QCOMPARE(planStatesText(planned), QStringLiteral("392, Raised, g', dry 15, dry -5"));
    QCOMPARE(s.study->stepName({}, s.study->state()), QStringLiteral("Plan"));

    AnalysisFile file;
    file.choices = s.study->choices();
    const QByteArray json = analysisFileJson(file);
    QCOMPARE(analysisFileFromJson(json).choices.plan, planned);
    // A file of the version before knows no plan; a plan out of range is a
    // file that cannot be read.
    QByteArray older = json;
    older.replace("\"version\": 5", "\"version\": 4");
    QVERIFY(older != json);
    QVERIFY(analysisFileFromJson(older).choices.plan.empty());
    QByteArray bad = json;
    bad.replace("\"aHz\": 392", "\"aHz\": 10000");
    QVERIFY(bad != json);
    QVERIFY_THROWS_EXCEPTION(FileError, analysisFileFromJson(bad));
}

void TestPlan::csv()
{
    Session s(gutTreble());
    const PlanTuning raised = tuning(QStringLiteral("Raised, \"a'\""), {"a'"});
    s.study->setPlanText(QStringLiteral("466, Raised, \"a'\""), std::span(&raised, 1));
    const QList<QByteArray> lines = s.study->planCsv().split('\n');
    const qsizetype head = lines.indexOf("Course,String,Note,466,466 figure,466 buy,"
                                         "\"Raised, \"\"a'\"\"\",\"Raised, \"\"a'\"\" figure\","
                                         "\"Raised, \"\"a'\"\" buy\"\r");
    QVERIFY2(head > 0, s.study->planCsv().constData());
    const QList<QByteArray> row = lines.at(head + 1).trimmed().split(',');
    QCOMPARE(row.mid(0, 5), (QList<QByteArray>{"1", "fund.", "g'", "breaks", "111.1 %"}));
    QVERIFY(row.at(5).startsWith("buy 0.") && row.at(5).endsWith(" mm"));
    QCOMPARE(row.at(6), QByteArray("breaks"));
}

void TestPlan::printedPages()
{
    Session s(thirteenCourses());
    QString states = QStringLiteral("dry 40");
    for (int aHz = 392; aHz <= 488; aHz += 6)
        states += QStringLiteral(", %1").arg(aHz);
    s.study->setPlanText(states);
    const PlanTable &table = s.study->planTable();
    QCOMPARE(table.headers.size(), qsizetype(3 + 18));
    // Six points a character, bold one more: wide enough to need parts.
    const PrintTextWidth width = [](const QString &text, const PrintFont &font) {
        double most = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            most = std::max(most, line.size() * (font.bold ? 7.0 : 6.0));
        return most;
    };
    const QSizeF a4(523, 770);
    const PrintPages pages =
        layoutPlanPages(table, QStringLiteral("Plan"), s.study->exportHeader(), a4, width);
    QVERIFY(pages.landscape);
    QCOMPARE(pages.size, QSizeF(770, 523));
    QVERIFY(pages.pages.size() > 1);
    const QRectF area(QPointF(0, 0), pages.size);
    QMap<QString, int> headerCounts;
    int fills = 0;
    for (const PrintPage &page : pages.pages) {
        for (const PrintText &t : page.texts) {
            QVERIFY2(area.contains(t.box), qPrintable(t.text));
            QVERIFY2(width(t.text, t.font) <= t.box.width() + 1e-6, qPrintable(t.text));
            QVERIFY(t.font.points >= kSmallestPrintPoints);
            if (t.font.bold)
                ++headerCounts[t.text];
        }
        for (const PrintFill &f : page.fills) {
            QVERIFY(area.contains(f.box));
            ++fills;
        }
    }
    // Every state is printed, in one part of columns; each part begins
    // with the course, string and note.
    for (qsizetype c = PlanTable::kStateColumn; c < table.headers.size(); ++c)
        QVERIFY2(headerCounts.value(table.headers.at(c)) >= 1, qPrintable(table.headers.at(c)));
    QVERIFY(headerCounts.value(QStringLiteral("Course")) > 1);
    // A fill for every cell whose verdict has a band.
    int banded = 0;
    for (const auto &row : table.verdicts)
        banded += static_cast<int>(std::count_if(
            row.begin(), row.end(), [](Verdict v) { return verdictBand(v) != Band::Unknown; }));
    QCOMPARE(fills, banded);
}

QTEST_GUILESS_MAIN(TestPlan)
#include "tst_plan.moc"
