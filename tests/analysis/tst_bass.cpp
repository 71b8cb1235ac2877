// Bass strings against hand-worked cases: linear densities of every
// construction, gut-equivalents, tensions as the list states them, core
// stress, stiffness, the wire designed for a tension, and the refusals.
#include "support/near.h"
#include "analysis/bass.h"
#include "analysis/stringdesign.h"
#include "physics/errors.h"
#include "physics/numtext.h"
#include "physics/pitch.h"
#include "physics/stringob.h"
#include "settings/settingslist.h"
#include "support/courses.h"
#include "support/failures.h"

#include <QTest>

#include <cmath>
#include <functional>

using namespace analysis;

namespace {

// G at a' = 440: two octaves below g'.
long double frequencyOfG()
{
    return pitchFrequency(440, static_cast<int>(NoteNames().indexOf(QStringLiteral("G"))));
}

constexpr long double kNylon = 1120.0L; // kg/m³, as the settings file's 1.12 g/cm³
constexpr long double kGut = 1.36L;     // g/cm³
constexpr long double kCopper = 8960.0L;

} // namespace

class TestBass : public QObject
{
    Q_OBJECT

private slots:
    void linearDensities_data();
    void linearDensities();
    void woundBassOnNylon();
    void weighedString();
    void plainGutAsTheListComputesIt();
    void stiffnessOfThickGut();
    void designedWire();
    void publishedChart_data();
    void publishedChart();
    void chartStringOnSixtyFiveCentimetres();
    void refusals_data();
    void refusals();
    void designs_data();
    void designs();
    void designRefusals_data();
    void designRefusals();
    void designsInTheFile();
    void unitWeightInPoundsPerInch();
    void coreAlone();
    void coreCheck();
};

void TestBass::linearDensities_data()
{
    QTest::addColumn<long double>("mu");       // kg/m, computed
    QTest::addColumn<long double>("expected"); // kg/m, by hand
    // 1120 x π x 0.0006² / 4
    QTest::newRow("nylon core 0.60") << solidLinearDensity(0.60L, kNylon) << 3.16673e-4L;
    // 8960 x π x 0.0002² / 4 x √(1 + (π x 0.8 / 0.2)²) = 2.81487e-4 x 12.6060
    QTest::newRow("copper 0.20 close-wound on 0.60")
        << roundWireLinearDensity(0.20L, kCopper, 0.60L) << 3.54845e-3L;
    // the same at a pitch of 0.40: √(1 + (π x 0.8 / 0.4)²) = 6.36226
    QTest::newRow("copper 0.20 open-wound at 0.40 on 0.60")
        << roundWireLinearDensity(0.20L, kCopper, 0.60L, 0.40L) << 1.79089e-3L;
    // 8960 x π x 0.0001 x 0.0007
    QTest::newRow("flat copper 0.10 on 0.60")
        << flatWireLinearDensity(0.10L, kCopper, 0.60L) << 1.97041e-3L;
    QTest::newRow("multifilament 3000 dtex") << multifilamentLinearDensity(3000.0L) << 3.0e-4L;
    QTest::newRow("3.000 g on 120 cm") << weighedLinearDensity(3.0L, 120.0L) << 2.5e-3L;
    // A maker's gut-equivalent of 1.40 mm at 1.30 g/cm³: 1300 x π x 0.0014² / 4
    QTest::newRow("gut-equivalent 1.40 at 1.30")
        << linearDensityOfEquivalent(1.40L, 1.30L) << 2.001195e-3L;
}

void TestBass::linearDensities()
{
    QFETCH(long double, mu);
    QFETCH(long double, expected);
    QCOMPARE_NEAR(mu, expected, expected * 2e-6L);
}

// Nylon core 0.60 mm, copper 0.20 mm close-wound, G (97.9989 Hz) on 70 cm.
void TestBass::woundBassOnNylon()
{
    const long double mu =
        solidLinearDensity(0.60L, kNylon) + roundWireLinearDensity(0.20L, kCopper, 0.60L);
    QCOMPARE_NEAR(mu * 1000.0L, 3.86512L, 5e-5L); // g/m
    // 3.86512e-3 x (2 x 0.70 x 97.9989)² = 72.7547 N.
    QCOMPARE_NEAR(siTension(mu, 70.0L, frequencyOfG()), 72.7547L, 5e-4L);
    // √(4 x 3.86512e-3 / (π x 1360)) = 1.90225 mm
    QCOMPARE_NEAR(equivalentDiameterOf(mu, kGut), 1.90225L, 5e-5L);
}

