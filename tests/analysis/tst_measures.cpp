// The chart's measures of a string worked by hand, the jumps between
// neighbouring courses, and the chart's preferences in a session.
#include "support/courses.h"
#include "support/near.h"
#include "analysis/measures.h"
#include "analysis/study.h"
#include "physics/errors.h"
#include "settings/settingslist.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace analysis;

namespace {

using Values = QList<double>; // NaN: no value

StringFigures string(int course, bool octave = false)
{
    StringFigures r;
    r.course = course;
    r.octave = octave;
    r.computed = true;
    return r;
}

std::vector<std::optional<long double>> valuesOf(const Values &values)
{
    std::vector<std::optional<long double>> out;
    for (const double v : values) {
        if (std::isnan(v))
            out.emplace_back();
        else
            out.emplace_back(v);
    }
    return out;
}

// Four gut courses at 60 cm whose list tensions are 30, 36, 39.6 and 30;
// courses 2 and 3 with octave strings of 25.
Subject fourCourses()
{
    Subject s;
    s.courses = plainCourses();
    const char *notes[4] = {"g'", "d'", "a", "f"};
    const long double tensions[4] = {30.0L, 36.0L, 39.6L, 30.0L};
    for (std::size_t i = 0; i < 4; ++i) {
        stringOb &r = s.courses[i];
        r.pitchIdx = note(notes[i]);
        r.fundMat = 0;
        r.octMat = i == 1 || i == 2 ? 0 : -1;
        r.fundTen = Real6(tensions[i]);
    }
    s.settings = SettingsList::defaults();
    s.pitchStandard = 440;
    s.stringLength = 60;
    s.diapasonLength = 100;
    return s;
}

struct Session
{
    QTemporaryDir dir;
    Subject subject = fourCourses();
    int sourceCalls = 0;
    Study study{[this] {
                    ++sourceCalls;
                    return subject;
                },
                dir.filePath(QStringLiteral("analysis.ini"))};
    int heard = 0;
    Subscription listening = study.listen([this] { ++heard; });
};

} // namespace

class TestMeasures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void feel_data();
    void feel();
    void feelOutsideTheString();
    void margin_data();
    void margin();
    void measuresOfAString();
    void jumps_data();
    void jumps();
    void chartOfASession();
    void chartPreferencesKept();
    void chartPreferencesRefused_data();
    void chartPreferencesRefused();
};

void TestMeasures::feel_data()
{
    QTest::addColumn<double>("tension");  // N
    QTest::addColumn<double>("length");   // cm
    QTest::addColumn<double>("distance"); // cm from the bridge, 0: at the middle
    QTest::addColumn<double>("expected"); // N/mm
    // By hand, lengths in mm: 4 x 28 / 600 = 0.18667.
    QTest::newRow("28 N at 60 cm, mid-string") << 28.0 << 60.0 << 0.0 << 0.186666666666666667;
    // At the middle, a = L / 2 gives 4T/L again.
    QTest::newRow("28 N at 60 cm, at 30 cm") << 28.0 << 60.0 << 30.0 << 0.186666666666666667;
    // 28 x 850 / (100 x 750) = 0.31733.
    QTest::newRow("28 N at 85 cm, 10 cm") << 28.0 << 85.0 << 10.0 << 0.317333333333333333;
    // 28 x 1650 / (100 x 1550) = 0.29806.
    QTest::newRow("28 N at 165 cm, 10 cm") << 28.0 << 165.0 << 10.0 << 0.298064516129032258;
    // On a nut at 585.0 mm where the list has 58 cm: 4 x 28 / 585 = 0.19145.
    QTest::newRow("28 N on a nut at 58.5 cm, mid-string")
        << 28.0 << 58.5 << 0.0 << 0.191452991452991453;
}

void TestMeasures::feel()
{
    QFETCH(double, tension);
    QFETCH(double, length);
    QFETCH(double, distance);
    QFETCH(double, expected);
    const long double got =
        distance == 0.0 ? feelAtMiddle(tension, length) : feelAt(tension, length, distance);
    QCOMPARE_NEAR(got, static_cast<long double>(expected), 1e-15L);

    // The same through a string's measures, at the length it is analysed at
    // (the list's whole cm, or its nut's).
    StringFigures row = string(7);
    row.tension = tension;
    row.lengthCm = static_cast<int>(length);
    row.lengthMm = static_cast<long double>(length) * 10.0L;
    MeasureOptions options;
    options.feelDistanceCm = distance == 0.0 ? 10.0L : static_cast<long double>(distance);
    const auto measured =
        measureOf(row, distance == 0.0 ? Measure::FeelMidString : Measure::FeelNearBridge, options);
    QVERIFY(measured);
    QCOMPARE_NEAR(*measured, static_cast<long double>(expected), 1e-15L);
}

