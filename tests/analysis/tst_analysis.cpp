// The analysis core: figures, bands, units, tables and their files, gauges, profiles and choices.
#include "analysis/analysisfile.h"
#include "analysis/analysis.h"
#include "analysis/bass.h"
#include "analysis/gauges.h"
#include "analysis/preferences.h"
#include "analysis/choices.h"
#include "analysis/profile.h"
#include "analysis/table.h"
#include "physics/errors.h"
#include "physics/numtext.h"
#include "physics/pitch.h"
#include "settings/settingslist.h"
#include "support/choices.h"
#include "support/courses.h"
#include "support/near.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

using namespace analysis;

// Registers the value types that the data-driven tests put in QTest columns: QTest::addColumn and
// QFETCH need a metatype for NutGroups and for the std::function that nutGroupsInTheFile applies
// to the parsed file.
Q_DECLARE_METATYPE(analysis::NutGroups)
Q_DECLARE_METATYPE(std::function<void(QJsonObject &)>)

namespace {

// The physical tension of the string the list gives for \a listNewtons.
long double physical(long double listNewtons)
{
    // Dividing by kListPerPhysicalTension turns the figure typed in the list into the force the
    // string really bears. For example, 35 typed becomes the 35.68 N that tableTexts and retuning
    // expect.
    return listNewtons / kListPerPhysicalTension;
}

// A profile's tension as its records hold it, physical again.
long double physicalOf(const Real6 &listed)
{
    // Same conversion as physical(), but reading the Real6 field that withProfile wrote. The
    // scaled and custom profile tests can then compare with the physical tensions the profile was
    // given.
    return listed.toLongDouble() / kListPerPhysicalTension;
}

// The records of an RFC 4180 text, each a list of fields, as a spreadsheet
// reads them: quoted fields may hold commas, quotes ("") and line breaks.
std::vector<QStringList> parseCsv(const QByteArray &bytes)
{
    // The bytes are taken as UTF-8, so a multi-byte character such as the à in csvFile counts as
    // one QChar while the fields are scanned.
    const QString text = QString::fromUtf8(bytes);
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    // Only CR LF ends a record. A lone LF or lone CR stays in the field, so an unquoted line break
    // in a cell would not split the record count checked in csvFieldsReadBack.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote adds one quote to the field and skips the second one.
            // Any other quote closes the quoting.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                field += text.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"')) {
            // A quote opens quoting wherever it appears outside quotes, not only at the start of a
            // field. Its text is not kept in the field.
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            // A comma ends the field but not the record.
            record << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                   text.at(i + 1) == QLatin1Char('\n')) {
            // CR LF closes both the field and the record. A blank line "\r\n" therefore gives a
            // record holding one empty field, which is the QStringList{QString()} that
            // csvFieldsReadBack expects between the parts.
            record << field;
            field.clear();
            records.push_back(record);
            record.clear();
            // Skips the LF of the pair; the loop's own ++i then moves past it.
            ++i;
        } else {
            field += c;
        }
    }
    // A last record without a closing CR LF is still kept. Text that ends in CR LF leaves both the
    // field and the record empty, so no extra empty record is added.
    if (!field.isEmpty() || !record.isEmpty())
        records.push_back(record << field);
    return records;
}

// A stopped course as the list window leaves it in Suggest mode at \a aHz.
stringOb course(int lengthCm, int aHz, const char *note, int material, int octMaterial = -1)
{
    // init() first, so every field this helper leaves alone keeps the value init gives it.
    stringOb r;
    r.init();
    r.strLen = lengthCm;
    // Every course made here has a diapason length of 100 cm whatever its stopped length. This is
    // why a diapason row reports lengthCm 100 in rowsOfASet and in equalProfileIsOverrideMode.
    r.diapLen = 100;
    r.aHz = aHz;
    // The qualified ::note is needed because the parameter named note hides the global helper that
    // turns a note name into a pitch index.
    r.pitchIdx = ::note(note);
    r.fundMat = material;
    // An octave material of -1, the default, gives the course no octave string.
    r.octMat = octMaterial;
    // These tensions are the list's typed figures, not physical ones. The tests convert them
    // through physical() before comparing with analyseStrings' results.
    r.fundTen = Real6(35.0L);
    r.octTen = Real6(26.0L);
    r.diapFundTen = Real6(35.0L);
    r.diapOctTen = Real6(30.0L);
    return r;
}

// A 13-course lute at 70 cm and 415 Hz in gut, octave strings on courses 6
// to 13, course 1 single; \a counts gets the default strings per course.
std::array<stringOb, kCourses> thirteenCourseLute(std::array<int, kCourses> &counts)
{
    std::array<stringOb, kCourses> set;
    // The whole array is initialised first, so courses past the thirteenth stay as init() leaves
    // them and give no rows.
    for (stringOb &r : set)
        r.init();
    const char *notes[13] = {"g'", "d'", "a", "f",   "c",  "G", "F",
                             "E-", "D",  "C", "B'-", "A'", "G'"};
    for (int i = 0; i < 13; ++i) {
        // Courses 6 to 13 (i >= 5) get a gut octave string; courses 1 to 5 have fundamentals only.
        set[i] = course(70, 415, notes[i], 0, i >= 5 ? 0 : -1);
        // The default number of fundamental strings depends on the course number and on whether it
        // has an octave string. totals expects 1 for course 1, 2 for courses 2 to 5, and 1 for
        // each octave-strung course: 17 fundamentals plus 8 octaves makes 25.
        counts[i] = defaultFundamentalStrings(i + 1, i >= 5);
    }
    return set;
}

} // namespace

// QtTest runs the private slots in the order declared. Each slot ending in _data fills the rows
// that the slot of the same name then runs once per row.
class TestAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void handWorkedFigures_data();
    void handWorkedFigures();
    void bands_data();
    void bands();
    void breakingIndexes();
    void margins_data();
    void margins();
    void refusedInputs();
    void rowsOfASet();
    void retuning();
    void totals();
    void units();
    void tableTexts();
    void csvFile();
    void csvFieldsReadBack_data();
    void csvFieldsReadBack();
    void preferencesRoundTrip();
    void catalogueGauges();
    void catalogueRefusals_data();
    void catalogueRefusals();
    void snapping_data();
    void snapping();
    void equivalentMaterial();
    void gaugeTexts_data();
    void gaugeTexts();
    void changeTooSmallToShow();
    void orderOfAThirteenCourseLute();
    void equalProfileIsOverrideMode();
    void scaledProfile();
    void customProfile();
    void choicesRoundTrip_data();
    void choicesRoundTrip();
    void choicesOfTodaysFile();
    void corruptChoices_data();
    void corruptChoices();
    void nutGroupsInTheFile_data();
    void nutGroupsInTheFile();
    void exportFileNames_data();
    void exportFileNames();
};

void TestAnalysis::handWorkedFigures_data()
{
    // Each row is one gut course at 440, checked against figures worked by hand. The working index
    // is frequency times length in metres (Hz·m). The ratio is its square over gut's breaking
    // index of 260. The band comes from the default warning ratio of 0.85.
    QTest::addColumn<int>("lengthCm");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("workingIndex"); // one decimal
    QTest::addColumn<QString>("ratio");        // three decimals
    QTest::addColumn<int>("band");

    // g' at 440 is 391.995 Hz; 391.995 x 0.60 = 235.197; (235.197 / 260)^2 = 0.8183.
    QTest::newRow("60 cm g' gut") << 60 << "g'"
                                  << "235.2"
                                  << "0.818" << int(Band::Safe);
    // f' is 349.228 Hz; x 0.70 = 244.460; (244.460 / 260)^2 = 0.8840.
    QTest::newRow("70 cm f' gut") << 70 << "f'"
                                  << "244.5"
                                  << "0.884" << int(Band::Risky);
    // a' at 67 cm: 294.8; (294.8 / 260)^2 = 1.2856.
    QTest::newRow("67 cm a' gut") << 67 << "a'"
                                  << "294.8"
                                  << "1.286" << int(Band::Breaks);
}

