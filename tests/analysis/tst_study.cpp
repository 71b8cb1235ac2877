// The analysis session on its own, without a window: its choices and their
// refusals, the figures it builds from the instrument, the notifications,
// the export texts and the analysis file.
#include "support/courses.h"
#include "support/near.h"
#include "analysis/analysisfile.h"
#include "analysis/study.h"
#include "analysis/reference.h"
#include "physics/numtext.h"
#include "physics/pitch.h"
#include "settings/settingslist.h"
#include "support/ordinaryuser.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace analysis;

namespace {

// A course as the list window leaves it in Suggest mode at 440 and 60 cm,
// every tension distinct.
stringOb course(const char *note, int material, int octMaterial = -1, bool diapason = false)
{
    stringOb r;
    r.init();
    r.strLen = 60;
    r.diapLen = 100;
    r.aHz = 440;
    r.pitchIdx = ::note(note);
    r.fundMat = material;
    r.octMat = octMaterial;
    r.isDiap = diapason ? 1 : 0;
    r.fundTen = Real6(34.0L);
    r.octTen = Real6(25.0L);
    r.diapFundTen = Real6(38.0L);
    r.diapOctTen = Real6(29.0L);
    return r;
}

// A small lute: course 1 g' single, course 2 d' with an octave string,
// course 8 a diapason F; gut, the octave string in nylon.
Subject lute()
{
    Subject s;
    for (stringOb &r : s.courses)
        r.init();
    s.courses[0] = course("g'", 0);
    s.courses[1] = course("d'", 0, 2);
    s.courses[7] = course("F", 0, -1, true);
    s.settings = SettingsList::defaults();
    s.description = QStringLiteral("Lute, =SUM(A1)");
    s.pitchStandard = 440;
    s.stringLength = 60;
    s.diapasonLength = 100;
    return s;
}

// A wound bass: copper 0.15 close-wound on a 0.40 core of \a core (nylon).
StringDesign woundBass(int core = 1)
{
    StringDesign d;
    d.kind = StringKind::Wound;
    d.coreMaterial = core;
    d.coreDiameter = 0.40L;
    d.layers.push_back({QStringLiteral("copper"), 8960.0L, WireShape::Round, 0.15L, {}});
    return d;
}

// The lute with a seventh course G in gut at 28 N, 60 cm.
Subject luteWithBass()
{
    Subject s = lute();
    s.courses[6] = course("G", 0);
    s.courses[6].fundTen = Real6(28.0L);
    return s;
}

// The fingerboard's group with the courses \a courses at \a tenths of a mm.
NutGroup fingerboard(int tenths, std::vector<int> courses)
{
    return {QStringLiteral("Fingerboard"), tenths, std::move(courses)};
}

const StringFigures &rowOf(const Study &study, int course, bool octave = false)
{
    for (const StringFigures &r : study.rows()) {
        if (r.course == course && r.octave == octave)
            return r;
    }
    qFatal("no such row");
}

// A session over a subject the test may change, its preferences in a
// temporary folder, counting the times it is told of a change.
struct Session
{
    QTemporaryDir dir;
    Subject subject = lute();
    int sourceCalls = 0;
    Study study{[this] {
                    ++sourceCalls;
                    return subject;
                },
                dir.filePath(QStringLiteral("analysis.ini"))};
    int heard = 0;
    Subscription listening = study.listen([this] { ++heard; });

    QString cell(int row, int column) const
    {
        return study.table().cells.at(static_cast<std::size_t>(row)).at(column);
    }
    QString headerValue(const QString &name) const
    {
        for (const auto &[key, value] : study.exportHeader()) {
            if (key == name)
                return value;
        }
        return QStringLiteral("(none)");
    }
};

using Change = std::function<void(Study &)>;

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(analysis::StringDesign)
Q_DECLARE_METATYPE(analysis::NutGroups)

class TestStudy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void rowsOfTheInstrument();
    void figuresWaitUntilAskedFor();
    void retuning_data();
    void retuning();
    void equalProfileGivesEveryKindOfString();
    void totalsAndOrderList();
    void orderLines_data();
    void orderLines();
    void verdictOfEveryKind_data();
    void verdictOfEveryKind();
    void refusals_data();
    void refusals();
    void changesAreHeard_data();
    void changesAreHeard();
    void unitsAreTheUsersDefault();
    void csvText();
    void analysisFileOnOpening_data();
    void analysisFileOnOpening();
    void choicesKeptBesideSavedSets();
    void analysisFileThatCannotBeWritten();
    void staleAnalysisFileRemovedOnSaving_data();
    void staleAnalysisFileRemovedOnSaving();
    void staleAnalysisFileThatCannotBeRemoved();
    void plainBassThatSoundsDull();
    void acousticAdvice_data();
    void acousticAdvice();
    void woundBassInItsRow();
    void physicalTensions();
    void loadedStringsWindow_data();
    void loadedStringsWindow();
    void designsKeptBesideTheSet();
    void bassPreferencesKept();
    void comparedWithAPinnedReference_data();
    void comparedWithAPinnedReference();
    void referenceKeptBesideTheSet();
    void referenceThatIsNoSet_data();
    void referenceThatIsNoSet();
    void unsavedChoices();
    void nutGroupLength_data();
    void nutGroupLength();
    void nutGroupsOfALute_data();
    void nutGroupsOfALute();
    void nutGroupLengthInTheBassFigures();
    void listAt59AgainstANutAt585();
    void tripleNut_data();
    void tripleNut();
    void courseStrungAfterTheGroups();
};

void TestStudy::rowsOfTheInstrument()
{
    Session s;
    const Table &t = s.study.table();
    // Course 1, course 2 and its octave string, the diapason of course 8.
    QCOMPARE(t.cells.size(), std::size_t(4));
    QCOMPARE(t.headers.at(t.tensionColumn), QStringLiteral("Tension (N)"));
    QCOMPARE(t.headers.at(t.statusColumn), QStringLiteral("Status"));
    const QStringList tensions = {s.cell(0, t.tensionColumn), s.cell(1, t.tensionColumn),
                                  s.cell(2, t.tensionColumn), s.cell(3, t.tensionColumn)};
    // The list's 34, 25 and 38 N as the strings pull: x 10 / 9.81.
    QCOMPARE(tensions, (QStringList{"34.7", "34.7", "25.5", "38.7"}));
    QCOMPARE(s.cell(2, 1), QStringLiteral("oct."));
    QCOMPARE(s.cell(3, t.noteColumn), QStringLiteral("F"));
    QCOMPARE(s.cell(3, t.noteColumn + 2), QStringLiteral("100.0")); // the diapason's length
    QCOMPARE(s.cell(0, t.statusColumn), QStringLiteral("safe"));
}

void TestStudy::figuresWaitUntilAskedFor()
{
    Session s;
    s.study.instrumentChanged();
    s.study.instrumentChanged();
    QCOMPARE(s.sourceCalls, 0);
    QCOMPARE(s.heard, 2);
    (void)s.study.table();
    (void)s.study.totals();
    QCOMPARE(s.sourceCalls, 1);
    s.subject.courses[0] = course("a'", 0);
    s.study.instrumentChanged();
    QCOMPARE(s.cell(0, s.study.table().noteColumn), QStringLiteral("a'"));
    QCOMPARE(s.sourceCalls, 2);
}

void TestStudy::retuning_data()
{
    QTest::addColumn<int>("retune");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("change");
    // Same string, lower pitch: the tension falls with the square of the
    // frequency, (415 / 440)^2 - 1 = -11.04 %; kept tensions need thicker
    // strings, 440 / 415 - 1 = +6.02 %.
    QTest::newRow("keep gauges") << int(Retune::KeepGauges) << "Tension at 415 (N)"
                                 << "-11.0";
    QTest::newRow("keep tensions") << int(Retune::KeepTensions) << "Diameter at 415 (mm)"
                                   << "6.0";
}

void TestStudy::retuning()
{
    QFETCH(int, retune);
    QFETCH(QString, header);
    QFETCH(QString, change);
    Session s;
    s.study.setRetune(static_cast<Retune>(retune));
    s.study.setAnalysedAt(415);
    QVERIFY(s.study.isRetuned());
    QCOMPARE(*s.study.choices().analysedAt, 415);
    const Table &t = s.study.table();
    const int at = static_cast<int>(t.headers.indexOf(header));
    QVERIFY(at > 0);
    QCOMPARE(t.headers.at(at + 1), QStringLiteral("Change (%)"));
    for (const QStringList &row : t.cells)
        QCOMPARE(row.at(at + 1), change);
    QCOMPARE(s.headerValue(QStringLiteral("Analysed at a' (Hz)")), QStringLiteral("415"));
    QCOMPARE(s.headerValue(QStringLiteral("Retuning")),
             retuneNames().at(retune == int(Retune::KeepGauges) ? 1 : 0));

    // The list's own a' again: the analysis follows the list.
    s.study.setAnalysedAt(440);
    QVERIFY(!s.study.choices().analysedAt);
    QVERIFY(!s.study.isRetuned());
    s.subject.pitchStandard = 392;
    s.study.instrumentChanged();
    QCOMPARE(s.study.analysedAt(), 392);
    QCOMPARE(s.headerValue(QStringLiteral("Analysed at a' (Hz)")), QStringLiteral("(none)"));
}

void TestStudy::equalProfileGivesEveryKindOfString()
{
    Session s;
    s.study.setProfileMode(ProfileMode::Equal);
    s.study.setProfileText(ProfileField::EqualStopped, QStringLiteral("31"));
    s.study.setProfileText(ProfileField::EqualOctave, QStringLiteral("22.5"));
    s.study.setProfileText(ProfileField::EqualDiapason, QStringLiteral("41"));
    const int tension = s.study.table().tensionColumn;
    QCOMPARE(s.cell(0, tension), QStringLiteral("31.0"));
    QCOMPARE(s.cell(1, tension), QStringLiteral("31.0"));
    QCOMPARE(s.cell(2, tension), QStringLiteral("22.5")); // the octave string
    QCOMPARE(s.cell(3, tension), QStringLiteral("41.0")); // the diapason
    QCOMPARE(s.headerValue(QStringLiteral("Tension profile")), QStringLiteral("equal"));
}