// The feel is taken only within the string: a distance at or beyond its
// length, or not above 0, gives no value for that string and nothing else.
void TestMeasures::feelOutsideTheString()
{
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, feelAt(28.0L, 60.0L, 0.0L));
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, feelAt(28.0L, 60.0L, 60.0L));
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, feelAt(28.0L, 60.0L, 75.0L));
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, feelAtMiddle(28.0L, 0.0L));
    std::vector<StringFigures> rows = {string(1), string(14)};
    rows[0].tension = 28.0L;
    rows[0].lengthCm = 60;
    rows[0].lengthMm = 600.0L;
    rows[1].tension = 28.0L;
    rows[1].lengthCm = 165;
    rows[1].lengthMm = 1650.0L;
    MeasureOptions options;
    options.feelDistanceCm = 80.0L;
    const auto values = measureValues(rows, Measure::FeelNearBridge, options);
    QVERIFY(!values[0]);
    QVERIFY(values[1]);
    QCOMPARE_NEAR(*values[1], 28.0L * 1650.0L / (800.0L * 850.0L), 1e-15L);
}

void TestMeasures::margin_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("semitones");
    // (WI / BI)^2 = 1/4: BI is twice WI, an octave up to breaking.
    QTest::newRow("a quarter") << 0.25 << 12.0;
    QTest::newRow("a half") << 0.5 << 6.0;
    QTest::newRow("at breaking") << 1.0 << 0.0;
    QTest::newRow("an octave beyond") << 4.0 << -12.0;
    // Gut g' at 60 cm: WI 235.2 against 260, 12·log2(260 / 235.2) = 1.73548.
    QTest::newRow("gut g' at 60 cm") << (235.2 / 260.0) * (235.2 / 260.0) << 1.735483;
}

void TestMeasures::margin()
{
    QFETCH(double, ratio);
    QFETCH(double, semitones);
    QCOMPARE_NEAR(marginOfRatio(ratio), static_cast<long double>(semitones), 1e-5L);
}

// Each measure of one computed string, and none of a string that is not
// computed or lacks what the measure needs.
void TestMeasures::measuresOfAString()
{
    StringFigures row = string(1);
    row.frequency = 392.0L;
    row.lengthCm = 60;
    row.lengthMm = 600.0L;
    row.tension = 35.68L;
    row.workingIndex = 235.2L;
    row.ratio = (235.2L / 260.0L) * (235.2L / 260.0L);
    row.margin = breakingMargin(235.2L, 260.0L);
    row.stiffnessCents = 1.5L;
    MeasureOptions kgf;
    kgf.tensionUnit = TensionUnit::KilogramForce;
    QCOMPARE_NEAR(*measureOf(row, Measure::Tension, kgf), 35.68L / 9.80665L, 1e-15L);
    QCOMPARE_NEAR(*measureOf(row, Measure::PercentOfBreaking, kgf), *row.ratio * 100.0L, 1e-15L);
    QCOMPARE_NEAR(*measureOf(row, Measure::Margin, kgf), 12.0L * std::log2(260.0L / 235.2L),
                  1e-12L);
    QCOMPARE_NEAR(*measureOf(row, Measure::Stiffness, kgf), 1.5L, 0.0L);
    QCOMPARE_NEAR(*measureOf(row, Measure::WorkingIndex, kgf), 235.2L, 0.0L);
    QCOMPARE_NEAR(*breakingIndexAt(row), 260.0L, 1e-12L);

    StringFigures unknown = row; // a material without a breaking index
    unknown.ratio.reset();
    unknown.margin.reset();
    unknown.stiffnessCents.reset();
    QVERIFY(!measureOf(unknown, Measure::PercentOfBreaking, kgf));
    QVERIFY(!measureOf(unknown, Measure::Margin, kgf));
    QVERIFY(!measureOf(unknown, Measure::Stiffness, kgf));
    QVERIFY(!breakingIndexAt(unknown));
    QVERIFY(measureOf(unknown, Measure::FeelMidString, kgf));
    const StringFigures bare = uncomputed(row);
    for (int m = 0; m < kMeasures; ++m)
        QVERIFY(!measureOf(bare, static_cast<Measure>(m), kgf));
    QCOMPARE(measureNames().size(), kMeasures);
}