void TestAnalysis::handWorkedFigures()
{
    QFETCH(int, lengthCm);
    QFETCH(QString, note);
    QFETCH(QString, workingIndex);
    QFETCH(QString, ratio);
    QFETCH(int, band);
    // Material 0 is gut. With no octave material, the course gives a single row.
    const stringOb r = course(lengthCm, 440, note.toLatin1().constData(), 0);
    // A one-element span is enough: analyseStrings takes any contiguous run of courses. The
    // default Conditions mean no retuning.
    const std::vector<StringFigures> rows =
        analyseStrings(std::span(&r, 1), SettingsList::defaults(), Conditions{});
    QCOMPARE(rows.size(), std::size_t{1});
    const StringFigures &s = rows.front();
    QVERIFY(s.computed);
    // RealToText is compared at the same digits the table would show, so the check uses the
    // rounded text rather than an exact long double.
    QCOMPARE(RealToText(s.workingIndex, 1), workingIndex);
    QVERIFY(s.ratio);
    QCOMPARE(RealToText(*s.ratio, 3), ratio);
    QCOMPARE(int(s.band), band);
    // The list's 35 N as the string pulls: μ·(2·L·f)² of the diameter it shows.
    QCOMPARE(s.tension, physical(35.0L));
    // The row's diameter is the one the list computes for the course from the default settings,
    // not a figure recomputed by the analysis.
    QCOMPARE(s.diameter, r.Diam(SettingsList::defaults()));
    // A solid string of density 1360 kg/m³ at this diameter, stretched to this length and
    // frequency, must need the row's tension. This ties the shown diameter to the physical tension
    // within 1e-9.
    const long double mu = solidLinearDensity(s.diameter, 1360.0L);
    QCOMPARE_NEAR(siTension(mu, lengthCm, s.frequency), s.tension, 1e-9L);
}

void TestAnalysis::bands_data()
{
    // The boundaries are inclusive upward: a ratio equal to the warning is already Risky, and a
    // ratio equal to 1 already Breaks.
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("band");
    QTest::newRow("well below") << 0.5 << int(Band::Safe);
    QTest::newRow("just below the warning") << 0.8499 << int(Band::Safe);
    QTest::newRow("at the warning") << 0.85 << int(Band::Risky);
    QTest::newRow("just below breaking") << 0.9999 << int(Band::Risky);
    QTest::newRow("at breaking") << 1.0 << int(Band::Breaks);
    QTest::newRow("beyond") << 1.7 << int(Band::Breaks);
}

void TestAnalysis::bands()
{
    QFETCH(double, ratio);
    QFETCH(int, band);
    // The warning ratio as the same double, so that "at the warning" is exact.
    QCOMPARE(int(bandOf(static_cast<long double>(ratio), static_cast<long double>(0.85))), band);
    // With no ratio (a material without a known breaking index) the band is Unknown, whatever the
    // warning ratio.
    QCOMPARE(int(bandOf(std::nullopt, 0.85L)), int(Band::Unknown));
}

void TestAnalysis::margins_data()
{
    // The margin is how many semitones the string may rise before it breaks, 12·log2(breaking /
    // working). It is negative when the string is already past breaking.
    QTest::addColumn<double>("workingIndex");
    QTest::addColumn<double>("breakingIndex");
    QTest::addColumn<QString>("margin"); // semitones, 2 decimals
    // 12·log2(260 / 235.2): a gut g' at 60 cm may go up not quite two semitones.
    QTest::newRow("g' on 60 cm") << 235.2 << 260.0 << "1.74";
    // Its octave string at 470.4 Hz·m broke ten semitones below.
    QTest::newRow("octave g'' on 60 cm") << 470.4 << 260.0 << "-10.26";
    QTest::newRow("at breaking") << 260.0 << 260.0 << "0.00";
    // 260 / 130 = 2, one octave, so exactly 12 semitones.
    QTest::newRow("an octave below breaking") << 130.0 << 260.0 << "12.00";
    // A 13-course lute's f' on 73 cm: 349.228 x 0.73 at 440, 329.389 x 0.73 at 415.
    QTest::newRow("f' on 73 cm at 440") << 254.936 << 260.0 << "0.34";
    QTest::newRow("f' on 73 cm at 415") << 240.452 << 260.0 << "1.35";
}

void TestAnalysis::margins()
{
    QFETCH(double, workingIndex);
    QFETCH(double, breakingIndex);
    QFETCH(QString, margin);
    const long double wi = workingIndex;
    const long double bi = breakingIndex;
    // RealToDotText gives a dot decimal whatever the locale, so the expected texts hold on any
    // system.
    QCOMPARE(RealToDotText(breakingMargin(wi, bi), 2), margin);
    // The same from the share of breaking, as a wound string's core gives it.
    QCOMPARE(RealToDotText(marginOfRatio(breakingRatio(wi, bi)), 2), margin);
    // A zero working or breaking index cannot give a logarithm, and each of the two functions
    // refuses it with InvalidOperationError rather than returning infinity.
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, breakingMargin(0.0L, bi));
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, breakingMargin(wi, 0.0L));
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, marginOfRatio(0.0L));
}

void TestAnalysis::breakingIndexes()
{
    // ½·√(300e6 / 1140) = 256.50; ½·√(413e6 / 1790) = 240.17.
    QCOMPARE(RealToText(breakingIndexFromStrength(300.0L, 1.14L), 1), QStringLiteral("256.5"));
    QCOMPARE(RealToText(breakingIndexFromStrength(413.0L, 1.79L), 1), QStringLiteral("240.2"));
    // The default limits per material slot: gut at 260 with a 1.75 mm maximum, two slots from
    // strength and density, a fourth at 260 with no maximum, and the last two with nothing known.
    const MaterialLimits limits = defaultMaterialLimits();
    QCOMPARE(limits[0], (MaterialLimit{260.0L, 1.75L}));
    QCOMPARE(RealToText(*limits[1].breakingIndex, 1), QStringLiteral("256.5"));
    QCOMPARE(RealToText(*limits[2].breakingIndex, 1), QStringLiteral("240.2"));
    QCOMPARE(limits[3], (MaterialLimit{260.0L, std::nullopt}));
    // Slots 4 and 5 are the user-defined materials. Their rows compute but get no ratio, as
    // rowsOfASet shows for material 4.
    QCOMPARE(limits[4], MaterialLimit{});
    QCOMPARE(limits[5], MaterialLimit{});
}

void TestAnalysis::refusedInputs()
{
    // A breaking index of zero or below is refused, as is a strength of zero or a negative density
    // in breakingIndexFromStrength.
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, breakingRatio(200.0L, 0.0L));
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, breakingRatio(200.0L, -260.0L));
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, breakingIndexFromStrength(0.0L, 1.1L));
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, breakingIndexFromStrength(300.0L, -1.0L));
}

// Which strings exist, in which order, and what a string that cannot be
// computed or has no known limits gives.
void TestAnalysis::rowsOfASet()
{
    std::array<stringOb, kCourses> set;
    for (stringOb &r : set)
        r.init();
    set[0] = course(60, 440, "g'", 0, 0); // fundamental and octave
    set[1] = course(60, 440, "d'", -1);   // no material: no string
    set[2] = course(60, 440, "a", 4);     // user-defined: no limits
    set[6] = course(60, 440, "G'", 0, 1); // a diapason, thick in gut
    set[6].isDiap = 1;
    set[7] = course(0, 440, "C", 0); // length 0: not computable
    SettingsList settings = SettingsList::defaults();
    // Analysed with the whole array, the courses that were only init()'d and course 2 (no
    // material) give no rows. That leaves 6: course 1 fundamental and octave, course 3, course 7's
    // two strings and course 8.
    const std::vector<StringFigures> rows = analyseStrings(set, settings, Conditions{});
    QCOMPARE(rows.size(), std::size_t{6});
    QCOMPARE((std::pair{rows[0].course, rows[0].octave}), (std::pair{1, false}));
    QCOMPARE((std::pair{rows[1].course, rows[1].octave}), (std::pair{1, true}));
    // The octave string sounds at twice the course's frequency and takes its tension from octTen
    // (26 typed) and its diameter from Odiam.
    QCOMPARE(rows[1].frequency, 2.0L * set[0].freq());
    QCOMPARE(rows[1].tension, physical(26.0L));
    QCOMPARE(rows[1].diameter, set[0].Odiam(settings));
    QCOMPARE(rows[2].course, 3);
    QVERIFY(rows[2].computed);
    // Material 4 has no limits, so its row is computed but has no ratio, no band and no thickness
    // warning.
    QVERIFY(!rows[2].ratio);
    QCOMPARE(int(rows[2].band), int(Band::Unknown));
    QVERIFY(!rows[2].thick);

    const StringFigures &diapason = rows[3];
    QVERIFY(diapason.diapason);
    QCOMPARE(diapason.lengthCm, 100);
    QCOMPARE(diapason.tension, physical(35.0L)); // the diapason's tension
    QCOMPARE(diapason.diameter, set[6].Diam(settings));
    // The diapason's gut string is thicker than gut's 1.75 mm maximum from the default limits,
    // which is what sets thick.
    QVERIFY(diapason.diameter > 1.75L);
    QVERIFY(diapason.thick);
    QCOMPARE(rows[4].material, 1); // its octave string, nylon
    // A diapason's octave string takes diapOctTen (30) rather than octTen (26), which tells the
    // two fields apart.
    QCOMPARE(rows[4].tension, physical(30.0L));
    QVERIFY(!rows[4].thick); // no maximum known for nylon

    // A zero length still gives a row in course order, but one marked not computed, so the table
    // can show the course without figures.
    QCOMPARE(rows[5].course, 8);
    QVERIFY(!rows[5].computed);

    // A density that is no number fails only the strings of that material.
    settings.setLine(0, QStringLiteral("x"));
    const std::vector<StringFigures> failed = analyseStrings(set, settings, Conditions{});
    QCOMPARE(failed.size(), std::size_t{6});
    QVERIFY(!failed[0].computed);
    QVERIFY(failed[2].computed);
    QVERIFY(failed[4].computed);
}