void TestStudy::totalsAndOrderList()
{
    Session s;
    s.study.setProfileMode(ProfileMode::Equal);
    s.study.setProfileText(ProfileField::EqualStopped, QStringLiteral("35"));
    s.study.setProfileText(ProfileField::EqualOctave, QStringLiteral("20"));
    s.study.setProfileText(ProfileField::EqualDiapason, QStringLiteral("40"));
    // Course 1 single (35), course 2 single with its octave string (35 + 20),
    // the diapason a pair (2 x 40): 5 strings, 170 N.
    QCOMPARE(s.study.totals().strings, 5);
    QCOMPARE_NEAR(s.study.totals().load, 170.0L, 1e-9L);
    QVERIFY(s.study.totalsText().startsWith(
        QStringLiteral("Strings: 5    Total load on the bridge: 170.0 N")));
    s.study.setStrings(8, 1);
    s.study.setTensionUnit(TensionUnit::KilogramForce);
    QCOMPARE(s.study.totals().strings, 4);
    // 130 N / 9.80665 = 13.256 kgf
    QVERIFY(s.study.totalsText().startsWith(
        QStringLiteral("Strings: 4    Total load on the bridge: 13.3 kgf")));
    // The order: one line per string, the total last.
    const std::vector<QStringList> order = s.study.orderTexts(true);
    QCOMPARE(order.back().at(OrderCourse), QStringLiteral("Total"));
    QCOMPARE(order.back().at(OrderCount), QStringLiteral("4"));
}

void TestStudy::orderLines_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("course");
    QTest::addColumn<bool>("octave");
    QTest::addColumn<QString>("buy");
    QTest::addColumn<QString>("gauge"); // "table" for the table's gauge
    QTest::addColumn<QString>("count");

    const Change none = [](Study &) {};
    QTest::newRow("plain") << none << 1 << false << "Gut / gut equiv"
                           << "table"
                           << "1";
    QTest::newRow("octave string") << none << 2 << true << "PVF"
                                   << "table"
                                   << "1";
    QTest::newRow("a pair") << none << 7 << false << "Gut / gut equiv"
                            << "table"
                            << "2";
    QTest::newRow("none in the catalogue") << Change([](Study &st) {
        GaugeCatalogues c = st.preferences().catalogues;
        c[0] = catalogueFromList(QStringLiteral("0.30"));
        st.setCatalogues(c);
        st.setSnap(Snap::NextThicker);
    }) << 7 << false << "Gut / gut equiv"
                                           << "none in the catalogue"
                                           << "2";
    QTest::newRow("wound") << Change([](Study &st) { st.setDesign(7, false, woundBass()); }) << 7
                           << false << "copper 0.15 on Nylon 0.40, gut-equivalent 1.36 mm"
                           << "0.70"
                           << "2";
    QTest::newRow("weighed") << Change([](Study &st) {
        StringDesign d;
        d.kind = StringKind::Weighed;
        d.pieceMass = 3.0L;
        d.pieceLength = 120.0L;
        st.setDesign(7, false, d);
    }) << 7 << false << "3.000 g on 120.0 cm, gut-equivalent 1.53 mm"
                             << "by weight"
                             << "2";
    QTest::newRow("published") << Change([](Study &st) {
        StringDesign d;
        d.kind = StringKind::Published;
        d.unitWeight = 2.5L;
        st.setDesign(7, false, d);
    }) << 7 << false << "2.50 g/m"
                               << "by weight"
                               << "2";
    // A course of no length (below) cannot be computed.
    QTest::newRow("not computed") << none << 2 << false << "Gut / gut equiv"
                                  << "not computed"
                                  << "1";
}

// One line per string in course order: what to buy, its gauge or why there
// is none, and the strings on its course; the total counts them all.
void TestStudy::orderLines()
{
    QFETCH(Change, change);
    QFETCH(int, course);
    QFETCH(bool, octave);
    QFETCH(QString, buy);
    QFETCH(QString, gauge);
    QFETCH(QString, count);
    Session s;
    s.subject = luteWithBass();
    if (gauge == QStringLiteral("not computed"))
        s.subject.courses[static_cast<std::size_t>(course - 1)].strLen = 0;
    s.study.instrumentChanged();
    change(s.study);
    const std::vector<QStringList> order = s.study.orderTexts(true);
    const std::vector<StringFigures> &rows = s.study.rows();
    QVERIFY(order.size() > rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        QCOMPARE(order[r].at(OrderCourse), QString::number(rows[r].course));
        QCOMPARE(order[r].at(OrderString), rows[r].octave ? QStringLiteral("oct.") : "fund.");
    }
    const auto at = static_cast<std::size_t>(&rowOf(s.study, course, octave) - rows.data());
    const QStringList &line = order.at(at);
    const Table table = s.study.fileTable();
    QCOMPARE(line.at(OrderNote), table.cells.at(at).at(table.noteColumn));
    QCOMPARE(line.at(OrderLength), table.cells.at(at).at(table.noteColumn + 2));
    QCOMPARE(line.at(OrderBuy), buy);
    QCOMPARE(line.at(OrderGauge),
             gauge == QStringLiteral("table")
                 ? table.cells.at(at).at(table.headers.indexOf(QStringLiteral("Gauge (mm)")))
                 : gauge);
    QCOMPARE(line.at(OrderTension), table.cells.at(at).at(table.tensionColumn));
    QCOMPARE(line.at(OrderCount), count);
    QCOMPARE(line.at(OrderCode), QString());
    QCOMPARE(order.back().at(OrderCourse), QStringLiteral("Total"));
    QCOMPARE(order.back().at(OrderBuy), QStringLiteral("%1 strings").arg(rows.size()));
    QCOMPARE(order.back().at(OrderCount), QString::number(s.study.totals().strings));
    // Each source's count (here more than one: the octave string is PVF, a
    // designed string is bought by its kind), adding up to the whole.
    QStringList sources;
    int counted = 0;
    for (std::size_t r = rows.size(); r + 1 < order.size(); ++r) {
        sources << order[r].at(OrderBuy);
        counted += order[r].at(OrderCount).toInt();
    }
    QCOMPARE(sources.mid(0, 2), (QStringList{"Gut / gut equiv", "PVF"}));
    const bool designed = buy != QStringLiteral("Gut / gut equiv") && buy != QStringLiteral("PVF");
    QCOMPARE(sources.size(), designed ? 3 : 2);
    QCOMPARE(counted, s.study.totals().strings);
}

void TestStudy::verdictOfEveryKind_data()
{
    QTest::addColumn<StringDesign>("design");
    QTest::addColumn<QString>("material"); // the table's Material cell
    QTest::addColumn<double>("carrier");   // kg/m of what carries the tension; 0 unjudged
    QTest::addColumn<double>("breakingIndex");
    QTest::addColumn<QString>("status");

    const double gutBI = 260.0;
    // Nylon's breaking index from 300 MPa at 1140 kg/m³, its density as the
    // settings give it 1.12 g/cm³.
    const double nylonBI = 0.5 * std::sqrt(300.0e6 / 1140.0);
    const double pi = std::acos(-1.0);
    const auto solid = [pi](double mm, double density) {
        return density * pi * mm * mm / 4.0 * 1.0e-6;
    };
    StringDesign weighed;
    weighed.kind = StringKind::Weighed;
    weighed.pieceMass = 3.0L;
    weighed.pieceLength = 120.0L;
    StringDesign loaded = weighed;
    loaded.measuredDiameter = 1.2L;
    loaded.material = 0;
    StringDesign published;
    published.kind = StringKind::Published;
    published.unitWeight = 2.5L;
    published.material = 1;
    StringDesign multifilament = woundBass();
    multifilament.coreMaterial = -1;
    multifilament.coreDtex = 1500.0L;

    QTest::newRow("plain") << StringDesign{} << "Gut / gut equiv" << -1.0 << gutBI << "safe, dull";
    QTest::newRow("wound on gut") << woundBass(0) << "Gut / gut equiv core" << solid(0.40, 1360)
                                  << gutBI << "core safe";
    QTest::newRow("wound on nylon")
        << woundBass(1) << "Nylon core" << solid(0.40, 1120) << nylonBI << "core safe";
    QTest::newRow("multifilament") << multifilament << "multifilament core" << 0.0 << 0.0
                                   << "strength unknown: multifilament core";
    QTest::newRow("loaded") << loaded << "weighed Gut / gut equiv" << solid(1.2, 1360) << gutBI
                            << "safe";
    QTest::newRow("weighed") << weighed << "weighed" << 0.0 << 0.0
                             << "strength unknown: no material named";
    QTest::newRow("published") << published << "published Nylon" << 0.0025 << nylonBI << "safe";
}

// Every kind of string gets a verdict, or says what it lacks for one: the
// share of breaking is T / (μ·(2·BI)²) with μ the weight per metre of what
// carries the tension (the whole of a plain string) of material BI.
void TestStudy::verdictOfEveryKind()
{
    QFETCH(StringDesign, design);
    QFETCH(QString, material);
    QFETCH(double, carrier);
    QFETCH(double, breakingIndex);
    QFETCH(QString, status);
    Session s;
    s.subject = luteWithBass();
    s.study.instrumentChanged();
    s.study.setBassFigures(true);
    if (design.kind != StringKind::Plain)
        s.study.setDesign(7, false, design);
    const StringFigures &r = rowOf(s.study, 7);
    const auto row = static_cast<std::size_t>(&r - s.study.rows().data());
    const Table &t = s.study.table();
    QCOMPARE(t.cells.at(row).at(t.noteColumn + 3), material);
    QCOMPARE(t.cells.at(row).at(t.statusColumn), status);
    for (const QStringList &cells : t.cells)
        QVERIFY(!cells.at(t.statusColumn).isEmpty());
    const qsizetype highest = t.headers.indexOf(QStringLiteral("Highest pitch (Hz)"));
    if (carrier == 0.0) {
        QVERIFY(!r.ratio);
        QVERIFY(t.cells.at(row).at(highest).isEmpty());
        return;
    }
    const long double mu = carrier < 0.0 ? r.linearDensity : carrier;
    const long double twoBI = 2.0L * breakingIndex;
    const long double ratio = r.tension / (mu * twoBI * twoBI);
    QVERIFY(r.ratio);
    QCOMPARE_NEAR(*r.ratio, ratio, 1e-9L);
    QCOMPARE(t.cells.at(row).at(t.statusColumn - 2), // % of breaking
             RealToText(ratio * 100.0L, 1).trimmed());
    // The highest pitch below the warning ratio: the f at which the ratio,
    // growing with f², reaches 0.85.
    QCOMPARE_NEAR(*r.highestFrequency, r.frequency * std::sqrt(0.85L / ratio), 1e-6L);
    QVERIFY(!t.cells.at(row).at(highest).isEmpty());
}