// 3.000 g weighed on 1.200 m, as G on 60 cm.
void TestBass::weighedString()
{
    const long double mu = weighedLinearDensity(3.0L, 120.0L);
    QCOMPARE_NEAR(equivalentDiameterOf(mu, kGut), 1.52987L, 5e-5L);
    // 2.5e-3 x (2 x 0.60 x 97.9989)² = 34.5736 N
    QCOMPARE_NEAR(siTension(mu, 60.0L, frequencyOfG()), 34.5736L, 5e-4L);
}

// The list's diameter for a tension typed there is the string that pulls with
// 10 / 9.81 of it: read back through its weight, the physical tension.
void TestBass::plainGutAsTheListComputesIt()
{
    const SettingsList settings = SettingsList::defaults();
    for (const long double tension : {22.0L, 28.0L, 41.5L}) {
        stringOb r;
        r.init();
        r.strLen = 60;
        r.diapLen = 100;
        r.aHz = 440;
        r.pitchIdx = static_cast<int>(NoteNames().indexOf(QStringLiteral("G")));
        r.fundMat = 0;
        r.fundTen = Real6(tension);
        const long double listDiameter = r.Diam(settings);
        const long double physical = tension / kListPerPhysicalTension;
        const long double mu = linearDensityFor(physical, 60.0L, frequencyOfG());
        // The list rounds its diameter to six bytes: to the ninth digit.
        QCOMPARE_NEAR(equivalentDiameterOf(mu, kGut), listDiameter, 1e-9L);
        QCOMPARE_NEAR(
            siTension(solidLinearDensity(listDiameter, kGut * 1000.0L), 60.0L, frequencyOfG()),
            physical, 1e-7L);
    }
    // Gut G on 60 cm at 28 N typed in the list (28.5423 N): 1.39004 mm.
    QCOMPARE_NEAR(
        equivalentDiameterOf(linearDensityFor(28.0L / 0.981L, 60.0L, frequencyOfG()), kGut),
        1.39004L, 5e-5L);
}

void TestBass::stiffnessOfThickGut()
{
    // A 1.36 mm gut G on 60 cm pulls with 1360 x π x 0.00136² / 4 x
    // (1.2 x 97.9989)² = 27.3219 N; at E = 6 GPa, B = π³ x 6e9 x 0.00136⁴ /
    // (64 x 27.3219 x 0.36) = 1.01103e-3 and the 8th partial lies
    // 600 x log2(1 + 64 B) = 54.27 cents sharp.
    const long double force = siTension(solidLinearDensity(1.36L, 1360.0L), 60.0L, frequencyOfG());
    QCOMPARE_NEAR(force, 27.3219L, 5e-4L);
    const long double b = stiffness(youngsModulus(6.0L, 0.0L, 0.0L), 1.36L, force, 60.0L);
    QCOMPARE_NEAR(b, 1.01103e-3L, 5e-8L);
    QCOMPARE_NEAR(partialCents(b), 54.273L, 5e-3L);
    // The list's 28 N string of 1.39004 mm (28.5423 N): B = 1.05619e-3, 56.62 cents.
    const long double b28 = stiffness(6.0e9L, 1.3900418L, 28.0L / 0.981L, 60.0L);
    QCOMPARE_NEAR(b28, 1.05619e-3L, 5e-8L);
    QCOMPARE_NEAR(partialCents(b28), 56.619L, 5e-3L);
    // Nylon stiffens with its stress: 4.5 GPa + 39 x 200 MPa = 12.3 GPa.
    QCOMPARE(youngsModulus(4.5L, 39.0L, 200.0e6L), 12.3e9L);
}