void TestAnalysis::retuning()
{
    const stringOb r = course(60, 440, "g'", 0);
    const SettingsList settings = SettingsList::defaults();
    // KeepGauges keeps each string's diameter and lets the tension follow the new pitch. Tension
    // goes with the square of frequency at a fixed gauge, length and material.
    Conditions keepGauges;
    keepGauges.retuneTo = 415;
    keepGauges.retune = Retune::KeepGauges;
    const StringFigures g = analyseStrings(std::span(&r, 1), settings, keepGauges).front();
    // (415 / 440)^2 = 0.8896: 35 N typed (35.68 N) becomes 31.74 N on the same gauge.
    QCOMPARE(RealToText(g.tension / physical(35.0L), 4), QStringLiteral("0.8896"));
    QCOMPARE(RealToText(g.tension, 2), QStringLiteral("31.74"));
    QCOMPARE(g.diameter, r.Diam(settings));
    // The frequency at the new pitch comes from the retuning pitch and the course's own pitch
    // index, not by scaling the old frequency.
    QCOMPARE(g.frequency, pitchFrequency(415, r.pitchIdx));
    QCOMPARE(g.workingIndex, workingIndex(g.frequency, 60));

    Conditions keepTensions = keepGauges;
    // KeepTensions keeps the typed tension and instead gives the gauge the list would compute were
    // the course set at 415.
    keepTensions.retune = Retune::KeepTensions;
    const StringFigures t = analyseStrings(std::span(&r, 1), settings, keepTensions).front();
    stringOb at415 = r;
    at415.aHz = 415;
    QCOMPARE(t.tension, physical(35.0L));
    QCOMPARE(t.diameter, at415.Diam(settings));
    // The gauge grows as the pitch falls: d x 440 / 415.
    QVERIFY(near(t.diameter, r.Diam(settings) * 440.0L / 415.0L, 1e-5L));

    // Retuning to the pitch the list already uses changes nothing, so the tension is still 35
    // typed.
    Conditions same;
    same.retuneTo = 440;
    same.retune = Retune::KeepGauges;
    const StringFigures s = analyseStrings(std::span(&r, 1), settings, same).front();
    QCOMPARE(s.tension, physical(35.0L));
}

void TestAnalysis::totals()
{
    // A 13-course lute, octave strings on courses 6 to 13, course 1 single.
    std::array<int, kCourses> counts{};
    const std::array<stringOb, kCourses> set = thirteenCourseLute(counts);
    const std::vector<StringFigures> rows =
        analyseStrings(set, SettingsList::defaults(), Conditions{});
    const Totals t = totalsOf(rows, counts);
    // Strings are summed from the counts for fundamentals plus one per octave row: 1 + 8 + 8 + 8 =
    // 25.
    QCOMPARE(t.strings, 25);
    // 35 N typed on 1 + 4 x 2 + 8 fundamentals, 26 N on 8 octave strings.
    QCOMPARE_NEAR(t.load, physical(35.0L * 17 + 26.0L * 8), 1e-10L);
    // The highest row is the one with the greatest ratio. The chanterelle, g' on 70 cm at 415, has
    // the highest working index of the set.
    QCOMPARE(t.highestRow, 0); // the chanterelle works hardest
    QCOMPARE(*t.highestRatio, *rows[0].ratio);

    // Strings per course changed in the table: course 2 single.
    counts[1] = 1;
    QCOMPARE(totalsOf(rows, counts).strings, 24);
    // With no rows there is nothing to count, even though the counts still hold figures.
    QCOMPARE(totalsOf({}, counts).strings, 0);
}

void TestAnalysis::units()
{
    // The standard factors: 35 / 9.80665 = 3.5690 kgf and 35 / 4.448222 = 7.8683 lbf.
    QCOMPARE(RealToText(tensionIn(35.0L, TensionUnit::KilogramForce), 4), QStringLiteral("3.5690"));
    QCOMPARE(RealToText(tensionIn(35.0L, TensionUnit::PoundForce), 4), QStringLiteral("7.8683"));
    QCOMPARE(tensionIn(35.0L, TensionUnit::Newton), 35.0L);
    // 0.38853 mm / 25.4 = 0.015297 inch. Thou are thousandths of an inch, so 15.3 after rounding;
    // trimmed() drops any padding RealToText adds.
    QCOMPARE(RealToText(diameterIn(0.38853L, DiameterUnit::Inch), 5), QStringLiteral("0.01530"));
    QCOMPARE(RealToText(diameterIn(0.38853L, DiameterUnit::Thou), 1).trimmed(),
             QStringLiteral("15.3"));
    QCOMPARE(diameterIn(1.5L, DiameterUnit::Millimetre), 1.5L);
}

void TestAnalysis::tableTexts()
{
    // The first course has an octave string, so three rows come out: g' fundamental, g' octave and
    // f'.
    std::array<stringOb, 2> set = {course(60, 440, "g'", 0, 0), course(70, 440, "f'", 0)};
    const SettingsList settings = SettingsList::defaults();
    const std::vector<StringFigures> rows = analyseStrings(set, settings, Conditions{});
    Conditions at415;
    at415.retuneTo = 415;
    at415.retune = Retune::KeepGauges;
    const std::vector<StringFigures> retuned = analyseStrings(set, settings, at415);
    TableOptions options;
    options.tensionUnit = TensionUnit::KilogramForce;
    options.dotDecimals = true;
    // Six lines from the seventh on in the default settings are passed as the material names,
    // indexed by each row's material.
    const QStringList materials = SettingsList::defaultLines().mid(6, 6);

    // With no retuned rows only the twelve plain columns are made. The retuning pitch and mode
    // then have nothing to show.
    const Table plain =
        makeTable(rows, {}, NoteNames(), materials, 440, Retune::KeepGauges, options);
    QCOMPARE(plain.headers.size(), 12);
    QCOMPARE(plain.headers.at(6), QStringLiteral("Tension (kgf)"));
    QCOMPARE(plain.cells.size(), std::size_t{3});
    // 35 N typed = 35.68 N = 3.64 kgf; 392.00 Hz; WI 235.2; 81.8 % of breaking.
    QCOMPARE(plain.cells[0], (QStringList{"1", "fund.", "g'", "392.00", "60.0", "Gut / gut equiv",
                                          "3.64", "0.39", "235.2", "81.8", "1.74", "safe"}));
    QCOMPARE(plain.cells[1].mid(0, 4), (QStringList{"1", "oct.", "g'", "783.99"}));
    QCOMPARE(plain.cells[1].last(), QStringLiteral("breaks")); // the octave at 470 Hz·m
    // The octave g'' on 60 cm works at 470.4 Hz·m, the same margin margins() works out by hand.
    QCOMPARE(plain.cells[1].at(10), QStringLiteral("-10.26"));
    // The f' on 70 cm has a ratio of 0.884, above the 0.85 warning.
    QCOMPARE(plain.cells[2].last(), QStringLiteral("risky"));
    QCOMPARE(int(plain.bands[2]), int(Band::Risky));
    QVERIFY(plain.tooltips[2].contains(QStringLiteral("88 % of its breaking stress")));
    QVERIFY(plain.tooltips[1].contains(QStringLiteral("whatever its gauge")));

    // Kept gauges at 415: the tension column beside the list's, and its change.
    const Table table =
        makeTable(rows, retuned, NoteNames(), materials, 415, Retune::KeepGauges, options);
    QCOMPARE(table.headers.size(), 14);
    QCOMPARE(table.headers.at(8), QStringLiteral("Tension at 415 (kgf)"));
    QCOMPARE(table.cells[0].at(6), QStringLiteral("3.64"));
    QCOMPARE(table.cells[0].at(8), QStringLiteral("3.24")); // 31.740 N = 3.23652 kgf
    // (0.8896 - 1) x 100 = -11.04, shown as -11.0.
    QCOMPARE(table.cells[0].at(9), QStringLiteral("-11.0"));
    // With retuned rows the frequency column shows the frequency at 415, not at 440.
    QCOMPARE(table.cells[0].at(3), QStringLiteral("369.72")); // 415 x 2^(-2/12)
    // At 415 the f' works at 329.389 x 0.70 = 230.57 Hz·m; (230.57 / 260)² = 0.786, under the 0.85
    // warning.
    QCOMPARE(table.cells[2].last(), QStringLiteral("safe"));  // f' is safe a semitone lower
}