void TestStudy::refusals_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("message");
    QTest::newRow("a' below 300") << Change([](Study &st) { st.setAnalysedAt(299); })
                                  << "a' (Hz): enter a whole number from 300 to 600.";
    QTest::newRow("a' above 600") << Change([](Study &st) { st.setAnalysedAt(601); })
                                  << "a' (Hz): enter a whole number from 300 to 600.";
    QTest::newRow("stopped 0") << Change([](Study &st) {
        st.setProfileText(ProfileField::EqualStopped, "0");
    }) << "Stopped (N): enter a number above 0.";
    QTest::newRow("diapasons not a number")
        << Change([](Study &st) { st.setProfileText(ProfileField::EqualDiapason, "forty"); })
        << "Diapasons (N): enter a number above 0.";
    QTest::newRow("floor negative")
        << Change([](Study &st) { st.setProfileText(ProfileField::ScaledFloor, "-3"); })
        << "Floor (N): enter a number above 0.";
    QTest::newRow("step 100") << Change([](Study &st) {
        st.setProfileText(ProfileField::ScaledStep, "100");
    }) << "Less per course (%): enter a number from 0 to below 100.";
    QTest::newRow("custom tension 0") << Change([](Study &st) {
        st.setProfileMode(ProfileMode::Custom);
        st.setCustomTension(2, "0");
    }) << "Tension of course 2 octave string: enter a number above 0.";
    QTest::newRow("stopped beyond the list's tensions")
        << Change([](Study &st) { st.setProfileText(ProfileField::EqualStopped, "1e40"); })
        << "Stopped (N): enter a number above 0 and below 1.7e38.";
    QTest::newRow("floor too small to keep")
        << Change([](Study &st) { st.setProfileText(ProfileField::ScaledFloor, "1e-50"); })
        << "Floor (N): enter a number above 0 and below 1.7e38.";
    QTest::newRow("custom tension beyond the list's") << Change([](Study &st) {
        st.setProfileMode(ProfileMode::Custom);
        st.setCustomTension(0, "1e39");
    }) << "Tension of course 1 fundamental: enter a number above 0 and below 1.7e38 N.";
    QTest::newRow("three strings")
        << Change([](Study &st) { st.setStrings(3, 3); }) << "Strings of course 3: 1 or 2.";
    QTest::newRow("wound without wire") << Change([](Study &st) {
        StringDesign d;
        d.kind = StringKind::Wound;
        d.coreDiameter = 0.4L;
        st.setDesign(8, false, d);
    }) << "Wire (mm): a wound string needs a first layer.";
    QTest::newRow("pitch closer than the wire") << Change([](Study &st) {
        StringDesign d = woundBass();
        d.layers[0].pitch = 0.1L;
        st.setDesign(8, false, d);
    }) << "Winding pitch (mm): enter at least the wire's width.";
    QTest::newRow("weighed piece of no length") << Change([](Study &st) {
        StringDesign d;
        d.kind = StringKind::Weighed;
        d.pieceMass = 3.0L;
        st.setDesign(8, false, d);
    }) << "Piece length (cm): enter a number above 0.";
    QTest::newRow("no metal") << Change([](Study &st) {
        st.setBassPreferences({}, defaultElasticities(), BassWarnings{});
    }) << "Metals: keep at least one.";
    QTest::newRow("metal of no weight") << Change([](Study &st) {
        st.setBassPreferences({{QStringLiteral("air"), 0.0L}}, defaultElasticities(),
                              BassWarnings{});
    }) << "Density of air (kg/m³): enter a number above 0.";
    QTest::newRow("loaded window upside down") << Change([](Study &st) {
        st.setBassPreferences(defaultMetals(), defaultElasticities(), {50.0L, 80.0L, 40.0L});
    }) << "Loaded strings (Hz·m): enter a lowest above 0 and a highest above it.";
    // The lute's strings are on courses 1, 2 and 8.
    const auto groups = [](NutGroups groups) {
        return Change([groups](Study &st) { st.setNutGroups(groups); });
    };
    QTest::newRow("nut group of no length")
        << groups({fingerboard(0, {1, 2, 8})})
        << "Length of Fingerboard (mm): enter a number above 0 and at most 3000.";
    QTest::newRow("nut group over 3000 mm")
        << groups({fingerboard(6000, {1, 2}), {"Extension", 30001, {8}}})
        << "Length of Extension (mm): enter a number above 0 and at most 3000.";
    QTest::newRow("course in two nut groups")
        << groups({fingerboard(6000, {1, 2}), {"Bass rider", 7000, {2, 8}}})
        << "Courses of Bass rider: course 2 is in Fingerboard too.";
    QTest::newRow("course in no nut group")
        << groups({fingerboard(6000, {1, 2})}) << "Courses: course 8 is in no nut group.";
    QTest::newRow("course 15") << groups({fingerboard(6000, {1, 2, 8, 15})})
                               << "Courses of Fingerboard: enter courses from 1 to 14, as 1-11 "
                                  "or 12, 13.";
    QTest::newRow("five nut groups") << groups({fingerboard(6000, {1}),
                                                {"B", 6100, {2}},
                                                {"C", 6200, {8}},
                                                {"D", 6300, {}},
                                                {"E", 6400, {}}})
                                     << "Nut groups: at most 4.";
    QTest::newRow("no nut group") << groups({}) << "Nut groups: keep the fingerboard's.";
    QTest::newRow("nut group without a name")
        << groups({fingerboard(6000, {1, 2}), {" ", 7000, {8}}})
        << "Name of nut group 2: enter a name.";
    QTest::newRow("two nut groups of one name")
        << groups({fingerboard(6000, {1, 2}), {"fingerboard", 7000, {8}}})
        << "Name of nut group 2: fingerboard names another group too.";
}

void TestStudy::refusals()
{
    QFETCH(Change, change);
    QFETCH(QString, message);
    Session s;
    if (QByteArray(QTest::currentDataTag()).startsWith("custom tension"))
        s.study.setProfileMode(ProfileMode::Custom);
    const Choices before = s.study.choices();
    const int heard = s.heard;
    try {
        change(s.study);
        QFAIL("no refusal");
    } catch (const Refusal &refusal) {
        QCOMPARE(refusal.message(), message);
    }
    QVERIFY(s.study.choices() == before);
    QCOMPARE(s.heard, heard);
}

void TestStudy::changesAreHeard_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("heard");
    auto row = [](const char *name, Change change, int heard) {
        QTest::newRow(name) << change << heard;
    };
    row(
        "a'", [](Study &st) { st.setAnalysedAt(415); }, 1);
    row(
        "the list's a'", [](Study &st) { st.setAnalysedAt(440); }, 0);
    row(
        "re-pitch mode", [](Study &st) { st.setRetune(Retune::KeepGauges); }, 1);
    row(
        "profile", [](Study &st) { st.setProfileMode(ProfileMode::Scaled); }, 1);
    row(
        "profile field", [](Study &st) { st.setProfileText(ProfileField::ScaledStep, "4.5"); }, 1);
    row(
        "profile field as it is",
        [](Study &st) { st.setProfileText(ProfileField::ScaledStep, "3"); }, 0);
    row(
        "custom tension",
        [](Study &st) {
            st.setProfileMode(ProfileMode::Custom);
            st.setCustomTension(0, "33");
        },
        2);
    row(
        "custom tension outside the custom profile",
        [](Study &st) { st.setCustomTension(0, "33"); }, 0);
    row(
        "strings", [](Study &st) { st.setStrings(2, 2); }, 1);
    row(
        "tension unit", [](Study &st) { st.setTensionUnit(TensionUnit::PoundForce); }, 1);
    row(
        "diameter unit", [](Study &st) { st.setDiameterUnit(DiameterUnit::Thou); }, 1);
    row(
        "gauges", [](Study &st) { st.setSnap(Snap::NextThicker); }, 1);
    row(
        "same string in", [](Study &st) { st.setEquivalentMaterial(3); }, 1);
    row(
        "limits",
        [](Study &st) {
            MaterialLimits limits = st.preferences().limits;
            limits[0].breakingIndex = 250.0L;
            st.setLimits(limits, 0.8L);
        },
        1);
    row(
        "catalogues",
        [](Study &st) {
            GaugeCatalogues catalogues = st.preferences().catalogues;
            catalogues[0].step = 0.01L;
            st.setCatalogues(catalogues);
        },
        1);
    row(
        "nut groups",
        [](Study &st) {
            st.setNutGroups({fingerboard(5850, {1, 2}), {"Diapasons", 10000, {8}}});
        },
        1);
    // As the list has them, with the name as typed: no choice of the user's.
    row(
        "the list's nut groups",
        [](Study &st) {
            st.setNutGroups({fingerboard(6000, {1, 2}), {" Diapasons", 10000, {8}}});
        },
        0);
    row(
        "all choices at once",
        [](Study &st) {
            Choices c;
            c.profile.mode = ProfileMode::Equal;
            c.snap = Snap::NextThinner;
            st.applyChoices(c);
        },
        1);
}

void TestStudy::changesAreHeard()
{
    QFETCH(Change, change);
    QFETCH(int, heard);
    Session s;
    change(s.study);
    QCOMPARE(s.heard, heard);
}

void TestStudy::unitsAreTheUsersDefault()
{
    Session s;
    s.study.setTensionUnit(TensionUnit::PoundForce);
    s.study.setDiameterUnit(DiameterUnit::Thou);
    // A set's choices show in its own units; the user's default stays.
    Choices fromSet;
    fromSet.tensionUnit = TensionUnit::KilogramForce;
    s.study.applyChoices(fromSet);
    QCOMPARE(s.study.table().headers.at(s.study.table().tensionColumn),
             QStringLiteral("Tension (kgf)"));
    Study next({}, s.dir.filePath(QStringLiteral("analysis.ini")));
    QCOMPARE(int(next.choices().tensionUnit), int(TensionUnit::PoundForce));
    QCOMPARE(int(next.choices().diameterUnit), int(DiameterUnit::Thou));
}

void TestStudy::csvText()
{
    Session s;
    s.study.setProfileMode(ProfileMode::Scaled);
    s.study.setRetune(Retune::KeepGauges);
    s.study.setAnalysedAt(466);
    s.study.setSnap(Snap::NextThicker);
    const QString csv = QString::fromUtf8(s.study.csv());
    const QStringList lines = csv.split(QStringLiteral("\r\n"));
    QCOMPARE(
        lines.mid(0, 8),
        (QStringList{"Description,\"Lute, =SUM(A1)\"", "Pitch standard a' (Hz),440",
                     "String length (cm),60", "Diapason length (cm),100", "Analysed at a' (Hz),466",
                     "Retuning,keep gauges", "Tension profile,scaled", "Gauges,next thicker"}));
    QCOMPARE(lines.at(8), QStringLiteral("Tensions,physical; the list window's formula gives its "
                                         "diameters for 1.94 % more than the tension typed there"));
    QVERIFY(lines.at(10).startsWith(QStringLiteral("Course,String,Strings,Note,")));
    QVERIFY(lines.contains(QStringLiteral("Strings,5")));
    QVERIFY(csv.contains(QStringLiteral("\r\nTotal load (N),")));
    QVERIFY(csv.contains(QStringLiteral("\r\nOrder list\r\nCourse,String,Note,")));
}