// G on 60 cm at 28.5423 N (28 N typed in the list) on a 0.40 mm nylon core,
// with copper: the exact wire (by bisection here, by hand in the note's
// table) is 0.155871 mm; the stocked 0.15 or 0.16 gives the tension of its
// own weight.
void TestBass::designedWire()
{
    const long double core = solidLinearDensity(0.40L, kNylon);
    const long double target = 28.0L / 0.981L;
    const WireDesign nearest = designWire(core, 0.40L, kCopper, target, 60.0L, frequencyOfG(),
                                          defaultWireCatalogue(), Snap::Nearest);
    QCOMPARE_NEAR(nearest.exactMm, 0.155871L, 5e-7L);
    QVERIFY(nearest.wireMm);
    QCOMPARE_NEAR(*nearest.wireMm, 0.16L, 1e-12L);
    QVERIFY(!nearest.outside);
    // The exact wire gives the tension asked for.
    QCOMPARE_NEAR(siTension(core + roundWireLinearDensity(nearest.exactMm, kCopper, 0.40L), 60.0L,
                            frequencyOfG()),
                  target, 1e-9L);
    const WireDesign thinner = designWire(core, 0.40L, kCopper, target, 60.0L, frequencyOfG(),
                                          defaultWireCatalogue(), Snap::NextThinner);
    QCOMPARE_NEAR(*thinner.wireMm, 0.15L, 1e-12L);
    // 0.15 mm: 27.2648 N, gut-equivalent 1.35858 mm, the core carrying it
    // on 0.1257 mm²: 216.97 MPa.
    QCOMPARE_NEAR(thinner.tension, 27.2648L, 5e-4L);
    QCOMPARE_NEAR(equivalentDiameterOf(thinner.linearDensity, kGut), 1.35858L, 5e-5L);
    QCOMPARE_NEAR(coreStress(thinner.tension, 0.40L) / 1.0e6L, 216.967L, 5e-3L);
    // A nylon core breaking at f·L 257 Hz·m: 1120 x (2 x 257)² = 295.9 MPa.
    QCOMPARE_NEAR(breakingStress(1.12L, 257.0L) / 1.0e6L, 295.9L, 0.05L);
}

using Call = std::function<void()>;
Q_DECLARE_METATYPE(Call)

void TestBass::publishedChart_data()
{
    // A guitar string maker's published tensions (lb, to 0.1) at 25.5 in for
    // the unit weight of each string (lb/in), as re-keyed in the public
    // repository zmoon/stringcalc, stringcalc/data/daddario-tension.csv.
    QTest::addColumn<double>("poundsPerInch");
    QTest::addColumn<QString>("note"); // the note at a' = 440
    QTest::addColumn<double>("pounds");
    QTest::newRow("PL007 at G4") << 1.085e-05 << "g'" << 11.2;
    QTest::newRow("PL010 at E4") << 2.215e-05 << "e'" << 16.2;
    QTest::newRow("PL012 at E4") << 3.19e-05 << "e'" << 23.3;
    QTest::newRow("PL012 at G4") << 3.19e-05 << "g'" << 33.0;
    QTest::newRow("PL016 at B3") << 5.671e-05 << "b" << 23.3;
    QTest::newRow("PL020 at G3") << 8.861e-05 << "g" << 22.9;
    QTest::newRow("PL026 at A3") << 1.4975e-04 << "a" << 48.8;
    QTest::newRow("NW024 at G3") << 1.0857e-04 << "g" << 28.1;
    QTest::newRow("NW036 at D3") << 2.3964e-04 << "d" << 34.8;
    QTest::newRow("NW046 at A2") << 3.8216e-04 << "A" << 31.1;
    QTest::newRow("NW056 at E2") << 5.7598e-04 << "E" << 26.3;
    QTest::newRow("NW080 at A1") << 1.15011e-03 << "A'" << 23.4;
}

// The tension of a string's weight is the one string makers publish: each
// within 0.1 lb (their own g of 386.4 in/s² moves some by one in the last
// digit; the list's convention, 0.981 of it, would miss them by 2 %).
void TestBass::publishedChart()
{
    QFETCH(double, poundsPerInch);
    QFETCH(QString, note);
    QFETCH(double, pounds);
    const long double mu = gramsPerMetreFromPoundsPerInch(poundsPerInch) * 0.001L;
    const long double f = pitchFrequency(440, ::note(qPrintable(note)));
    const long double lbf = tensionIn(siTension(mu, 25.5L * 2.54L, f), TensionUnit::PoundForce);
    QCOMPARE_NEAR(lbf, static_cast<long double>(pounds), 0.1L);
}