void TestAnalysis::csvFile()
{
    Table t;
    t.headers = {QStringLiteral("Course"), QStringLiteral("Material")};
    t.cells = {{QStringLiteral("1"), QStringLiteral("Gut, roped")},
               {QStringLiteral("2"), QStringLiteral("say \"silk\"")}};
    // The file is the header pairs, a blank line, the table's headers and rows, then a blank line
    // and the tail pairs. Every line ends in CR LF.
    const QByteArray csv = toCsv({{QStringLiteral("Description"), QStringLiteral("Lute à 6")}}, t,
                                 {{QStringLiteral("Strings"), QStringLiteral("2")}});
    // The non-ASCII character is written as its UTF-8 bytes. A field with a comma or a quote is
    // put in quotes, with each inner quote doubled.
    QCOMPARE(csv, QByteArray("Description,Lute \xc3\xa0 6\r\n"
                             "\r\n"
                             "Course,Material\r\n"
                             "1,\"Gut, roped\"\r\n"
                             "2,\"say \"\"silk\"\"\"\r\n"
                             "\r\n"
                             "Strings,2\r\n"));
    // Nothing but the headers for an instrument without strings.
    Table empty;
    empty.headers = t.headers;
    // With no header pairs the file still begins with the blank line before the table. With no
    // tail, no blank line follows the table.
    QCOMPARE(toCsv({}, empty, {}), QByteArray("\r\nCourse,Material\r\n"));
}

void TestAnalysis::csvFieldsReadBack_data()
{
    // A cell whose first character is =, +, -, @, tab or CR gets a leading apostrophe, so a
    // spreadsheet keeps it as text. A cell that reads as a number, or has such a sign only later
    // in the text, is written as it is.
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("read"); // as a spreadsheet takes the field
    QTest::newRow("line break") << "Lute\nby the river"
                                << "Lute\nby the river";
    QTest::newRow("CR LF") << "two\r\nlines"
                           << "two\r\nlines";
    QTest::newRow("comma and quote") << "Gut, \"roped\""
                                     << "Gut, \"roped\"";
    QTest::newRow("formula") << "=HYPERLINK(\"http://x\",\"y\")"
                             << "'=HYPERLINK(\"http://x\",\"y\")";
    QTest::newRow("plus") << "+1+cmd|' /C calc'!A0"
                          << "'+1+cmd|' /C calc'!A0";
    QTest::newRow("minus") << "-2+3"
                           << "'-2+3";
    QTest::newRow("at") << "@SUM(A1:A9)"
                        << "'@SUM(A1:A9)";
    QTest::newRow("tab first") << "\t=1+1"
                               << "'\t=1+1";
    QTest::newRow("carriage return first") << "\r=1+1"
                                           << "'\r=1+1";
    QTest::newRow("negative number") << "-3.5"
                                     << "-3.5";
    QTest::newRow("signed number") << "+12"
                                   << "+12";
    QTest::newRow("whole number") << "-11"
                                  << "-11";
    QTest::newRow("formula inside") << "Lute =1+1"
                                    << "Lute =1+1";
    QTest::newRow("empty") << ""
                           << "";
}

// Every cell of the file, header, table and tail, read back as a spreadsheet
// reads it: the same text, except that a formula is kept as text.
void TestAnalysis::csvFieldsReadBack()
{
    QFETCH(QString, cell);
    QFETCH(QString, read);
    Table t;
    t.headers = {QStringLiteral("Course"), QStringLiteral("Material"),
                 QStringLiteral("Change (%)")};
    t.cells = {{QStringLiteral("1"), cell, QStringLiteral("-3.5")}};
    // The same cell is put as a header value, a table cell and a tail label, so all three parts
    // are checked.
    const QByteArray csv =
        toCsv({{QStringLiteral("Description"), cell}}, t, {{cell, QStringLiteral("-11.0")}});
    const std::vector<QStringList> records = parseCsv(csv);
    // Six records are expected: header, blank, table headers, the row, blank, and tail. A line
    // break inside a cell must therefore come out quoted, or the parser would split it into more
    // records.
    QCOMPARE(records.size(), std::size_t{6});
    QCOMPARE(records[0], (QStringList{"Description", read}));
    QCOMPARE(records[1], QStringList{QString()});
    QCOMPARE(records[2], t.headers);
    QCOMPARE(records[3], (QStringList{"1", read, "-3.5"})); // a figure stays a number
    QCOMPARE(records[4], QStringList{QString()});
    QCOMPARE(records[5], (QStringList{read, "-11.0"}));
}