void TestStudy::analysisFileOnOpening_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("read");
    // Written by hand as the program writes it today.
    const QByteArray today = R"({
    "format": "mirravo32-analysis",
    "version": 3,
    "profile": {
        "mode": "scaled",
        "equalStopped": 33,
        "equalOctave": 24,
        "equalDiapason": 42,
        "scaledFirst": 36.5,
        "scaledStep": 2.5,
        "scaledFloor": 21,
        "custom": [{"course": 2, "octave": true, "tension": 27.5}]
    },
    "strings": [null, 2, null, null, null, null, null, 1, null, null, null, null, null, null],
    "analysedAt": 415,
    "retune": 1,
    "tensionUnit": 1,
    "diameterUnit": 2,
    "snap": 2,
    "equivalentMaterial": 3
})";
    QTest::newRow("today's file") << today << true;
    QTest::newRow("not JSON") << QByteArray("{ profile") << false;
    QTest::newRow("a tension the list cannot keep")
        << QByteArray(today).replace("\"equalDiapason\": 42", "\"equalDiapason\": 1e300") << false;
    QTest::newRow("a later version")
        << QByteArray(R"({"format": "mirravo32-analysis", "version": 9})") << false;
    QTest::newRow("over 1 MiB") << QByteArray(today).replace(
                                       "\"version\"", QByteArray(1 << 20, ' ') + "\"version\"")
                                << false;
}

void TestStudy::analysisFileOnOpening()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, read);
    Session s;
    const QString set = s.dir.filePath(QStringLiteral("lute.set"));
    writeAll(s.dir.filePath(QStringLiteral("lute.analysis.json")), file);
    s.study.setSnap(Snap::NextThicker);
    const Choices before = s.study.choices();
    const int heard = s.heard;
    if (read) {
        s.study.setFileEvent(set, false);
        const Choices &c = s.study.choices();
        QCOMPARE(int(c.profile.mode), int(ProfileMode::Scaled));
        QCOMPARE(c.profile.equalStopped, 33.0L);
        QCOMPARE(c.profile.equalOctave, 24.0L);
        QCOMPARE(c.profile.equalDiapason, 42.0L);
        QCOMPARE(c.profile.scaledFirst, 36.5L);
        QCOMPARE(c.profile.scaledStep, 2.5L);
        QCOMPARE(c.profile.scaledFloor, 21.0L);
        QCOMPARE(c.profile.custom.size(), std::size_t(1));
        QCOMPARE(c.profile.custom.at({2, true}), 27.5L);
        QCOMPARE(c.strings[1], std::optional<int>(2));
        QCOMPARE(c.strings[7], std::optional<int>(1));
        QVERIFY(!c.strings[0]);
        QCOMPARE(c.analysedAt, std::optional<int>(415));
        QCOMPARE(int(c.retune), int(Retune::KeepGauges));
        QCOMPARE(int(c.tensionUnit), int(TensionUnit::KilogramForce));
        QCOMPARE(int(c.diameterUnit), int(DiameterUnit::Thou));
        QCOMPARE(int(c.snap), int(Snap::NextThinner));
        QCOMPARE(c.equivalentMaterial, 3);
        QCOMPARE(s.heard, heard + 1);
        return;
    }
    try {
        s.study.setFileEvent(set, false);
        QFAIL("no refusal");
    } catch (const Refusal &refusal) {
        QCOMPARE(refusal.message(),
                 QStringLiteral("The analysis file lute.analysis.json could not be read and was "
                                "ignored; the set itself was opened."));
    }
    // The set starts from the list as it is, not with the last set's
    // choices; saving it leaves the file it could not read alone.
    QVERIFY(s.study.choices() != before);
    QVERIFY(s.study.choices() == Session().study.choices());
    QCOMPARE(s.heard, heard + 1);
    s.study.setFileEvent(set, true);
    QCOMPARE(readAll(s.dir.filePath(QStringLiteral("lute.analysis.json"))), file);
}

void TestStudy::choicesKeptBesideSavedSets()
{
    Session s;
    const QDir dir(s.dir.path());
    const QString first = dir.filePath(QStringLiteral("first.set"));
    // Nothing chosen: no analysis file.
    s.study.setFileEvent(first, true);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("first.analysis.json"))));
    s.study.setProfileMode(ProfileMode::Equal);
    s.study.setFileEvent(first, true);
    const QByteArray kept = readAll(dir.filePath(QStringLiteral("first.analysis.json")));
    QCOMPARE(analysisFileFromJson(kept).choices, s.study.choices());

    // Another set without choices of its own starts afresh ...
    s.study.setFileEvent(dir.filePath(QStringLiteral("other.set")), false);
    QCOMPARE(int(s.study.choices().profile.mode), int(ProfileMode::AsList));
    s.study.setFileEvent(dir.filePath(QStringLiteral("other.set")), true);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("other.analysis.json"))));
    // ... and the first one, saved under a new name, takes its choices along.
    s.study.setFileEvent(first, false);
    s.study.setFileEvent(dir.filePath(QStringLiteral("second.set")), true);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("second.analysis.json"))), kept);
}

// The set's folder takes files, but the analysis file cannot be written
// there (its name is taken by a folder): said once, the set left alone.
void TestStudy::analysisFileThatCannotBeWritten()
{
    Session s;
    const QDir dir(s.dir.path());
    const QString set = dir.filePath(QStringLiteral("lute.set"));
    writeAll(set, "the set's own bytes");
    QVERIFY(dir.mkdir(QStringLiteral("lute.analysis.json")));
    s.study.setProfileMode(ProfileMode::Scaled);
    try {
        s.study.setFileEvent(set, true);
        QFAIL("no refusal");
    } catch (const Refusal &refusal) {
        QCOMPARE(refusal.message(), QStringLiteral("The analysis file lute.analysis.json could not "
                                                   "be written; the set itself was saved."));
    }
    QCOMPARE(readAll(set), QByteArray("the set's own bytes"));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("lute.analysis.json"))).isDir());
    QCOMPARE(int(s.study.choices().profile.mode), int(ProfileMode::Scaled));
}

void TestStudy::staleAnalysisFileRemovedOnSaving_data()
{
    QTest::addColumn<QString>("opened");     // the set opened before saving; empty: none
    QTest::addColumn<QByteArray>("itsFile"); // beside it; empty: none
    QTest::newRow("a fresh session") << QString() << QByteArray();
    QTest::newRow("a set without one") << QStringLiteral("plain.set") << QByteArray();
    QTest::newRow("a set whose own could not be read")
        << QStringLiteral("broken.set") << QByteArray("{ not JSON");
}

// A set saved where an older set kept its designs and reference: with
// nothing to keep, the older analysis file goes, so that opening the set
// again shows what was saved.
void TestStudy::staleAnalysisFileRemovedOnSaving()
{
    QFETCH(QString, opened);
    QFETCH(QByteArray, itsFile);
    Session old;
    old.subject = luteWithBass();
    old.study.instrumentChanged();
    const QString set = old.dir.filePath(QStringLiteral("lute.set"));
    const QString stale = old.dir.filePath(QStringLiteral("lute.analysis.json"));
    old.study.setDesign(7, false, woundBass());
    old.study.pinReference();
    old.study.setFileEvent(set, true);
    QVERIFY(QFileInfo(stale).isFile());

    Session s;
    s.subject = luteWithBass();
    const Study::State fresh = s.study.state();
    if (!opened.isEmpty()) {
        if (!itsFile.isEmpty())
            writeAll(old.dir.filePath(QFileInfo(opened).completeBaseName() +
                                      QStringLiteral(".analysis.json")),
                     itsFile);
        try {
            s.study.setFileEvent(old.dir.filePath(opened), false);
        } catch (const Refusal &) {
            QVERIFY(!itsFile.isEmpty());
        }
    }
    s.study.setFileEvent(set, true);
    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(!s.study.hasUnsavedChoices());
    if (!itsFile.isEmpty())
        QCOMPARE(readAll(old.dir.filePath(QStringLiteral("broken.analysis.json"))), itsFile);

    Session again;
    again.subject = luteWithBass();
    again.study.setFileEvent(set, false);
    QVERIFY(again.study.state() == fresh);
    QCOMPARE(again.study.table().cells, s.study.table().cells);
}

// A folder that keeps its files: said as a failed write is, the set saved,
// the older analysis file still there.
void TestStudy::staleAnalysisFileThatCannotBeRemoved()
{
    QTemporaryDir locked;
    const QString set = locked.filePath(QStringLiteral("lute.set"));
    const QString stale = locked.filePath(QStringLiteral("lute.analysis.json"));
    Session old;
    old.study.setProfileMode(ProfileMode::Scaled);
    old.study.setFileEvent(set, true);
    const QByteArray kept = readAll(stale);
    QVERIFY(!kept.isEmpty());
    QFile::setPermissions(locked.path(), QFile::Permissions(0x5555));
    Session s;
    QString message;
    {
        AsOrdinaryUser user;
        QVERIFY(AsOrdinaryUser::isOrdinary());
        try {
            s.study.setFileEvent(set, true);
        } catch (const Refusal &refusal) {
            message = refusal.message();
        }
    }
    QFile::setPermissions(locked.path(), QFile::Permissions(0x7700));
    QCOMPARE(message, QStringLiteral("The analysis file lute.analysis.json could not be removed; "
                                     "the set itself was saved."));
    QCOMPARE(readAll(stale), kept);
}