// The chart's PL012 on 65 cm, as the list's lengths give it: 23.52 lbf, 104.61 N.
void TestBass::chartStringOnSixtyFiveCentimetres()
{
    const long double mu = gramsPerMetreFromPoundsPerInch(0.0000319L) * 0.001L;
    const long double newtons = siTension(mu, 65.0L, pitchFrequency(440, note("e'")));
    QCOMPARE(RealToDotText(newtons, 2), QStringLiteral("104.61"));
    QCOMPARE(RealToDotText(tensionIn(newtons, TensionUnit::PoundForce), 2),
             QStringLiteral("23.52"));
}

void TestBass::refusals_data()
{
    QTest::addColumn<Call>("call");
    const long double core = solidLinearDensity(0.40L, kNylon);
    QTest::newRow("wire of 0") << Call([] { roundWireLinearDensity(0.0L, kCopper, 0.6L); });
    QTest::newRow("core of 0") << Call([] { solidLinearDensity(0.0L, kNylon); });
    QTest::newRow("pitch below the wire")
        << Call([] { roundWireLinearDensity(0.2L, kCopper, 0.6L, 0.19L); });
    QTest::newRow("flat wire on nothing")
        << Call([] { flatWireLinearDensity(0.1L, kCopper, 0.0L); });
    QTest::newRow("mass of 0") << Call([] { weighedLinearDensity(0.0L, 120.0L); });
    QTest::newRow("length of 0") << Call([] { weighedLinearDensity(3.0L, 0.0L); });
    QTest::newRow("dtex of 0") << Call([] { multifilamentLinearDensity(0.0L); });
    QTest::newRow("equivalent without density")
        << Call([] { linearDensityOfEquivalent(1.4L, 0.0L); });
    // A 0.40 mm nylon core alone on D at 60 cm weighs more than 0.5 N allows.
    QTest::newRow("core heavier than the tension") << Call([core] {
        designWire(core, 0.40L, kCopper, 0.5L, 60.0L, frequencyOfG(), defaultWireCatalogue(),
                   Snap::Nearest);
    });
}

void TestBass::refusals()
{
    QFETCH(Call, call);
    expectFailure(Failure::InvalidOperation, call);
}

namespace {

// The six materials as the settings file has them, in g/cm³.
MaterialDensities settingsDensities()
{
    // As the settings file gives them: gut, nylon, PVF, Nylgut, two of the user's.
    return {1.36L, 1.12L, 1.81L, 1.3L, 1.36L, std::nullopt};
}

StringDesign woundOnNylon()
{
    StringDesign d;
    d.kind = StringKind::Wound;
    d.coreMaterial = 1; // nylon
    d.coreDiameter = 0.60L;
    d.layers.push_back({QStringLiteral("copper"), kCopper, WireShape::Round, 0.20L, {}});
    return d;
}

} // namespace

Q_DECLARE_METATYPE(StringDesign)

void TestBass::designs_data()
{
    QTest::addColumn<StringDesign>("design");
    QTest::addColumn<long double>("mu");    // kg/m, by hand
    QTest::addColumn<long double>("outer"); // mm, 0 when not known
    QTest::addColumn<QString>("words");

    QTest::newRow("copper on nylon")
        << woundOnNylon() << 3.86512e-3L << 1.00L << "copper 0.20 on Nylon 0.60";
    StringDesign two = woundOnNylon();
    // A second layer of flat silver 0.05 thick on 1.00 mm:
    // 10490 x π x 0.00005 x 0.00105 = 1.73015e-3 kg/m more.
    two.layers.push_back({QStringLiteral("silver"), 10490.0L, WireShape::Flat, 0.05L, {}});
    QTest::newRow("two layers") << two << 5.59527e-3L << 1.10L
                                << "silver 0.05 flat over copper 0.20 on Nylon 0.60";
    StringDesign silk;
    silk.kind = StringKind::Wound;
    silk.coreMaterial = -1;
    silk.coreDtex = 3000.0L;
    silk.coreDiameter = 0.70L;
    // 3e-4 + 8960 x π x 0.00015² / 4 x √(1 + (π x 0.85 / 0.3)²) = 3e-4 + 1.58336e-4 x 8.95718
    silk.layers.push_back({QStringLiteral("copper"), kCopper, WireShape::Round, 0.15L, 0.30L});
    QTest::newRow("open-wound on a multifilament core")
        << silk << 1.718246e-3L << 1.00L << "copper 0.15 at 0.30 on multifilament 3000 dtex 0.70";
    StringDesign weighed;
    weighed.kind = StringKind::Weighed;
    weighed.pieceMass = 3.0L;
    weighed.pieceLength = 120.0L;
    weighed.measuredDiameter = 1.42L;
    QTest::newRow("weighed") << weighed << 2.5e-3L << 1.42L << "3.000 g on 120.0 cm";
    StringDesign published;
    published.kind = StringKind::Published;
    published.gutEquivalent = 1.40L;
    published.referenceDensity = 1.30L;
    QTest::newRow("gut-equivalent")
        << published << 2.001195e-3L << 0.0L << "gut-equivalent 1.40 at 1.30";
    StringDesign weight;
    weight.kind = StringKind::Published;
    weight.unitWeight = 2.75L;
    QTest::newRow("unit weight") << weight << 2.75e-3L << 0.0L << "2.75 g/m";
}