void TestAnalysis::preferencesRoundTrip()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("analysis.ini"));
    {
        // A settings file that does not exist yet loads as the default limits.
        QSettings store(file, QSettings::IniFormat);
        QCOMPARE(Preferences::load(store).limits, defaultMaterialLimits());
    }
    Preferences p;
    p.limits[0].breakingIndex = 255.5L;
    // A limit cleared by the user is saved as cleared and comes back empty, not as the default.
    p.limits[3] = MaterialLimit{}; // cleared by the user: stays cleared
    p.limits[4] = {breakingIndexFromStrength(350.0L, 1.2L), 2.0L};
    p.warningRatio = 0.8L;
    p.tensionUnit = TensionUnit::PoundForce;
    p.diameterUnit = DiameterUnit::Thou;
    p.catalogues[1] = catalogueFromList(QStringLiteral("0.41 0.44 0.47"));
    p.catalogues[2] =
        catalogueFromRule(QStringLiteral("0.5"), QStringLiteral("2"), QStringLiteral("0.05"));
    {
        QSettings store(file, QSettings::IniFormat);
        // The QSettings is closed at the end of this block, which writes its values to the file
        // before the next QSettings reads it.
        p.save(store);
    }
    QSettings store(file, QSettings::IniFormat);
    const Preferences back = Preferences::load(store);
    // The limits come back equal as long doubles, so the stored text must carry every digit, not a
    // double's rounding.
    QCOMPARE(back.limits, p.limits); // every digit kept
    QCOMPARE(back.warningRatio, 0.8L);
    QCOMPARE(int(back.tensionUnit), int(TensionUnit::PoundForce));
    QCOMPARE(int(back.diameterUnit), int(DiameterUnit::Thou));
    QCOMPARE(back.catalogues, p.catalogues);
    // A slot that was never given a catalogue is stored as the default GaugeCatalogue.
    QCOMPARE(back.catalogues[0], GaugeCatalogue{});

    // Values that are no number in range keep their defaults.
    store.setValue(QStringLiteral("materials/1/breakingIndex"), QStringLiteral("-3"));
    store.setValue(QStringLiteral("warningRatio"), QStringLiteral("1.5"));
    store.setValue(QStringLiteral("tensionUnit"), 7);
    store.setValue(QStringLiteral("gauges/2/step"), QStringLiteral("0")); // a rule with no step
    const Preferences odd = Preferences::load(store);
    // The bad breaking index leaves material 1 with none at all, not with its default of 256.5.
    QVERIFY(!odd.limits[1].breakingIndex);
    QCOMPARE(odd.warningRatio, kDefaultWarningRatio);
    QCOMPARE(int(odd.tensionUnit), int(TensionUnit::Newton));
    // The catalogue with the bad rule falls back to the default; the one beside it is read as
    // saved.
    QCOMPARE(odd.catalogues[2], GaugeCatalogue{});
    QCOMPARE(odd.catalogues[1], p.catalogues[1]);

    // A file in the way of the folder: the failure is reported.
    QFile blocker(dir.filePath(QStringLiteral("in-the-way")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    QSettings blocked(dir.filePath(QStringLiteral("in-the-way/analysis.ini")),
                      QSettings::IniFormat);
    QVERIFY_THROWS_EXCEPTION(FileError, p.save(blocked));
}

void TestAnalysis::catalogueGauges()
{
    const std::vector<long double> g = GaugeCatalogue{}.gauges();
    // (3.00 - 0.30) / 0.02 + 1 = 136 gauges.
    QCOMPARE(g.size(), std::size_t{136}); // 0.30 to 3.00 by 0.02
    QCOMPARE(RealToDotText(g.front(), 3), QStringLiteral("0.300"));
    // g[27] = 0.30 + 27 x 0.02 = 0.84, checked to six digits so that repeated adding would show
    // its error.
    QCOMPARE(RealToDotText(g[27], 6), QStringLiteral("0.840000")); // no drift
    QCOMPARE(RealToDotText(g.back(), 6), QStringLiteral("3.000000"));
    // The list text may separate gauges with spaces, semicolons or commas, in any order.
    const GaugeCatalogue list = catalogueFromList(QStringLiteral(" 0.5; 0.40, 0.42  0.4"));
    // gauges() sorts the list and keeps 0.4 once, although it was typed as 0.40 and as 0.4.
    QCOMPARE(list.gauges(), (std::vector<long double>{0.40L, 0.42L, 0.5L}));
    // listText sorts but keeps both entries of 0.4, in their shortest form.
    QCOMPARE(listText(list), QStringLiteral("0.4 0.4 0.42 0.5"));
    const GaugeCatalogue rule =
        catalogueFromRule(QStringLiteral("0.5"), QStringLiteral("0.6"), QStringLiteral("0.05"));
    QCOMPARE(rule.gauges().size(), std::size_t{3});
    // Beyond 2^63 micrometres a step of one no longer changes a long double:
    // the rule still ends, with its one gauge.
    const GaugeCatalogue huge =
        catalogueFromRule(QStringLiteral("1e30"), QStringLiteral("1e30"), QStringLiteral("0.001"));
    QCOMPARE(huge.gauges(), std::vector<long double>{1e30L});
}

void TestAnalysis::catalogueRefusals_data()
{
    // Three texts are read as a rule from, to and step; a single text as a list. Text that is no
    // number gives ConversionError; numbers out of range give InvalidOperationError.
    QTest::addColumn<QStringList>("rule"); // from, to, step; or one list text
    QTest::addColumn<bool>("conversion");
    QTest::newRow("step 0") << QStringList{"0.3", "3", "0"} << false;
    QTest::newRow("negative step") << QStringList{"0.3", "3", "-0.02"} << false;
    QTest::newRow("from above to") << QStringList{"3", "0.3", "0.02"} << false;
    QTest::newRow("from 0") << QStringList{"0", "3", "0.02"} << false;
    QTest::newRow("from under a micrometre") << QStringList{"0.0004", "3", "0.02"} << false;
    QTest::newRow("step under a micrometre") << QStringList{"0.3", "3", "0.0004"} << false;
    // 0.001 to 101 mm by 0.001 mm: 101000 gauges, more than a rule may make.
    QTest::newRow("too many gauges") << QStringList{"0.001", "101", "0.001"} << false;
    QTest::newRow("step no number") << QStringList{"0.3", "3", "fine"} << true;
    QTest::newRow("empty list") << QStringList{" , "} << false;
    QTest::newRow("list with 0") << QStringList{"0.4 0"} << false;
    QTest::newRow("list with words") << QStringList{"0.4 thick"} << true;
}

void TestAnalysis::catalogueRefusals()
{
    QFETCH(QStringList, rule);
    QFETCH(bool, conversion);
    // Both kinds are tried through one lambda, so QVERIFY_THROWS_EXCEPTION sees the exception
    // thrown while it runs.
    const auto make = [&] {
        return rule.size() == 3 ? catalogueFromRule(rule[0], rule[1], rule[2])
                                : catalogueFromList(rule[0]);
    };
    if (conversion)
        QVERIFY_THROWS_EXCEPTION(ConversionError, make());
    else
        QVERIFY_THROWS_EXCEPTION(InvalidOperationError, make());
}

void TestAnalysis::snapping_data()
{
    // Tension goes with the square of the gauge at the same frequency, length and material. The
    // difference column is the change from the 35 N given, in per cent.
    QTest::addColumn<QString>("diameter"); // "list": the list's g' in gut
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("gauge"); // empty: none
    QTest::addColumn<QString>("tension");
    QTest::addColumn<QString>("difference");
    QTest::addColumn<bool>("outside");
    // g' in gut at 60 cm and 35 N needs 0.38853 mm.
    QTest::newRow("nearest") << "list" << int(Snap::Nearest) << "0.38"
                             << "33.48"
                             << "-4.3" << false;
    // 35 x (0.40 / 0.38853)² = 37.10, 6.0 % more.
    QTest::newRow("next thicker") << "list" << int(Snap::NextThicker) << "0.40"
                                  << "37.10"
                                  << "6.0" << false;
    QTest::newRow("next thinner") << "list" << int(Snap::NextThinner) << "0.38"
                                  << "33.48"
                                  << "-4.3" << false;
    QTest::newRow("on a gauge") << "0.40" << int(Snap::NextThinner) << "0.40"
                                << "35.00"
                                << "0.0" << false;
    // 0.39 lies halfway between 0.38 and 0.40, and the tie goes to the thicker gauge: 35 x (0.40 /
    // 0.39)² = 36.82.
    QTest::newRow("halfway goes thicker") << "0.39" << int(Snap::Nearest) << "0.40"
                                          << "36.82"
                                          << "5.2" << false;
    // Below the catalogue's range the nearest gauge is its first, 0.30: 35 x 1.5² = 78.75, +125 %.
    // It is marked outside the range.
    QTest::newRow("below the range") << "0.2" << int(Snap::Nearest) << "0.30"
                                     << "78.75"
                                     << "125.0" << true;
    // NextThinner below the range, or NextThicker above it, finds no gauge at all. The row is then
    // marked outside with no gauge.
    QTest::newRow("none thinner") << "0.2" << int(Snap::NextThinner) << ""
                                  << ""
                                  << "" << true;
    QTest::newRow("none thicker") << "3.5" << int(Snap::NextThicker) << ""
                                  << ""
                                  << "" << true;
}

void TestAnalysis::snapping()
{
    QFETCH(QString, diameter);
    QFETCH(int, mode);
    QFETCH(QString, gauge);
    QFETCH(QString, tension);
    QFETCH(QString, difference);
    QFETCH(bool, outside);
    // The diameter as the list computes it, not the rounded double of the table.
    const stringOb r = course(60, 440, "g'", 0);
    const bool list = diameter == QLatin1String("list");
    // textToNumber reads the typed diameters. The "list" row uses the list's own long double, so
    // that snapping sees the exact 0.38853... and not a rounded figure.
    const long double d = list ? r.Diam(SettingsList::defaults()) : textToNumber(diameter);
    if (list)
        QCOMPARE(RealToDotText(d, 5), QStringLiteral("0.38853"));
    // The tension is passed as 35 and every result scales from it, so the expected tensions are in
    // the same units.
    const SnappedGauge s = snapGauge(d, 35.0L, GaugeCatalogue{}, Snap(mode));
    QCOMPARE(s.outside, outside);
    if (gauge.isEmpty()) {
        QVERIFY(!s.gauge);
        return;
    }
    QVERIFY(s.gauge);
    QCOMPARE(RealToDotText(*s.gauge, 2), gauge);
    QCOMPARE(RealToDotText(s.tension, 2), tension);
    QCOMPARE(RealToDotText(s.difference, 1), difference);
}

void TestAnalysis::equivalentMaterial()
{
    // The same string in nylon: thicker by √(1.36 / 1.12).
    QCOMPARE(RealToDotText(equivalentDiameter(0.38853L, 1.36L, 1.12L), 5),
             QStringLiteral("0.42814"));
    // A zero density for the new material is refused rather than dividing by it.
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, equivalentDiameter(0.4L, 1.36L, 0.0L));
}

void TestAnalysis::gaugeTexts_data()
{
    QTest::addColumn<int>("unit");
    // The digits follow the catalogue's text. 0.385 has three decimals and 0.40 two, and in inches
    // or thou they keep a matching precision.
    QTest::addColumn<QStringList>("texts"); // of the gauges 0.385 and 0.40 mm
    QTest::newRow("mm") << int(DiameterUnit::Millimetre) << QStringList{"0.385", "0.40"};
    // 0.385 mm = 0.0151575 inch = 15.1575 thou; 0.40 mm = 0.0157480 inch.
    QTest::newRow("inch") << int(DiameterUnit::Inch) << QStringList{"0.01516", "0.0157"};
    QTest::newRow("thou") << int(DiameterUnit::Thou) << QStringList{"15.16", "15.7"};
}

// A gauge is shown with the digits its catalogue gives it, in the table and
// in the order list alike.
void TestAnalysis::gaugeTexts()
{
    QFETCH(int, unit);
    QFETCH(QStringList, texts);
    GaugeCatalogues catalogues{};
    // 0.3862 is nearest 0.385 (0.0012 away against 0.0062) and 0.3981 is nearest 0.40.
    catalogues[0] = catalogueFromList(QStringLiteral("0.38 0.385 0.40"));
    std::vector<StringFigures> rows(2);
    for (StringFigures &r : rows) {
        r.material = 0;
        r.computed = true;
        r.tension = 35.0L;
    }
    rows[0].course = 2;
    rows[0].diameter = 0.3862L;
    rows[1].course = 3;
    rows[1].diameter = 0.3981L;
    const std::vector<SnappedGauge> snapped = snapRows(rows, catalogues, Snap::Nearest);
    TableOptions options;
    options.diameterUnit = DiameterUnit(unit);
    options.dotDecimals = true;
    Table t;
    // appendGaugeColumns adds its columns to rows that already exist, so the table needs one empty
    // row per figure row; the gauge text is its first column.
    t.cells.resize(2);
    appendGaugeColumns(t, rows, snapped, -1, QString(), {}, options);
    QCOMPARE(t.cells[0].at(0), texts.at(0));
    QCOMPARE(t.cells[1].at(0), texts.at(1));

    std::array<int, kCourses> counts{};
    counts.fill(2);
    // Each fundamental row gets the count of its course, here 2. A total line is added after the
    // two lines, with 4 strings.
    const std::vector<QStringList> order =
        orderTexts(orderList(rows, snapped, counts), NoteNames(), {QStringLiteral("Gut")}, options);
    QCOMPARE(order.size(), std::size_t{3});
    QCOMPARE(order[0].at(OrderGauge), texts.at(0));
    QCOMPARE(order[1].at(OrderGauge), texts.at(1));
    QCOMPARE(order[0].at(OrderCount), QStringLiteral("2"));
    QCOMPARE(order[2].at(OrderBuy), QStringLiteral("2 strings"));
    QCOMPARE(order[2].at(OrderCourse), QStringLiteral("Total"));
    QCOMPARE(order[2].at(OrderCount), QStringLiteral("4"));
}