void TestMeasures::jumps_data()
{
    QTest::addColumn<QList<int>>("courses"); // per row; negative: the octave string
    QTest::addColumn<Values>("values");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<QList<int>>("expected"); // from, to, from, to...
    QTest::addColumn<Values>("percents");     // per jump; NaN: none
    const double none = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("+20 % from 30 to 36 is marked")
        << QList<int>{1, 2} << Values{30, 36} << 15.0 << QList<int>{0, 1} << Values{20};
    QTest::newRow("+10 % from 30 to 33 is not")
        << QList<int>{1, 2} << Values{30, 33} << 15.0 << QList<int>{} << Values{};
    QTest::newRow("falling, of the smaller")
        << QList<int>{1, 2} << Values{36, 30} << 15.0 << QList<int>{0, 1} << Values{-20};
    QTest::newRow("at the threshold, not above")
        << QList<int>{1, 2} << Values{32, 40} << 25.0 << QList<int>{} << Values{};
    QTest::newRow("a lower threshold")
        << QList<int>{1, 2} << Values{30, 33} << 5.0 << QList<int>{0, 1} << Values{10};
    QTest::newRow("from 0 and across 0 have no per cent")
        << QList<int>{1, 2, 3} << Values{0, 2, -1} << 15.0 << QList<int>{0, 1, 1, 2}
        << Values{none, none};
    QTest::newRow("a course between without the value")
        << QList<int>{1, 2, 3} << Values{30, none, 60} << 15.0 << QList<int>{} << Values{};
    QTest::newRow("courses apart are no neighbours")
        << QList<int>{3, 5} << Values{30, 60} << 15.0 << QList<int>{} << Values{};
    // Fundamentals among themselves, octave strings among themselves; a
    // course's fundamental and its octave string are no pair.
    QTest::newRow("octave strings apart")
        << QList<int>{4, -4, 5, -5, 6} << Values{30, 15, 31, 20, 40} << 15.0
        << QList<int>{1, 3, 2, 4} << Values{100.0 * 5 / 15, 100.0 * 9 / 31};
}

void TestMeasures::jumps()
{
    QFETCH(QList<int>, courses);
    QFETCH(Values, values);
    QFETCH(double, threshold);
    QFETCH(QList<int>, expected);
    QFETCH(Values, percents);
    std::vector<StringFigures> rows;
    for (const int c : courses)
        rows.push_back(string(std::abs(c), c < 0));
    const std::vector<Jump> found = jumpsOf(rows, valuesOf(values), threshold);
    QList<int> pairs;
    for (const Jump &j : found)
        pairs << j.from << j.to;
    QCOMPARE(pairs, expected);
    for (qsizetype i = 0; i < percents.size(); ++i) {
        const Jump &j = found.at(static_cast<std::size_t>(i));
        QCOMPARE(j.percent.has_value(), !std::isnan(percents.at(i)));
        if (j.percent)
            QCOMPARE_NEAR(*j.percent, static_cast<long double>(percents.at(i)), 1e-12L);
    }
}