void TestBass::designs()
{
    QFETCH(StringDesign, design);
    QFETCH(long double, mu);
    QFETCH(long double, outer);
    QFETCH(QString, words);
    const DesignFigures f = figuresOf(design, settingsDensities());
    QCOMPARE_NEAR(f.linearDensity, mu, mu * 2e-6L);
    QCOMPARE(f.outerDiameter.has_value(), outer > 0.0L);
    if (outer > 0.0L)
        QCOMPARE_NEAR(*f.outerDiameter, outer, 1e-12L);
    const QStringList names = {"Gut", "Nylon", "PVF", "Nylgut", "User Def 1", ""};
    QCOMPARE(describe(design, names), words);
}

void TestBass::designRefusals_data()
{
    QTest::addColumn<StringDesign>("design");
    QTest::addColumn<QString>("message");
    StringDesign d = woundOnNylon();
    d.coreDiameter = 0.0L;
    QTest::newRow("core of 0") << d << "Core diameter (mm): enter a number above 0.";
    d = woundOnNylon();
    d.layers[0].size = -0.1L;
    QTest::newRow("wire below 0") << d << "Wire (mm): enter a number above 0.";
    d = woundOnNylon();
    d.layers[0].pitch = 0.15L;
    QTest::newRow("pitch below the wire")
        << d << "Winding pitch (mm): enter at least the wire's width.";
    d = woundOnNylon();
    d.layers.clear();
    QTest::newRow("no first layer") << d << "Wire (mm): a wound string needs a first layer.";
    d = woundOnNylon();
    d.coreMaterial = 5;
    QTest::newRow("core of unknown density") << d << "Core material: its density is not known.";
    d = StringDesign{};
    d.kind = StringKind::Weighed;
    d.pieceLength = 120.0L;
    QTest::newRow("mass of 0") << d << "Piece mass (g): enter a number above 0.";
    d = StringDesign{};
    d.kind = StringKind::Published;
    d.gutEquivalent = 1.4L;
    QTest::newRow("gut-equivalent without its density")
        << d << "Reference density (g/cm³): a gut-equivalent needs its reference density.";
    d = StringDesign{};
    d.kind = StringKind::Published;
    d.unitWeight = 0.0L;
    QTest::newRow("unit weight of 0") << d << "Unit weight (g/m): enter a number above 0.";
}