// Gut G on 60 cm at 28 N: 1.39004 mm, as heavy as itself, and its 8th partial
// 56.62 cents sharp (tst_bass works both by hand): dull, said in its row.
void TestStudy::plainBassThatSoundsDull()
{
    Session s;
    s.subject = luteWithBass();
    s.study.instrumentChanged();
    const StringFigures &g = rowOf(s.study, 7);
    QCOMPARE_NEAR(g.diameter, 1.39004L, 5e-5L);
    QCOMPARE_NEAR(*g.gutEquivalent, g.diameter, 1e-9L);
    // 1360 x π x 0.00139004² / 4
    QCOMPARE_NEAR(g.linearDensity, 2.06385e-3L, 5e-8L);
    QCOMPARE_NEAR(*g.stiffnessCents, 56.619L, 5e-3L);
    QVERIFY(g.dull);
    // Safe up to 260 x √0.85 = 239.708 Hz·m: 399.51 Hz on 60 cm, 244.60 cm at G.
    QCOMPARE_NEAR(*g.highestFrequency, 399.513L, 5e-3L);
    QCOMPARE_NEAR(*g.longestLength, 244.603L, 5e-3L);
    const auto row = static_cast<std::size_t>(&g - s.study.rows().data());
    // Below 80 Hz·m as well (29.4), which "dull" says already: a loaded or
    // wound string is advised in its tooltip.
    QCOMPARE(s.cell(int(row), s.study.table().statusColumn), QStringLiteral("safe, dull"));
    QVERIFY(s.study.table().warned.at(row));
    QVERIFY(s.study.table().tooltips.at(row).contains(QStringLiteral("57 cents")));
    // A thinner string on a short treble course rings: g' is not dull.
    QVERIFY(!rowOf(s.study, 1).dull);
    QVERIFY(!s.study.table().warned.at(0));
    // The bass columns only when asked for.
    QCOMPARE(s.study.table().kindColumn, -1);
    s.study.setBassFigures(true);
    const Table &t = s.study.table();
    QVERIFY(t.kindColumn > t.statusColumn);
    QCOMPARE(t.headers.at(t.kindColumn + 2), QStringLiteral("Gut-equivalent (mm) at 1.360 g/cm³"));
    QCOMPARE(s.cell(int(row), t.kindColumn), QStringLiteral("plain"));
    QCOMPARE(s.cell(int(row), t.kindColumn + 1), QStringLiteral("2.064"));
    QCOMPARE(s.cell(int(row), t.kindColumn + 4), QString()); // no core
    QCOMPARE(s.cell(int(row), t.kindColumn + 5), QStringLiteral("56.6"));
    QCOMPARE(s.cell(int(row), t.headers.size() - 1),
             QStringLiteral("dull: consider a loaded or wound string"));
    // A nylon string's gut-equivalent is the gut string of its weight, not
    // its own diameter: G on 60 cm at 28 N typed, 1.532 mm of nylon weigh
    // as 1.390 mm of gut.
    s.subject.courses[6].fundMat = 1;
    s.study.instrumentChanged();
    QCOMPARE_NEAR(rowOf(s.study, 7).diameter, 1.5318L, 5e-4L);
    QCOMPARE_NEAR(*rowOf(s.study, 7).gutEquivalent, 1.39004L, 5e-5L);
    // A plain string that breaks is told what would save it: a' on 60 cm
    // works at 264 Hz·m, beyond gut's 260.
    s.subject.courses[0] = course("a'", 0);
    s.study.instrumentChanged();
    QCOMPARE(rowOf(s.study, 1).band, Band::Breaks);
    QCOMPARE(s.cell(0, s.study.table().headers.size() - 1),
             QStringLiteral("breaks at any gauge: a shorter string, a lower pitch or a stronger "
                            "material"));
}

// Below 100 Hz·m a plain string is advised an octave string beside it,
// below 80 a loaded or wound string instead; in its status, coloured as a
// warning, and said once in the advice.
void TestStudy::acousticAdvice_data()
{
    QTest::addColumn<QString>("note"); // course 7, plain gut on 60 cm
    QTest::addColumn<int>("aHz");
    QTest::addColumn<bool>("octaveString");
    QTest::addColumn<bool>("wound");
    QTest::addColumn<double>("octaveBelow"); // the user's limit, Hz·m
    QTest::addColumn<QString>("advice");     // said of it, empty: none
    QTest::newRow("f: 104.8 Hz·m") << "f" << 440 << false << false << 100.0 << "";
    QTest::newRow("d: 88.1 Hz·m") << "d" << 440 << false << false << 100.0
                                  << "octave string advised";
    QTest::newRow("d with its octave string") << "d" << 440 << true << false << 100.0 << "";
    QTest::newRow("d under a limit of 85") << "d" << 440 << false << false << 85.0 << "";
    QTest::newRow("c: 78.5 Hz·m") << "c" << 440 << false << false << 100.0
                                  << "loaded or wound string advised";
    QTest::newRow("c with its octave string")
        << "c" << 440 << true << false << 100.0 << "loaded or wound string advised";
    // A semitone lower at 415: f drops below 100 (98.8), c to 74.0.
    QTest::newRow("f at 415: 98.8 Hz·m")
        << "f" << 415 << false << false << 100.0 << "octave string advised";
    QTest::newRow("c at 415: 74.0 Hz·m")
        << "c" << 415 << false << false << 100.0 << "loaded or wound string advised";
    QTest::newRow("G wound") << "G" << 440 << false << true << 100.0 << "";
}

void TestStudy::acousticAdvice()
{
    QFETCH(QString, note);
    QFETCH(int, aHz);
    QFETCH(bool, octaveString);
    QFETCH(bool, wound);
    QFETCH(double, octaveBelow);
    QFETCH(QString, advice);
    Session s;
    s.subject = lute();
    s.subject.courses[6] = course(qPrintable(note), 0, octaveString ? 0 : -1);
    BassWarnings warnings;
    warnings.octaveBelow = octaveBelow;
    s.study.setBassPreferences(defaultMetals(), defaultElasticities(), warnings);
    if (wound)
        s.study.setDesign(7, false, woundBass());
    s.study.instrumentChanged();
    s.study.setAnalysedAt(aHz);
    const StringFigures &row = rowOf(s.study, 7);
    const auto r = static_cast<int>(&row - s.study.rows().data());
    const QString status = s.cell(r, s.study.table().statusColumn);
    // The status says it in a word, its tooltip in full.
    const QString tip = s.study.table().tooltips.at(static_cast<std::size_t>(r));
    if (advice.isEmpty()) {
        QVERIFY2(!status.contains(QStringLiteral("advised")), qPrintable(status));
        QVERIFY2(!tip.contains(QStringLiteral("advised")), qPrintable(tip));
    } else {
        // "dull" asks for a loaded or wound string already.
        const bool dullSaysIt =
            advice.startsWith(QStringLiteral("loaded")) && rowOf(s.study, 7).dull;
        QVERIFY2(status.endsWith(dullSaysIt ? QStringLiteral("dull")
                                            : advice.section(QLatin1Char(' '), 0, 0) +
                                                  QStringLiteral(" advised")),
                 qPrintable(status));
        QVERIFY(s.study.table().warned.at(static_cast<std::size_t>(r)));
        QVERIFY2(tip.contains(advice + QLatin1Char('.')), qPrintable(tip));
    }
    // The octave string itself is never advised one.
    if (octaveString)
        QVERIFY(!s.cell(r + 1, s.study.table().statusColumn).contains(QStringLiteral("advised")));
    // The advice column says it once, even beside "dull".
    s.study.setBassFigures(true);
    const QString column = s.cell(r, s.study.table().headers.size() - 1);
    QVERIFY2(column.count(QStringLiteral("loaded or wound string")) <= 1, qPrintable(column));
    if (!advice.isEmpty())
        QVERIFY2(column.contains(advice) || (advice.startsWith(QStringLiteral("loaded")) &&
                                             column.contains(QStringLiteral("loaded or wound"))),
                 qPrintable(column));
}

// Copper 0.15 close-wound on a 0.40 nylon core as the same G: 27.26 N, as
// heavy as 1.359 mm of gut; the core carries it on 0.1257 mm², 216.99
// MPa, of nylon's 1120 x (2 x 256.495)² = 294.74 MPa at breaking: 73.6 %.
void TestStudy::woundBassInItsRow()
{
    Session s;
    s.subject = luteWithBass();
    s.study.instrumentChanged();
    const int heard = s.heard;
    s.study.setDesign(7, false, woundBass());
    QCOMPARE(s.heard, heard + 1);
    const StringFigures &g = rowOf(s.study, 7);
    QCOMPARE(int(g.kind), int(StringKind::Wound));
    QCOMPARE_NEAR(g.tension, 27.26L, 5e-3L);
    QCOMPARE_NEAR(*g.gutEquivalent, 1.359L, 5e-4L);
    QCOMPARE_NEAR(*g.outerDiameter, 0.70L, 1e-12L);
    QCOMPARE_NEAR(*g.ratio, 0.7362L, 5e-4L);
    QCOMPARE(int(g.band), int(Band::Safe));
    QVERIFY(!g.dull);
    // At the highest pitch the core reaches the warning ratio.
    const long double q = *g.highestFrequency / g.frequency;
    QCOMPARE_NEAR(*g.ratio * q * q, 0.85L, 1e-12L);
    QCOMPARE_NEAR(*g.longestLength / g.lengthCm, q, 1e-12L);
    // Said in its row, bought by its construction, in the file.
    const Table &t = s.study.table();
    const auto row = static_cast<std::size_t>(&g - s.study.rows().data());
    QCOMPARE(t.cells.at(row).at(t.statusColumn), QStringLiteral("core safe"));
    // Its material is its construction's: the core, not the list's gut.
    QCOMPARE(t.cells.at(row).at(t.noteColumn + 3), QStringLiteral("Nylon core"));
    QCOMPARE(t.cells.at(row).at(t.kindColumn), QStringLiteral("wound: copper 0.15 on Nylon 0.40"));
    QCOMPARE(t.headers.at(t.kindColumn + 4), QStringLiteral("Core stress (MPa)"));
    QCOMPARE(t.cells.at(row).at(t.kindColumn + 4), QStringLiteral("217.0"));
    const std::vector<QStringList> order = s.study.orderTexts(true);
    QVERIFY(std::any_of(order.begin(), order.end(), [](const QStringList &line) {
        return line.at(OrderBuy) == "copper 0.15 on Nylon 0.40, gut-equivalent 1.36 mm" &&
               line.at(OrderGauge) == "0.70" && line.at(OrderCount) == "2";
    }));
    QVERIFY(s.study.csv().contains("wound: copper 0.15 on Nylon 0.40"));
    // A core that cannot bear it is said so: the same wire on 0.25 mm of nylon.
    StringDesign thin = woundBass();
    thin.coreDiameter = 0.25L;
    s.study.setDesign(7, false, thin);
    QCOMPARE(rowOf(s.study, 7).band, Band::Breaks);
    QCOMPARE(s.study.table().cells.at(row).at(s.study.table().statusColumn),
             QStringLiteral("core breaks"));
    // Plain again: the list's own string.
    s.study.setDesign(7, false, StringDesign{});
    QCOMPARE_NEAR(rowOf(s.study, 7).diameter, 1.39004L, 5e-5L);
    QVERIFY(s.study.choices().designs.empty());
}