// A gauge a hair thinner or thicker than the string changes its tension by
// less than the last digit shown: no sign before the zero.
void TestAnalysis::changeTooSmallToShow()
{
    GaugeCatalogues catalogues{};
    catalogues[0] = catalogueFromList(QStringLiteral("0.40"));
    std::vector<StringFigures> rows(2);
    for (StringFigures &r : rows) {
        r.material = 0;
        r.computed = true;
        r.tension = 35.0L;
        r.course = 1;
    }
    rows[0].diameter = 0.40001L; // 35 x (0.4 / 0.40001)^2: -0.005 %
    rows[1].diameter = 0.39999L; // +0.005 %
    const std::vector<SnappedGauge> snapped = snapRows(rows, catalogues, Snap::Nearest);
    // Both decimal styles are checked. In either, a change that rounds to zero is shown without a
    // minus sign.
    for (const bool dot : {true, false}) {
        TableOptions options;
        options.dotDecimals = dot;
        Table t;
        t.cells.resize(2);
        appendGaugeColumns(t, rows, snapped, -1, QString(), {}, options);
        QCOMPARE(t.cells[0].at(2), dot ? QStringLiteral("0.0") : RealToText(0.0L, 1).trimmed());
        QCOMPARE(t.cells[1].at(2), t.cells[0].at(2));
    }
}

void TestAnalysis::orderOfAThirteenCourseLute()
{
    std::array<int, kCourses> counts{};
    const std::array<stringOb, kCourses> set = thirteenCourseLute(counts);
    const std::vector<StringFigures> rows =
        analyseStrings(set, SettingsList::defaults(), Conditions{});
    std::vector<SnappedGauge> gauges;
    // Each row is snapped to the nearest gauge of the default catalogue, as the order list would
    // get it.
    for (const StringFigures &r : rows)
        gauges.push_back(snapGauge(r.diameter, r.tension, GaugeCatalogue{}, Snap::Nearest));
    const std::vector<OrderLine> order = orderList(rows, gauges, counts);
    // One line per string, in the table's order, each at its own gauge.
    QCOMPARE(order.size(), rows.size());
    int total = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        total += order[i].strings;
        QCOMPARE(order[i].material, 0);
        QCOMPARE(order[i].course, rows[i].course);
        QCOMPARE(order[i].octave, rows[i].octave);
        QCOMPARE(order[i].gauge, gauges[i].gauge);
        // An octave row always buys one string. A fundamental buys its course's count, so the
        // lines add up to the same 25 as totals.
        QCOMPARE(order[i].strings,
                 rows[i].octave ? 1 : counts[static_cast<std::size_t>(rows[i].course - 1)]);
    }
    QCOMPARE(total, 25);
    QCOMPARE(order.front().strings, 1); // the chanterelle alone
}

namespace {

std::array<stringOb, kCourses> sixCourses()
{
    std::array<stringOb, kCourses> set;
    for (stringOb &r : set)
        r.init();
    const char *notes[6] = {"g'", "d'", "a", "f", "c", "G"};
    for (int i = 0; i < 6; ++i) {
        set[i] = course(60, 440, notes[i], 0, i >= 3 ? 0 : -1);
        // Course 1 uses type 1, course 2 type 2, the rest type 3. Each course's fundamental field
        // is filled from the stringOb's own tension() of that type, and its octave field from type
        // 4.
        const int type = i == 0 ? 1 : i == 1 ? 2 : 3;
        set[i].fundTen = Real6(set[i].tension(type, 0));
        set[i].octTen = Real6(set[i].tension(4, 0));
    }
    return set;
}

} // namespace

void TestAnalysis::equalProfileIsOverrideMode()
{
    std::array<stringOb, kCourses> set = sixCourses();
    set[6] = course(60, 440, "F", 0, 0); // a diapason with its octave string
    set[6].isDiap = 1;
    Profile equal;
    equal.mode = ProfileMode::Equal;
    equal.equalStopped = 35.5L;
    equal.equalOctave = 26.25L;
    equal.equalDiapason = 41.75L;
    // The list in Override mode with the tensions that give the same strings
    // (the profile's are physical) in its fields.
    std::array<stringOb, kCourses> override = set;
    for (stringOb &r : override) {
        r.fundTen = Real6(35.5L * kListPerPhysicalTension);
        r.octTen = r.diapOctTen = Real6(26.25L * kListPerPhysicalTension);
        r.diapFundTen = Real6(41.75L * kListPerPhysicalTension);
    }
    const SettingsList settings = SettingsList::defaults();
    // withProfile returns a changed copy. The 11 rows are 6 fundamentals, 3 octaves on courses 4
    // to 6, and course 7's diapason and its octave.
    const auto rows = analyseStrings(withProfile(set, equal), settings, Conditions{});
    QCOMPARE(rows.size(), std::size_t{11});
    for (const StringFigures &r : rows) {
        const stringOb &o = override[static_cast<std::size_t>(r.course - 1)];
        const long double tension = r.octave ? 26.25L : r.diapason ? 41.75L : 35.5L;
        QCOMPARE_NEAR(r.tension, tension, 1e-9L);
        // Equal mode must give the same diameters as the Override copy, so the profile acts only
        // through the tension fields.
        QCOMPARE(r.diameter, r.octave ? o.Odiam(settings) : o.Diam(settings));
    }
    // Rows follow courses in order, octave after fundamental: course 4's octave is row 4, and
    // course 7's diapason rows 9 and 10.
    QCOMPARE((std::pair{rows[4].course, rows[4].octave}), (std::pair{4, true}));
    QCOMPARE_NEAR(rows[4].tension, 26.25L, 1e-9L);
    QCOMPARE((std::tuple{rows[9].course, rows[9].octave, rows[9].diapason}),
             (std::tuple{7, false, true}));
    QCOMPARE_NEAR(rows[9].tension, 41.75L, 1e-9L);
    QCOMPARE(rows[9].lengthCm, 100);
    QCOMPARE((std::pair{rows[10].octave, rows[10].diapason}), (std::pair{true, true}));
    QCOMPARE_NEAR(rows[10].tension, 26.25L, 1e-9L);
    // Nothing of the list's own set changes.
    QCOMPARE(set[0].fundTen.toLongDouble(), set[0].tension(1, 0));
    QCOMPARE(set[6].diapFundTen.toLongDouble(), 35.0L);
    // A default Profile gives the list's own tensions back unchanged.
    QCOMPARE(withProfile(set, Profile{})[2].fundTen, set[2].fundTen); // "as the list"
}