// The session's chart: the values of its strings as analysed, the jumps at
// its threshold, the reference's same strings, and a sentence for the table.
void TestMeasures::chartOfASession()
{
    Session s;
    const std::vector<StringFigures> &rows = s.study.rows();
    QCOMPARE(rows.size(), std::size_t(6)); // 1, 2, 2 oct., 3, 3 oct., 4
    MeasureChart chart = measureChart(s.study);
    QCOMPARE(chart.measure, Measure::Tension);
    QCOMPARE(chart.title, QStringLiteral("Tension (N)"));
    QCOMPARE(chart.values.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        QCOMPARE_NEAR(*chart.values[i], rows[i].tension, 0.0L);
    // 30 to 36 (+20 %) and 39.6 to 30 (-32 % of 30) marked, 36 to 39.6 (+10 %)
    // and the octave strings (25 and 25) not.
    QCOMPARE(chart.jumps.size(), std::size_t(2));
    QCOMPARE(chart.jumps[0].from, 0);
    QCOMPARE(chart.jumps[0].to, 1);
    QCOMPARE_NEAR(*chart.jumps[0].percent, 20.0L, 1e-9L);
    QCOMPARE(chart.jumps[1].from, 3);
    QCOMPARE(chart.jumps[1].to, 5);
    QCOMPARE_NEAR(*chart.jumps[1].percent, -32.0L, 1e-9L);
    QCOMPARE(
        jumpText(chart, rows, 1),
        QStringLiteral("Jump in tension from course 1 to course 2: 30.6 to 36.7 N (+20.0 %)."));
    QVERIFY(jumpText(chart, rows, 2).isEmpty()); // course 2's octave string
    QVERIFY(chart.references.empty());

    // Every measure gives one value per string; the reference's follow it.
    s.study.pinReference();
    for (int m = 0; m < kMeasures; ++m) {
        const auto measure = static_cast<Measure>(m);
        chart = measureChart(s.study, measure);
        QCOMPARE(chart.values.size(), rows.size());
        QCOMPARE(chart.references.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            QCOMPARE(chart.values[i].has_value(), chart.references[i].has_value());
            if (chart.values[i])
                QCOMPARE_NEAR(*chart.references[i], *chart.values[i], 0.0L);
        }
    }
    // Gut at 260 Hz·m whatever the string.
    for (const auto &bi : chart.breakingIndexes)
        QCOMPARE_NEAR(*bi, 260.0L, 1e-9L);
    s.study.setTensionUnit(TensionUnit::PoundForce);
    QCOMPARE(measureChart(s.study, Measure::Tension).title, QStringLiteral("Tension (lbf)"));
}

// The chart's measure, the feel's distance and the jumps' threshold are the
// user's: kept in the preferences file and read back by the next session.
// Changing them tells the listeners once and computes no figure again.
void TestMeasures::chartPreferencesKept()
{
    Session s;
    (void)s.study.rows();
    const int calls = s.sourceCalls;
    s.study.setChartMeasure(Measure::FeelNearBridge);
    s.study.setFeelDistance(QStringLiteral("7.5"));
    s.study.setJumpThreshold(QStringLiteral("25"));
    QCOMPARE(s.heard, 3);
    s.study.setChartMeasure(Measure::FeelNearBridge); // no change
    QCOMPARE(s.heard, 3);
    QCOMPARE(s.sourceCalls, calls);
    const MeasureChart chart = measureChart(s.study);
    QCOMPARE(chart.title, QStringLiteral("Feel at 7.5 cm from the bridge (N/mm)"));
    QCOMPARE(chart.axisTitle, QStringLiteral("At 7.5 cm (N/mm)"));
    QCOMPARE_NEAR(*chart.values[0], feelAt(s.study.rows()[0].tension, 60.0L, 7.5L), 0.0L);
    // +20 % is no jump at 25 %; -32 % still is.
    QCOMPARE(measureChart(s.study, Measure::Tension).jumps.size(), std::size_t(1));

    Study next([&s] { return s.subject; }, s.dir.filePath(QStringLiteral("analysis.ini")));
    QCOMPARE(next.preferences().chartMeasure, Measure::FeelNearBridge);
    QCOMPARE(next.preferences().feelDistanceCm, 7.5L);
    QCOMPARE(next.preferences().jumpPercent, 25.0L);
    // Fresh preferences: tension, 10 cm, 15 %.
    Study fresh([&s] { return s.subject; });
    QCOMPARE(fresh.preferences().chartMeasure, Measure::Tension);
    QCOMPARE(fresh.preferences().feelDistanceCm, 10.0L);
    QCOMPARE(fresh.preferences().jumpPercent, 15.0L);
}

void TestMeasures::chartPreferencesRefused_data()
{
    QTest::addColumn<bool>("distance"); // else the threshold
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString feel = QStringLiteral("Feel at (cm): enter a number above 0.");
    const QString jump = QStringLiteral("Jumps above (%): enter a number above 0.");
    QTest::newRow("distance 0") << true << "0" << feel;
    QTest::newRow("distance below 0") << true << "-3" << feel;
    QTest::newRow("distance no number") << true << "ten" << feel;
    QTest::newRow("threshold 0") << false << "0" << jump;
    QTest::newRow("threshold empty") << false << "" << jump;
}

void TestMeasures::chartPreferencesRefused()
{
    QFETCH(bool, distance);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Session s;
    try {
        if (distance)
            s.study.setFeelDistance(text);
        else
            s.study.setJumpThreshold(text);
        QFAIL("taken");
    } catch (const Refusal &refusal) {
        QCOMPARE(refusal.message(), message);
    }
    QCOMPARE(s.heard, 0);
    QCOMPARE(s.study.preferences().feelDistanceCm, 10.0L);
    QCOMPARE(s.study.preferences().jumpPercent, 15.0L);
}

QTEST_GUILESS_MAIN(TestMeasures)
#include "tst_measures.moc"