// The tensions the analysis shows are the strings' own, μ·(2·L·f)²; the
// list's enter once, as the strings its formula gives for them.
void TestStudy::physicalTensions()
{
    Session s;
    Subject &sub = s.subject;
    for (stringOb &r : sub.courses)
        r.init();
    // Gut g' at 60 cm, 35 N typed in the list: 0.39 mm there.
    sub.courses[0] = course("g'", 0);
    sub.courses[0].fundTen = Real6(35.0L);
    // Nylon 0.60 + copper 0.20 close-wound on G at 70 cm.
    sub.courses[6] = course("G", 0);
    sub.courses[6].strLen = 70;
    s.study.instrumentChanged();
    const StringFigures &g = rowOf(s.study, 1);
    QCOMPARE(RealToDotText(g.tension, 2), QStringLiteral("35.68"));
    QCOMPARE(RealToDotText(g.diameter, 2), QStringLiteral("0.39"));
    QCOMPARE(s.cell(0, s.study.table().tensionColumn), QStringLiteral("35.7"));

    StringDesign wound;
    wound.kind = StringKind::Wound;
    wound.coreMaterial = 1;
    wound.coreDiameter = 0.60L;
    wound.layers.push_back({QStringLiteral("copper"), 8960.0L, WireShape::Round, 0.20L, {}});
    s.study.setDesign(7, false, wound);
    QCOMPARE(RealToDotText(rowOf(s.study, 7).linearDensity * 1000.0L, 3), QStringLiteral("3.865"));
    // 3.86512e-3 kg/m x (2 x 0.70 x 97.9989)² = 72.7547 N.
    QCOMPARE(RealToDotText(rowOf(s.study, 7).tension, 2), QStringLiteral("72.75"));
    // At a' 415 the construction stays: (415 / 440)² of it.
    s.study.setAnalysedAt(415);
    QCOMPARE(RealToDotText(rowOf(s.study, 7).tension, 2), QStringLiteral("64.72"));
    // The table says so where the tensions are kept: the construction's at 415.
    const auto seventh = static_cast<std::size_t>(&rowOf(s.study, 7) - s.study.rows().data());
    QCOMPARE(s.study.table().cells.at(seventh).at(s.study.table().tensionColumn),
             QStringLiteral("64.7"));

    // An equal profile at 30 N on the gut g': 0.3563 mm, where the list's
    // formula gives 0.3597 mm for 30 N typed.
    s.study.setAnalysedAt(440);
    s.study.setProfileMode(ProfileMode::Equal);
    s.study.setProfileText(ProfileField::EqualStopped, QStringLiteral("30"));
    QCOMPARE(RealToDotText(rowOf(s.study, 1).tension, 2), QStringLiteral("30.00"));
    QCOMPARE(RealToDotText(rowOf(s.study, 1).diameter, 4), QStringLiteral("0.3563"));
    stringOb typed = sub.courses[0];
    typed.fundTen = Real6(30.0L);
    QCOMPARE(RealToDotText(typed.Diam(SettingsList::defaults()), 4), QStringLiteral("0.3597"));
    // Said once, in the header of the exports.
    QCOMPARE(s.headerValue(QStringLiteral("Tensions")),
             QStringLiteral("physical; the list window's formula gives its diameters for 1.94 % "
                            "more than the tension typed there"));
}

void TestStudy::loadedStringsWindow_data()
{
    QTest::addColumn<int>("course");
    QTest::addColumn<bool>("outside");
    // G on 60 cm: 58.8 Hz·m; g' on 60 cm: 235.2 Hz·m.
    QTest::newRow("a bass") << 7 << false;
    QTest::newRow("a treble") << 1 << true;
}

// 3.000 g weighed on 120 cm: 2.5 g/m, 34.57 N as G on 60 cm.
void TestStudy::loadedStringsWindow()
{
    QFETCH(int, course);
    QFETCH(bool, outside);
    Session s;
    s.subject = luteWithBass();
    s.study.instrumentChanged();
    StringDesign weighed;
    weighed.kind = StringKind::Weighed;
    weighed.pieceMass = 3.0L;
    weighed.pieceLength = 120.0L;
    s.study.setDesign(course, false, weighed);
    const StringFigures &r = rowOf(s.study, course);
    QCOMPARE(r.outsideWindow, outside);
    QCOMPARE_NEAR(*r.gutEquivalent, 1.52987L, 5e-5L);
    if (course == 7)
        QCOMPARE_NEAR(r.tension, 34.5736L, 5e-4L);
    QCOMPARE(int(r.band), int(Band::Unknown));
    const auto row = static_cast<std::size_t>(&r - s.study.rows().data());
    QCOMPARE(s.study.table().warned.at(row), outside);
    QCOMPARE(s.study.table().cells.at(row).at(s.study.table().noteColumn + 3),
             QStringLiteral("weighed"));
    const QString unjudged = QStringLiteral("strength unknown: no material named");
    QCOMPARE(s.study.table().cells.at(row).at(s.study.table().statusColumn),
             outside ? unjudged + QStringLiteral(", outside f·L window") : unjudged);
}

// Every kind of string, with values of its own, read back as it was kept;
// a file of the first version has none.
void TestStudy::designsKeptBesideTheSet()
{
    Session s;
    s.subject = luteWithBass();
    s.study.instrumentChanged();
    StringDesign two = woundBass();
    two.coreMaterial = -1;
    two.coreDtex = 2750.0L;
    two.coreDiameter = 0.625L;
    two.layers[0].pitch = 0.375L;
    two.layers.push_back({QStringLiteral("silver"), 10490.0L, WireShape::Flat, 0.0625L, {}});
    StringDesign weighed;
    weighed.kind = StringKind::Weighed;
    weighed.pieceMass = 2.875L;
    weighed.pieceLength = 112.5L;
    weighed.measuredDiameter = 1.5L;
    weighed.material = 0;
    StringDesign published;
    published.kind = StringKind::Published;
    published.gutEquivalent = 1.625L;
    published.referenceDensity = 1.3125L;
    StringDesign weight;
    weight.kind = StringKind::Published;
    weight.unitWeight = 3.25L;
    s.study.setDesign(7, false, two);
    s.study.setDesign(8, false, weighed);
    s.study.setDesign(2, true, published);
    s.study.setDesign(1, false, weight);
    QVERIFY(s.study.choices().bassFigures);
    const QString set = QDir(s.dir.path()).filePath(QStringLiteral("lute.set"));
    s.study.setFileEvent(set, true);

    Session other;
    other.subject = luteWithBass();
    other.study.setFileEvent(set, false);
    QCOMPARE(analysisFileJson({other.study.choices(), {}}),
             analysisFileJson({s.study.choices(), {}}));
    QCOMPARE(other.study.choices(), s.study.choices());
    QCOMPARE(other.study.design(7, false), two);
    QCOMPARE(other.study.design(2, true), published);
    QCOMPARE(other.study.design(1, false), weight);
    QCOMPARE(other.study.table().cells, s.study.table().cells);
}

// The metals, the moduli, the wire catalogue and the warnings are the
// user's, kept for the next session.
void TestStudy::bassPreferencesKept()
{
    Session s;
    s.subject = luteWithBass();
    std::vector<Metal> metals = defaultMetals();
    metals.push_back({QStringLiteral("gold"), 19300.0L});
    Elasticities moduli = defaultElasticities();
    moduli[0] = {5.5L, 0.0L};
    moduli[4] = {3.25L, 12.5L};
    const BassWarnings warnings{40.0L, 25.0L, 110.0L, 95.0L, 75.0L};
    // The advice's limits hold together: loaded below octave.
    QVERIFY_THROWS_EXCEPTION(
        Refusal, s.study.setBassPreferences(metals, moduli,
                                            BassWarnings{40.0L, 25.0L, 110.0L, 70.0L, 75.0L}));
    s.study.setBassPreferences(metals, moduli, warnings);
    GaugeCatalogue wires;
    wires.explicitList = true;
    wires.list = {0.125L, 0.15L, 0.175L};
    s.study.setWireCatalogue(wires);
    // Duller from 40 cents: still the G, now at 5.5 GPa.
    s.study.instrumentChanged();
    QVERIFY(rowOf(s.study, 7).dull);

    Study again([&s] { return s.subject; }, s.dir.filePath(QStringLiteral("analysis.ini")));
    QCOMPARE(again.preferences().metals, metals);
    QCOMPARE(again.preferences().elasticities, moduli);
    QCOMPARE(again.preferences().bassWarnings, warnings);
    QCOMPARE(again.preferences().wireCatalogue.gauges(), wires.gauges());
    QCOMPARE_NEAR(*rowOf(again, 7).stiffnessCents, *rowOf(s.study, 7).stiffnessCents, 0.0L);
}

namespace {

// A 6-course lute at 60 cm with typed tensions, every string distinct.
Subject sixCourses()
{
    Subject s = lute();
    const char *notes[6] = {"g'", "d'", "a", "f", "c", "G"};
    for (int c = 1; c <= 6; ++c) {
        stringOb r = course(notes[c - 1], 0, c >= 4 ? 0 : -1);
        r.fundTen = Real6(30.0L + c);
        r.octTen = Real6(20.0L + c);
        s.courses[static_cast<std::size_t>(c - 1)] = r;
    }
    s.courses[7].init();
    return s;
}

using SubjectChange = std::function<void(Session &)>;

} // namespace

Q_DECLARE_METATYPE(SubjectChange)

void TestStudy::comparedWithAPinnedReference_data()
{
    QTest::addColumn<SubjectChange>("change");
    QTest::addColumn<double>("tensionPercent");
    QTest::addColumn<double>("diameterPercent");
    QTest::addColumn<QString>("diameterText");
    // The same tensions on 70 cm: every diameter 60/70 - 1.
    QTest::newRow("70 cm") << SubjectChange([](Session &s) {
        for (stringOb &r : s.subject.courses)
            r.strLen = 70;
        s.study.instrumentChanged();
    }) << 0.0 << (60.0 / 70.0 - 1.0) * 100.0
                           << "-14.29";
    // At 415 keeping the gauges: every tension by (415/440)² - 1.
    QTest::newRow("415 keeping gauges") << SubjectChange([](Session &s) {
        s.study.setRetune(Retune::KeepGauges);
        s.study.setAnalysedAt(415);
    }) << (415.0 * 415.0 / (440.0 * 440.0) - 1.0) * 100.0
                                        << 0.0 << "0.00";
    // At 415 keeping the tensions: every diameter by 440/415 - 1.
    QTest::newRow("415 keeping tensions")
        << SubjectChange([](Session &s) { s.study.setAnalysedAt(415); }) << 0.0
        << (440.0 / 415.0 - 1.0) * 100.0 << "6.02";
    // The nut at 585.0 mm, where the list has 60 cm: the same as the list's
    // length would be, d by 600/585 - 1 or T by (585/600)² - 1.
    QTest::newRow("585 mm keeping tensions") << SubjectChange([](Session &s) {
        s.study.setNutGroups({fingerboard(5850, {1, 2, 3, 4, 5, 6})});
    }) << 0.0 << (600.0 / 585.0 - 1.0) * 100.0
                                             << "2.56";
    QTest::newRow("585 mm keeping gauges") << SubjectChange([](Session &s) {
        s.study.setRetune(Retune::KeepGauges);
        s.study.setNutGroups({fingerboard(5850, {1, 2, 3, 4, 5, 6})});
    }) << (585.0 * 585.0 / (600.0 * 600.0) - 1.0) * 100.0
                                           << 0.0 << "0.00";
}