void TestAnalysis::scaledProfile()
{
    std::array<stringOb, kCourses> set = sixCourses();
    set[6] = course(60, 440, "F", 0, 0);
    set[6].isDiap = 1;
    Profile scaled;
    scaled.mode = ProfileMode::Scaled;
    // The first course takes 35 N and each later course 3 % less than the one before: 35 x 0.97 =
    // 33.95 for course 2.
    scaled.scaledFirst = 35.0L;
    scaled.scaledStep = 3.0L;
    scaled.scaledFloor = 20.0L;
    const auto p = withProfile(set, scaled);
    QCOMPARE_NEAR(physicalOf(p[0].fundTen), 35.0L, 1e-9L);
    QCOMPARE(RealToDotText(physicalOf(p[1].fundTen), 4), QStringLiteral("33.9500"));
    QCOMPARE(RealToDotText(physicalOf(p[2].fundTen), 4),
             QStringLiteral("32.9315")); // 35 x 0.97^2
    // The octave string of a lower course in the rule's proportion, 0.73 to 0.796.
    QCOMPARE(RealToDotText(physicalOf(p[3].octTen), 3),
             RealToDotText(35.0L * 0.97L * 0.97L * 0.97L * 0.73L / 0.796L, 3));
    // The diapason continues the scale; its octave string as the list's 30 to 35.
    QCOMPARE(RealToDotText(physicalOf(p[6].diapFundTen), 3),
             RealToDotText(35.0L * std::pow(0.97L, 6.0L), 3));
    // The diapason's octave string keeps the list's proportion of 30 to 35 to the diapason's own
    // fundamental.
    QCOMPARE(RealToDotText(physicalOf(p[6].diapOctTen), 3),
             RealToDotText(35.0L * std::pow(0.97L, 6.0L) * 30.0L / 35.0L, 3));

    scaled.scaledStep = 10.0L; // course 7 would fall to 18.6 N
    const auto floored = withProfile(set, scaled);
    // At 10 % a step, course 6 is 35 x 0.9⁵ = 20.667 N, still above the 20 N floor.
    QCOMPARE(RealToDotText(physicalOf(floored[5].fundTen), 3), QStringLiteral("20.667"));
    // Course 7 would get 35 x 0.9⁶ = 18.6 N, so the floor sets it to 20. Its octave, 20 x 30 / 35
    // = 17.1, is raised to the floor too.
    QCOMPARE_NEAR(physicalOf(floored[6].diapFundTen), 20.0L, 1e-9L);
    QCOMPARE_NEAR(physicalOf(floored[6].diapOctTen), 20.0L, 1e-9L);

    // Fewer records than courses: the missing ones are taken as blank records.
    const std::vector<stringOb> seven(set.begin(), set.begin() + 7);
    // The padding here is value-initialised, not init()'d, and must give the same result as
    // withProfile's own padding of a short range.
    std::array<stringOb, kCourses> padded{};
    std::copy(seven.begin(), seven.end(), padded.begin());
    // withProfile accepts fewer records than courses and still returns a full array.
    const auto shorter = withProfile(seven, scaled);
    const auto full = withProfile(padded, scaled);
    for (std::size_t i = 0; i < kCourses; ++i) {
        QCOMPARE(shorter[i].strLen, full[i].strLen);
        QCOMPARE(shorter[i].fundTen, full[i].fundTen);
        QCOMPARE(shorter[i].octTen, full[i].octTen);
        QCOMPARE(shorter[i].diapFundTen, full[i].diapFundTen);
        QCOMPARE(shorter[i].diapOctTen, full[i].diapOctTen);
    }
    QCOMPARE(shorter[6].diapFundTen, floored[6].diapFundTen);
}

void TestAnalysis::customProfile()
{
    const std::array<stringOb, kCourses> set = sixCourses();
    Profile custom;
    custom.mode = ProfileMode::Custom;
    // Custom tensions are keyed by course and octave flag, and are physical.
    custom.custom[{1, false}] = 40.0L;
    custom.custom[{4, true}] = 22.5L;
    const auto p = withProfile(set, custom);
    QCOMPARE_NEAR(physicalOf(p[0].fundTen), 40.0L, 1e-9L);
    QCOMPARE_NEAR(physicalOf(p[3].octTen), 22.5L, 1e-9L);
    // A course with no tension typed in the profile keeps the list's field as it is.
    QCOMPARE(p[1].fundTen, set[1].fundTen); // not typed: the list's
}

void TestAnalysis::choicesRoundTrip_data()
{
    // Each choice apart from every other in one row at least, so that a
    // value read into the wrong place shows.
    QTest::addColumn<int>("retune");
    QTest::addColumn<int>("tensionUnit");
    QTest::addColumn<int>("diameterUnit");
    QTest::addColumn<int>("snap");
    QTest::addColumn<int>("equivalent");
    QTest::newRow("gauges kept, lbf, mm, thicker, PVF") << 1 << 2 << 0 << 0 << 2;
    QTest::newRow("tensions kept, kgf, thou, thinner, Nylgut") << 0 << 1 << 2 << 1 << 3;
}

void TestAnalysis::choicesRoundTrip()
{
    QFETCH(int, retune);
    QFETCH(int, tensionUnit);
    QFETCH(int, diameterUnit);
    QFETCH(int, snap);
    QFETCH(int, equivalent);
    // Starts from everyChoiceSet() and overwrites the five choices under test, so the rest keep
    // their set values through the round trip.
    Choices c = everyChoiceSet();
    c.retune = Retune(retune);
    c.tensionUnit = TensionUnit(tensionUnit);
    c.diameterUnit = DiameterUnit(diameterUnit);
    c.snap = Snap(snap);
    c.equivalentMaterial = equivalent;
    // Only the choices are given; the file's second part is left empty.
    const QByteArray json = analysisFileJson({c, {}});
    QVERIFY(json.contains("\"format\": \"mirravo32-analysis\""));
    QVERIFY(json.contains("\"version\": 5"));
    const Choices back = analysisFileFromJson(json).choices;
    QCOMPARE(back.profile, c.profile);
    QCOMPARE(back.strings, c.strings);
    QCOMPARE(back.analysedAt, c.analysedAt);
    QCOMPARE(int(back.retune), retune);
    QCOMPARE(int(back.tensionUnit), tensionUnit);
    QCOMPARE(int(back.diameterUnit), diameterUnit);
    QCOMPARE(int(back.snap), snap);
    QCOMPARE(back.equivalentMaterial, equivalent);
    QCOMPARE(back, c);
    // Default choices written and read back must equal Choices{} exactly.
    QCOMPARE(analysisFileFromJson(analysisFileJson({})).choices, Choices{});
    // The set file's extension is replaced by .analysis.json, or it is added when the path has
    // none.
    QCOMPARE(analysisFilePath(QStringLiteral("/lutes/Venere.set")),
             QStringLiteral("/lutes/Venere.analysis.json"));
    QCOMPARE(analysisFilePath(QStringLiteral("/lutes/theorbo")),
             QStringLiteral("/lutes/theorbo.analysis.json"));
}

// A file as the program writes it today, typed out: it must keep reading to
// the same choices whatever changes in the writer.
void TestAnalysis::choicesOfTodaysFile()
{
    const QByteArray json = R"({
    "analysedAt": 415,
    "diameterUnit": 2,
    "equivalentMaterial": 3,
    "format": "mirravo32-analysis",
    "profile": {
        "custom": [
            {
                "course": 3,
                "octave": true,
                "tension": 24.25
            },
            {
                "course": 9,
                "octave": false,
                "tension": 52.5
            }
        ],
        "equalDiapason": 41.75,
        "equalOctave": 27.25,
        "equalStopped": 36.5,
        "mode": "scaled",
        "scaledFirst": 38.5,
        "scaledFloor": 19.5,
        "scaledStep": 2.5
    },
    "retune": 1,
    "snap": 2,
    "strings": [
        1,
        null,
        2,
        null,
        null,
        null,
        null,
        null,
        null,
        null,
        null,
        null,
        null,
        null
    ],
    "tensionUnit": 1,
    "version": 1
}
)";
    Choices expected;
    expected.profile.mode = ProfileMode::Scaled;
    expected.profile.equalStopped = 36.5L;
    expected.profile.equalOctave = 27.25L;
    expected.profile.equalDiapason = 41.75L;
    expected.profile.scaledFirst = 38.5L;
    expected.profile.scaledStep = 2.5L;
    expected.profile.scaledFloor = 19.5L;
    expected.profile.custom[{3, true}] = 24.25L;
    expected.profile.custom[{9, false}] = 52.5L;
    expected.strings[0] = 1;
    expected.strings[2] = 2;
    expected.analysedAt = 415;
    expected.retune = Retune::KeepGauges;
    expected.tensionUnit = TensionUnit::KilogramForce;
    expected.diameterUnit = DiameterUnit::Thou;
    expected.snap = Snap::NextThinner;
    expected.equivalentMaterial = 3;
    // Today's version reads as it is, and is written back the same.
    const QByteArray today = QByteArray(json).replace("\"version\": 1", "\"version\": 5");
    QCOMPARE(analysisFileFromJson(today).choices, expected);
    // Written back byte for byte, so the writer's key order and indentation must match the typed
    // file. QJsonDocument writes object keys sorted.
    QCOMPARE(analysisFileJson({expected, {}}), today);
    // The first version kept the profile's tensions as the list states them:
    // read as the physical tensions of the same strings (x 10 / 9.81), once.
    Choices converted = expected;
    // Version 1 tensions are divided by kListPerPhysicalTension and then rounded to double, as the
    // reader converts them.
    for (long double *t : {&converted.profile.equalStopped, &converted.profile.equalOctave,
                           &converted.profile.equalDiapason, &converted.profile.scaledFirst,
                           &converted.profile.scaledFloor, &converted.profile.custom[{3, true}],
                           &converted.profile.custom[{9, false}]})
        *t = static_cast<double>(*t / kListPerPhysicalTension);
    const Choices old = analysisFileFromJson(json).choices;
    QCOMPARE(old, converted);
    // 36.5 / 0.981 = 37.2069.
    QCOMPARE(RealToDotText(old.profile.equalStopped, 4), QStringLiteral("37.2069"));
    QCOMPARE(old.profile.scaledStep, 2.5L); // a per cent, no tension
    // The converted choices are now written as the current version, so reading them again converts
    // nothing a second time.
    QCOMPARE(analysisFileFromJson(analysisFileJson({old, {}})).choices, old);
}