void TestBass::designRefusals()
{
    QFETCH(StringDesign, design);
    QFETCH(QString, message);
    try {
        figuresOf(design, settingsDensities());
        QFAIL("no refusal");
    } catch (const InvalidOperationError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
}

// The file keeps doubles: every value here is one a double holds exactly,
// so that the round trip compares whole.
void TestBass::designsInTheFile()
{
    StringDesign two;
    two.kind = StringKind::Wound;
    two.coreMaterial = 3;
    two.coreDiameter = 0.625L;
    two.layers.push_back({QStringLiteral("copper"), 8960.0L, WireShape::Round, 0.125L, 0.25L});
    two.layers.push_back({QStringLiteral("silver"), 10490.0L, WireShape::Flat, 0.0625L, {}});
    StringDesign silk;
    silk.kind = StringKind::Wound;
    silk.coreMaterial = -1;
    silk.coreDtex = 2750.0L;
    silk.coreDiameter = 0.75L;
    silk.layers.push_back({QStringLiteral("tungsten"), 19250.0L, WireShape::Round, 0.1875L, {}});
    StringDesign weighed;
    weighed.kind = StringKind::Weighed;
    weighed.pieceMass = 3.125L;
    weighed.pieceLength = 118.5L;
    weighed.measuredDiameter = 1.375L;
    StringDesign published;
    published.kind = StringKind::Published;
    published.gutEquivalent = 1.5L;
    published.referenceDensity = 1.3125L;
    StringDesign weight;
    weight.kind = StringKind::Published;
    weight.unitWeight = 2.5L;
    for (const StringDesign &d : {two, silk, weighed, published, weight})
        QCOMPARE(designFromJson(toJson(d)), d);
    QJsonObject odd = toJson(two);
    odd.insert(QStringLiteral("kind"), QStringLiteral("braided"));
    expectFailure(Failure::File, [&] { designFromJson(odd); });
    odd = toJson(two);
    odd.insert(QStringLiteral("coreMaterial"), 6);
    expectFailure(Failure::File, [&] { designFromJson(odd); });
}

// 1 lb/in is 453.59237 g on 0.0254 m: 17 857.967 g/m.
void TestBass::unitWeightInPoundsPerInch()
{
    QCOMPARE_NEAR(gramsPerMetreFromPoundsPerInch(1.0L), 17857.9673L, 5e-5L);
    QCOMPARE_NEAR(gramsPerMetreFromPoundsPerInch(0.00014L), 2.50012L, 5e-6L);
}

// The core of a wound design weighs what its material and diameter, or its
// dtex, give; it is refused as figuresOf refuses it.
void TestBass::coreAlone()
{
    QCOMPARE_NEAR(coreLinearDensity(woundOnNylon(), settingsDensities()), 3.16673e-4L, 1e-9L);
    StringDesign silk = woundOnNylon();
    silk.coreMaterial = -1;
    silk.coreDtex = 3000.0L;
    QCOMPARE_NEAR(coreLinearDensity(silk, settingsDensities()), 3.0e-4L, 1e-15L);
    silk.coreDtex = 0.0L;
    try {
        coreLinearDensity(silk, settingsDensities());
        QFAIL("no refusal");
    } catch (const InvalidOperationError &e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("Core (dtex): enter a number above 0."));
    }
}

// The designed wire's case: copper 0.15 on a 0.40 mm nylon core at 27.2648 N
// loads the core with 216.967 MPa; nylon breaking at 257 Hz·m stands 295.90
// MPa, so the core works at 73.32 % of it.
void TestBass::coreCheck()
{
    StringDesign d = woundOnNylon();
    d.coreDiameter = 0.40L;
    d.layers[0].size = 0.15L;
    const DesignFigures f = figuresOf(d, settingsDensities());
    MaterialLimits limits;
    limits[1].breakingIndex = 257.0L;
    const auto ratio = coreBreakingRatio(f, 27.2648L, settingsDensities(), limits);
    QVERIFY(ratio);
    QCOMPARE_NEAR(*ratio, 216.967L / 295.8995L, 5e-5L);
    // Unknown without a breaking index, on a multifilament core, or for
    // another kind than wound.
    QVERIFY(!coreBreakingRatio(f, 27.2648L, settingsDensities(), MaterialLimits{}));
    d.coreMaterial = -1;
    d.coreDtex = 3000.0L;
    QVERIFY(!coreBreakingRatio(figuresOf(d, settingsDensities()), 27.2648L, settingsDensities(),
                               limits));
    StringDesign weighed;
    weighed.kind = StringKind::Weighed;
    weighed.pieceMass = 3.0L;
    weighed.pieceLength = 120.0L;
    QVERIFY(!coreBreakingRatio(figuresOf(weighed, settingsDensities()), 33.9L, settingsDensities(),
                               limits));
}

QTEST_GUILESS_MAIN(TestBass)
#include "tst_bass.moc"