void TestStudy::comparedWithAPinnedReference()
{
    QFETCH(SubjectChange, change);
    QFETCH(double, tensionPercent);
    QFETCH(double, diameterPercent);
    QFETCH(QString, diameterText);
    Session s;
    s.subject = sixCourses();
    s.study.instrumentChanged();
    s.study.pinReference();
    QVERIFY(s.study.reference());
    change(s);
    const std::vector<StringComparison> &c = s.study.comparison();
    QCOMPARE(c.size(), std::size_t(9)); // six fundamentals, three octave strings
    for (const StringComparison &string : c) {
        QVERIFY(string.referenceRow);
        QCOMPARE_NEAR(*string.tensionRatio * 100.0L, tensionPercent, 1e-9L);
        QCOMPARE_NEAR(*string.diameterRatio * 100.0L, diameterPercent, 1e-6L);
    }
    // The columns, the totals and the file say so.
    const Table &t = s.study.table();
    const int diameterChange = static_cast<int>(t.headers.indexOf("Diameter change (%)"));
    QVERIFY(diameterChange > 0);
    QCOMPARE(s.cell(0, diameterChange), diameterText);
    QVERIFY(s.study.totalsText().contains(QStringLiteral("Reference load")));
    QVERIFY(s.study.csv().contains("Diameter change (%)"));
    // The printed pages and the PDF carry it too.
    const PrintInput print = s.study.printInput();
    QVERIFY(print.table.headers.contains(QStringLiteral("Diameter change (%)")));
    QVERIFY(print.totals.contains(QStringLiteral("Reference load")));
    QVERIFY(std::any_of(print.header.begin(), print.header.end(),
                        [](const auto &line) { return line.first.startsWith("Reference"); }));
    QVERIFY(s.study.csv().contains("Reference"));
    s.study.clearReference();
    QVERIFY(!s.study.table().headers.contains(QStringLiteral("Diameter change (%)")));
}

// Kept in the analysis file as a path and a snapshot: a reference file moved away
// still shows what was pinned, and says so.
void TestStudy::referenceKeptBesideTheSet()
{
    Session s;
    s.subject = sixCourses();
    s.study.instrumentChanged();
    const QString set = s.dir.filePath(QStringLiteral("lute.set"));
    s.study.pinReference();
    s.study.setFileEvent(set, true);
    const Reference pinned = *s.study.reference();
    QVERIFY(readAll(s.dir.filePath(QStringLiteral("lute.analysis.json"))).contains("reference"));

    Session other;
    other.subject = sixCourses();
    for (stringOb &r : other.subject.courses)
        r.strLen = 70;
    other.study.setFileEvent(set, false);
    QVERIFY(other.study.reference());
    QVERIFY(*other.study.reference() == pinned);
    QCOMPARE_NEAR(*other.study.comparison().at(0).diameterRatio, 60.0L / 70.0L - 1.0L, 1e-9L);
    // Another set without one has none.
    other.study.setFileEvent(s.dir.filePath(QStringLiteral("plain.set")), false);
    QVERIFY(!other.study.reference());
}

void TestStudy::referenceThatIsNoSet_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray() << "The reference file gone.set was not found.";
    QTest::newRow("not a set") << QByteArray("hello")
                               << "The reference file gone.set is not a "
                                  "string set.";
}

// Said once, by name; the reference as it was.
void TestStudy::referenceThatIsNoSet()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    Session s;
    s.subject = sixCourses();
    s.study.pinReference();
    const Reference before = *s.study.reference();
    const int heard = s.heard;
    const QString path = s.dir.filePath(QStringLiteral("gone.set"));
    if (!bytes.isEmpty())
        writeAll(path, bytes);
    try {
        s.study.compareWith(path);
        QFAIL("no refusal");
    } catch (const Refusal &refusal) {
        QCOMPARE(refusal.message(), message);
    }
    QVERIFY(*s.study.reference() == before);
    QCOMPARE(s.heard, heard);
}

// What a set's save would keep is unsaved until it is saved, or another set
// is opened.
void TestStudy::unsavedChoices()
{
    Session s;
    QVERIFY(!s.study.hasUnsavedChoices());
    s.study.instrumentChanged(); // the list's own changes are the list's
    QVERIFY(!s.study.hasUnsavedChoices());
    s.study.setSnap(Snap::NextThicker);
    QVERIFY(s.study.hasUnsavedChoices());
    const QString set = s.dir.filePath(QStringLiteral("lute.set"));
    s.study.setFileEvent(set, true);
    QVERIFY(!s.study.hasUnsavedChoices());
    s.study.pinReference();
    QVERIFY(s.study.hasUnsavedChoices());
    s.study.setFileEvent(set, false); // opened again: as it was saved
    QVERIFY(!s.study.hasUnsavedChoices());
    QCOMPARE(int(s.study.choices().snap), int(Snap::NextThicker));
    s.study.setSnap(Snap::Nearest);
    s.study.setFileEvent(s.dir.filePath(QStringLiteral("other.set")), false);
    QVERIFY(!s.study.hasUnsavedChoices());
}

void TestStudy::nutGroupLength_data()
{
    QTest::addColumn<int>("retune");
    QTest::addColumn<int>("aHz");
    QTest::addColumn<double>("tension");
    QTest::addColumn<double>("diameter");
    QTest::addColumn<QString>("cells"); // length, tension, diameter
    // Gut g' (391.995 Hz) at 35 N on the list's 60 cm: d = √(4T / πρ) / (2Lf)
    // = 0.384820 mm at ρ = 1360 kg/m³. On the nut's 585.0 mm keeping the
    // tension, d ∝ 1/L: 0.384820 x 600/585 = 0.394687 mm; keeping the gauge,
    // T ∝ L²: 35 x (585/600)² = 33.271875 N. At a' 415 as well, d ∝ 1/f and
    // T ∝ f²: 0.394687 x 440/415 = 0.418464 mm, 33.271875 x (415/440)² =
    // 29.598392 N.
    QTest::newRow("tensions kept")
        << int(Retune::KeepTensions) << 440 << 35.0 << 0.3946869 << "58.5 35.0 0.39";
    QTest::newRow("gauges kept") << int(Retune::KeepGauges) << 440 << 33.271875 << 0.3848198
                                 << "58.5 33.3 0.38";
    QTest::newRow("tensions kept at 415")
        << int(Retune::KeepTensions) << 415 << 35.0 << 0.4184633 << "58.5 35.0 0.39";
    QTest::newRow("gauges kept at 415")
        << int(Retune::KeepGauges) << 415 << 29.5983919 << 0.3848198 << "58.5 33.3 0.38";
}

// One string at its nut's length: every figure of it, and the line that
// says where the analysis and the list differ.
void TestStudy::nutGroupLength()
{
    QFETCH(int, retune);
    QFETCH(int, aHz);
    QFETCH(double, tension);
    QFETCH(double, diameter);
    QFETCH(QString, cells);
    Session s;
    for (stringOb &r : s.subject.courses)
        r.init();
    s.subject.courses[0] = course("g'", 0);
    s.study.instrumentChanged();
    s.study.setProfileMode(ProfileMode::Equal);
    s.study.setProfileText(ProfileField::EqualStopped, QStringLiteral("35"));
    s.study.setRetune(Retune(retune));
    s.study.setAnalysedAt(aHz);
    QVERIFY(s.study.nutLengthsText().isEmpty());
    s.study.setNutGroups({fingerboard(5850, {1})});

    const StringFigures &g = rowOf(s.study, 1);
    QCOMPARE(g.lengthCm, 60);
    QCOMPARE(g.lengthMm, 585.0L);
    QCOMPARE_NEAR(g.tension, static_cast<long double>(tension), 1e-9L);
    QCOMPARE_NEAR(g.diameter, static_cast<long double>(diameter), 5e-7L);
    // f·L on 0.585 m, and the share of breaking at gut's 260 Hz·m.
    QCOMPARE_NEAR(g.workingIndex, g.frequency * 0.585L, 1e-9L);
    QCOMPARE_NEAR(*g.ratio, (g.workingIndex / 260.0L) * (g.workingIndex / 260.0L), 1e-12L);
    // The table: the nut's length, and the list's a' figures as shown there.
    const Table &t = s.study.table();
    QCOMPARE((QStringList{s.cell(0, t.noteColumn + 2), s.cell(0, t.tensionColumn),
                          s.cell(0, t.tensionColumn + 1)})
                 .join(QLatin1Char(' ')),
             cells);
    QCOMPARE(s.study.nutLengthsText(), QStringLiteral("Course 1 at 58.5 cm (list: 60 cm)"));
    QCOMPARE(s.headerValue(QStringLiteral("Nut groups")), s.study.nutLengthsText());
    // The gauge snapped is the one nearest the string at 585 mm.
    const SnappedGauge snapped = snapGauge(s.study.rows()[0].diameter, s.study.rows()[0].tension,
                                           s.study.preferences().catalogues[0], Snap::Nearest);
    QCOMPARE(s.study.order().front().gauge, *snapped.gauge);
    QCOMPARE(s.study.order().front().lengthMm, 585.0L); // asked for at the nut's length
}

namespace {

// Thirteen courses of gut at 70 cm, g' to G', at 35 N each (the equal
// profile); courses 12 and 13 diapasons at 76 cm when \a riderInTheList.
void thirteenCoursesAt35N(Session &s, bool riderInTheList)
{
    const char *notes[13] = {"g'", "d'", "a", "f", "c", "G", "F", "E", "D", "C", "B'", "A'", "G'"};
    for (int c = 1; c <= kCourses; ++c) {
        stringOb &r = s.subject.courses[static_cast<std::size_t>(c - 1)];
        if (c > 13) {
            r.init();
            continue;
        }
        r = course(notes[c - 1], 0, -1, riderInTheList && c >= 12);
        r.strLen = 70;
        r.diapLen = 76;
    }
    s.subject.stringLength = 70;
    s.subject.diapasonLength = 76;
    s.study.instrumentChanged();
    s.study.setProfileMode(ProfileMode::Equal);
    s.study.setProfileText(ProfileField::EqualStopped, QStringLiteral("35"));
    s.study.setProfileText(ProfileField::EqualDiapason, QStringLiteral("35"));
}

} // namespace