void TestAnalysis::corruptChoices_data()
{
    QTest::addColumn<QByteArray>("json");
    // Each bad file is the default file with one change made by text replacement, so only that
    // change can be the reason it is refused.
    const QByteArray good = analysisFileJson({});
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("{\"format\": ");
    QTest::newRow("a list") << QByteArray("[1, 2]");
    QTest::newRow("another format") << QByteArray(good).replace("mirravo32-analysis", "other");
    QTest::newRow("version 6") << QByteArray(good).replace("\"version\": 5", "\"version\": 6");
    QTest::newRow("three strings")
        << QByteArray(good).replace("\"strings\": [\n        null", "\"strings\": [\n        3");
    QTest::newRow("tension 0") << QByteArray(good).replace("\"equalOctave\": 26",
                                                           "\"equalOctave\": 0");
    QTest::newRow("pitch 1000") << QByteArray(good).replace("\"retune\": 0",
                                                            "\"analysedAt\": 1000, \"retune\": 0");
    QTest::newRow("unknown mode") << QByteArray(good).replace("as the list", "louder");
}

void TestAnalysis::corruptChoices()
{
    QFETCH(QByteArray, json);
    // A replacement that matched nothing would leave the good file; this check tells that apart
    // from a reader that accepted the change.
    QVERIFY(json != analysisFileJson({}));
    QVERIFY_THROWS_EXCEPTION(FileError, analysisFileFromJson(json));
}

using JsonChange = std::function<void(QJsonObject &)>;

void TestAnalysis::nutGroupsInTheFile_data()
{
    QTest::addColumn<JsonChange>("change");
    QTest::addColumn<QString>("refusal"); // empty: read
    QTest::addColumn<NutGroups>("groups");
    // Lengths are held in tenths of a millimetre, 5855 being the 585.5 mm written to the file.
    const NutGroups written = {
        {QStringLiteral("Fingerboard"), 5855, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {QStringLiteral("Bass rider"), 7600, {12, 13}}};
    // A change of the second group's field \a key.
    const auto rider = [](const char *key, QJsonValue value) {
        return JsonChange([key, value](QJsonObject &root) {
            QJsonArray groups = root.value("nutGroups").toArray();
            QJsonObject second = groups.at(1).toObject();
            second.insert(QLatin1String(key), value);
            groups.replace(1, second);
            root.insert("nutGroups", groups);
        });
    };
    QTest::newRow("as written") << JsonChange([](QJsonObject &) {}) << "" << written;
    // Before version 4 the analysis took the list's lengths: nothing read.
    QTest::newRow("version 3") << JsonChange([](QJsonObject &root) { root.insert("version", 3); })
                               << "" << NutGroups{};
    // 760.3 mm is held as 7603 tenths.
    QTest::newRow("a tenth of a millimetre")
        << rider("lengthMm", 760.3) << "" << NutGroups{written[0], {"Bass rider", 7603, {12, 13}}};
    QTest::newRow("no name") << rider("name", "  ") << "Analysis file: nutGroups name"
                             << NutGroups{};
    QTest::newRow("name of a number")
        << rider("name", 3) << "Analysis file: nutGroups name" << NutGroups{};
    QTest::newRow("length 0") << rider("lengthMm", 0) << "Analysis file: nutGroups lengthMm"
                              << NutGroups{};
    QTest::newRow("length over 3000 mm")
        << rider("lengthMm", 3000.1) << "Analysis file: nutGroups lengthMm" << NutGroups{};
    // 760.05 is finer than a tenth of a millimetre and cannot be held whole, so it is refused.
    QTest::newRow("length finer than 0.1 mm")
        << rider("lengthMm", 760.05) << "Analysis file: nutGroups lengthMm" << NutGroups{};
    QTest::newRow("length as text")
        << rider("lengthMm", "760") << "Analysis file: nutGroups lengthMm" << NutGroups{};
    QTest::newRow("course 15") << rider("courses", QJsonArray{12, 15})
                               << "Analysis file: nutGroups courses" << NutGroups{};
    QTest::newRow("course twice") << rider("courses", QJsonArray{12, 12})
                                  << "Analysis file: nutGroups courses" << NutGroups{};
    QTest::newRow("courses not a list")
        << rider("courses", "12-13") << "Analysis file: nutGroups courses" << NutGroups{};
    // Course 11 already belongs to the first group.
    QTest::newRow("course in two groups")
        << rider("courses", QJsonArray{11, 12}) << "Analysis file: nutGroups" << NutGroups{};
    // Names are compared without regard to case, so FINGERBOARD clashes with Fingerboard.
    QTest::newRow("two groups of one name")
        << rider("name", "FINGERBOARD") << "Analysis file: nutGroups" << NutGroups{};
    QTest::newRow("five groups") << JsonChange([](QJsonObject &root) {
        QJsonArray groups = root.value("nutGroups").toArray();
        for (const char *name : {"b", "c", "d"})
            groups.append(
                QJsonObject{{"name", name}, {"lengthMm", 800}, {"courses", QJsonArray{}}});
        root.insert("nutGroups", groups);
    }) << "Analysis file: nutGroups"
                                 << NutGroups{};
    QTest::newRow("no group") << JsonChange([](QJsonObject &root) {
        root.insert("nutGroups", QJsonArray{});
    }) << "Analysis file: nutGroups"
                              << NutGroups{};
}

// The nut groups as version 4 keeps them, and each field of theirs refused
// by name.
void TestAnalysis::nutGroupsInTheFile()
{
    QFETCH(JsonChange, change);
    QFETCH(QString, refusal);
    QFETCH(NutGroups, groups);
    Choices c;
    c.nutGroups = {{QStringLiteral("Fingerboard"), 5855, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                   {QStringLiteral("Bass rider"), 7600, {12, 13}}};
    const QByteArray written = analysisFileJson({c, {}});
    QVERIFY(written.contains("\"lengthMm\": 585.5"));
    QJsonObject root = QJsonDocument::fromJson(written).object();
    // The change is made on the parsed file, then written out again, so each row changes one field
    // of a file the program itself wrote.
    change(root);
    const QByteArray json = QJsonDocument(root).toJson();
    try {
        const Choices read = analysisFileFromJson(json).choices;
        // A row meant to be refused fails here if nothing was thrown. A row meant to be read fails
        // in the catch, since the message cannot equal an empty refusal.
        QVERIFY2(refusal.isEmpty(), "not refused");
        QCOMPARE(read.nutGroups, groups);
    } catch (const FileError &e) {
        QCOMPARE(QString::fromStdString(e.what()), refusal);
    }
}

void TestAnalysis::exportFileNames_data()
{
    QTest::addColumn<QString>("setPath");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("name");
    // The set file's base name is used with its extension dropped in any case. Without a set path,
    // the description is used instead.
    QTest::newRow("the set's name") << "/lutes/theorbo.set"
                                    << "Theorbo in A"
                                    << "theorbo.csv";
    QTest::newRow(".SET") << "/lutes/Venere.SET"
                          << ""
                          << "Venere.csv";
    QTest::newRow("no set: the description") << ""
                                             << "6 course lute, \"Venere\""
                                             << "6 course lute, Venere.csv";
    // Slashes and tabs become spaces, while quotes and colons are dropped.
    QTest::newRow("slashes and a tab") << ""
                                       << "G/D theorbo\tno: 2"
                                       << "G D theorbo no 2.csv";
    QTest::newRow("dots at the ends") << ""
                                      << "..lute..."
                                      << "lute.csv";
    // A description is cut to 64 characters before the extension is added.
    QTest::newRow("a long description")
        << "" << QString(70, QLatin1Char('x')) << QString(64, QLatin1Char('x')) + ".csv";
    // When nothing usable is left, the file is named analysis.
    QTest::newRow("only signs") << ""
                                << " ?*/ "
                                << "analysis.csv";
    QTest::newRow("neither") << ""
                             << ""
                             << "analysis.csv";
}

void TestAnalysis::exportFileNames()
{
    QFETCH(QString, setPath);
    QFETCH(QString, description);
    QFETCH(QString, name);
    QCOMPARE(exportFileName(setPath, description, QStringLiteral("csv")), name);
}

// QTEST_APPLESS_MAIN creates no application object, so none of these tests may need one.
QTEST_APPLESS_MAIN(TestAnalysis)
#include "tst_analysis.moc"