void TestStudy::nutGroupsOfALute_data()
{
    QTest::addColumn<bool>("riderInTheList"); // courses 12 and 13 diapasons at 76 cm there
    QTest::addColumn<NutGroups>("groups");
    QTest::addColumn<int>("retune");
    QTest::addColumn<QString>("lengths");
    QTest::addColumn<QString>("loads");
    // Thirteen courses at 35 N each, course 1 single, the others pairs:
    // 21 strings on the fingerboard, 735.0 N; 4 on the rider, 140.0 N at the
    // same tension, 4 x 35 x (76/70)² = 165.0 N on the same gauges.
    const NutGroups rider = {fingerboard(7000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
                             {"Bass rider", 7600, {12, 13}}};
    const QString riderLengths =
        QStringLiteral("Courses 1–11 at 70.0 cm; 12–13 at 76.0 cm (list: 70 cm) on Bass rider");
    QTest::newRow("bass rider, tensions kept")
        << false << rider << int(Retune::KeepTensions) << riderLengths
        << "Total load on the bridge: 875.0 N (Fingerboard 735.0 N, Bass rider 140.0 N)";
    QTest::newRow("bass rider, gauges kept")
        << false << rider << int(Retune::KeepGauges) << riderLengths
        << "Total load on the bridge: 900.0 N (Fingerboard 735.0 N, Bass rider 165.0 N)";
    // The list's own two groups: nothing differs, the loads are told.
    QTest::newRow("the list's diapasons")
        << true << NutGroups{} << int(Retune::KeepTensions) << ""
        << "Total load on the bridge: 875.0 N (Fingerboard 735.0 N, Diapasons 140.0 N)";
}

void TestStudy::nutGroupsOfALute()
{
    QFETCH(bool, riderInTheList);
    QFETCH(NutGroups, groups);
    QFETCH(int, retune);
    QFETCH(QString, lengths);
    QFETCH(QString, loads);
    Session s;
    thirteenCoursesAt35N(s, riderInTheList);
    s.study.setRetune(Retune(retune));
    if (!groups.empty())
        s.study.setNutGroups(groups);
    QCOMPARE(s.study.choices().nutGroups, groups);
    QCOMPARE(s.study.nutGroups().size(), std::size_t(2));

    QCOMPARE(s.study.nutLengthsText(), lengths);
    QVERIFY2(s.study.totalsText().contains(QStringLiteral("    ") + loads + QStringLiteral("    ")),
             qPrintable(s.study.totalsText()));
    // The exports: the line in the header, each group's load after the total.
    const QStringList csv = QString::fromUtf8(s.study.csv()).split(QStringLiteral("\r\n"));
    QCOMPARE(csv.contains(QStringLiteral("Nut groups,") + lengths), !lengths.isEmpty());
    const QString second = s.study.nutGroups()[1].name;
    const qsizetype total =
        std::find_if(csv.begin(), csv.end(),
                     [](const QString &line) {
                         return line.startsWith(QStringLiteral("Total load (N),"));
                     }) -
        csv.begin();
    QVERIFY(total > 0);
    QCOMPARE(csv.at(total + 1), QStringLiteral("Load on Fingerboard (N),735.0"));
    QVERIFY(csv.at(total + 2).startsWith(QStringLiteral("Load on %1 (N),1").arg(second)));
    const PrintInput print = s.study.printInput();
    QCOMPARE(print.totals, s.study.totalsText());
    QCOMPARE(std::count_if(print.header.begin(), print.header.end(),
                           [&](const auto &line) {
                               return line == std::pair{QStringLiteral("Nut groups"), lengths};
                           }),
             lengths.isEmpty() ? 0 : 1);
}

// The list's whole 59 cm against the nut's 58.5: every diameter x 59/58.5
// (+0.85 %: the shorter string needs a thicker gauge for its tension), or
// every tension x (58.5/59)² (-1.69 %) on the same gauges.
void TestStudy::listAt59AgainstANutAt585()
{
    Session s;
    for (stringOb &r : s.subject.courses)
        r.init();
    for (int c = 0; c < 3; ++c) {
        s.subject.courses[static_cast<std::size_t>(c)] = course(c == 0   ? "g'"
                                                                : c == 1 ? "d'"
                                                                         : "a",
                                                                0);
        s.subject.courses[static_cast<std::size_t>(c)].strLen = 59;
    }
    s.subject.stringLength = 59;
    s.study.instrumentChanged();
    const std::vector<StringFigures> before = s.study.rows();
    s.study.setNutGroups({fingerboard(5850, {1, 2, 3})});
    const auto change = [](long double now, long double was) {
        return RealToDotText((now / was - 1.0L) * 100.0L, 2);
    };
    for (std::size_t r = 0; r < before.size(); ++r) {
        QCOMPARE(change(s.study.rows()[r].diameter, before[r].diameter), QStringLiteral("0.85"));
        QCOMPARE_NEAR(s.study.rows()[r].tension, before[r].tension, 1e-12L);
    }
    s.study.setRetune(Retune::KeepGauges);
    for (std::size_t r = 0; r < before.size(); ++r) {
        QCOMPARE(change(s.study.rows()[r].tension, before[r].tension), QStringLiteral("-1.69"));
        QCOMPARE_NEAR(s.study.rows()[r].diameter, before[r].diameter, 1e-12L);
    }
    QCOMPARE(s.study.nutLengthsText(), QStringLiteral("Courses 1–3 at 58.5 cm (list: 59 cm)"));
}

void TestStudy::tripleNut_data()
{
    QTest::addColumn<int>("retune");
    QTest::newRow("tensions kept") << int(Retune::KeepTensions);
    QTest::newRow("gauges kept") << int(Retune::KeepGauges);
}

// A 13-course lute at 70 cm with a stepped triple nut for its basses at 78,
// 93 and 105 cm: every string at its own nut's length, and the four loads
// together the load on the bridge.
void TestStudy::tripleNut()
{
    QFETCH(int, retune);
    Session s;
    thirteenCoursesAt35N(s, false);
    s.study.setRetune(Retune(retune));
    const NutGroups groups = {fingerboard(7000, {1, 2, 3, 4, 5, 6}),
                              {"First nut", 7800, {7, 8, 9}},
                              {"Second nut", 9300, {10, 11}},
                              {"Third nut", 10500, {12, 13}}};
    s.study.setNutGroups(groups);
    const std::array<long double, 14> lengths = {700, 700, 700, 700, 700,  700,  780,
                                                 780, 780, 930, 930, 1050, 1050, 0};
    for (const StringFigures &row : s.study.rows()) {
        const long double mm = lengths[static_cast<std::size_t>(row.course - 1)];
        QCOMPARE(row.lengthMm, mm);
        // Kept tensions: 35 N wherever; kept gauges: 35 x (L / 70 cm)².
        const long double expected =
            Retune(retune) == Retune::KeepTensions ? 35.0L : 35.0L * (mm / 700.0L) * (mm / 700.0L);
        QCOMPARE_NEAR(row.tension, expected, 1e-4L);
    }
    const auto &loads = s.study.figures().nutLoads;
    QCOMPARE(loads.size(), std::size_t(4));
    long double sum = 0;
    for (const auto &[name, load] : loads)
        sum += load;
    QCOMPARE_NEAR(sum, s.study.totals().load, 1e-9L);
    // 11 strings on the fingerboard at 35 N as typed.
    QCOMPARE_NEAR(loads[0].second, 35.0L * 11, 1e-4L);
    QCOMPARE(loads[3].first, QStringLiteral("Third nut"));
}

// A bass string's construction and limits, the typed tension of a string
// and the file follow its nut's length.
void TestStudy::nutGroupLengthInTheBassFigures()
{
    Session s;
    s.subject = luteWithBass();
    s.study.instrumentChanged();
    s.study.setDesign(7, false, woundBass());
    const StringFigures before = rowOf(s.study, 7);
    // Course 7 on a rider at 660.0 mm, 1.1 x the list's 60 cm.
    const NutGroups groups = {
        fingerboard(6000, {1, 2}), {"Bass rider", 6600, {7}}, {"Diapasons", 10000, {8}}};
    s.study.setNutGroups(groups);
    const StringFigures &g = rowOf(s.study, 7);
    // The same construction pulls with (660/600)² of the tension.
    QCOMPARE_NEAR(g.tension, before.tension * 1.21L, 1e-9L);
    QCOMPARE_NEAR(*g.coreStress, *before.coreStress * 1.21L, 1e-3L);
    QCOMPARE_NEAR(g.workingIndex, before.workingIndex * 1.1L, 1e-9L);
    QCOMPARE_NEAR(*g.highestFrequency, *before.highestFrequency / 1.1L, 1e-9L);
    QCOMPARE(*g.longestLength, *before.longestLength); // at this pitch, whatever the nut

    // Kept gauges at 585.0 mm: a tension typed is the one shown.
    s.study.setRetune(Retune::KeepGauges);
    s.study.setProfileMode(ProfileMode::Custom);
    NutGroups shorter = groups;
    shorter[0].tenths = 5850;
    s.study.setNutGroups(shorter);
    s.study.setCustomTension(0, QStringLiteral("30"));
    QCOMPARE(s.cell(0, s.study.table().tensionColumn), QStringLiteral("30.0"));
    QCOMPARE_NEAR(rowOf(s.study, 1).tension, 30.0L, 1e-9L);

    // Kept beside the set, and read back as they were.
    const QString set = s.dir.filePath(QStringLiteral("lute.set"));
    s.study.setFileEvent(set, true);
    const AnalysisFile file = readAnalysisFile(analysisFilePath(set));
    QCOMPARE(file.choices.nutGroups, shorter);
    s.study.setNutGroups(listNutGroups(s.subject));
    QVERIFY(s.study.choices().nutGroups.empty()); // the list's again
    s.study.setFileEvent(set, false);
    QCOMPARE(s.study.choices().nutGroups, shorter);
    QCOMPARE(rowOf(s.study, 1).lengthMm, 585.0L);
}

// A course strung since the groups were chosen keeps the list's length.
void TestStudy::courseStrungAfterTheGroups()
{
    Session s;
    s.study.setNutGroups({fingerboard(5850, {1, 2}), {"Diapasons", 10000, {8}}});
    s.subject.courses[2] = course("a", 0);
    s.study.instrumentChanged();
    QCOMPARE(rowOf(s.study, 3).lengthMm, 600.0L);
    QCOMPARE(
        s.study.nutLengthsText(),
        QStringLiteral("Courses 1–2 at 58.5 cm (list: 60 cm); 8 at 100.0 cm on Diapasons; 3 at "
                       "the list's 60 cm"));
    // Its load is in the total, in no group's: course 1 single, course 2 a
    // fundamental and its octave string, the diapason a pair.
    const long double fingerboardLoad =
        rowOf(s.study, 1).tension + rowOf(s.study, 2).tension + rowOf(s.study, 2, true).tension;
    const long double diapasonLoad = rowOf(s.study, 8).tension * 2.0L;
    QCOMPARE_NEAR(s.study.totals().load,
                  fingerboardLoad + diapasonLoad + rowOf(s.study, 3).tension * 2.0L, 1e-9L);
    const QString totals = s.study.totalsText();
    QVERIFY2(totals.contains(QStringLiteral("(Fingerboard %1 N, Diapasons %2 N)")
                                 .arg(RealToText(fingerboardLoad, 1).trimmed(),
                                      RealToText(diapasonLoad, 1).trimmed())),
             qPrintable(totals));
    // Choosing groups again asks for it.
    QVERIFY_THROWS_EXCEPTION(Refusal, s.study.setNutGroups(s.study.nutGroups()));
}

QTEST_GUILESS_MAIN(TestStudy)
#include "tst_study.moc"
