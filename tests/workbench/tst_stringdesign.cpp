// The string design dialog over a scripted host: each kind shown and taken
// back, only the chosen kind's fields, the live figures against hand-worked
// cases, the wire solved for a tension, refusals, Cancel and Return.
#include "fakeplatform.h"
#include "near.h"

#include "analysis/bass.h"
#include "analysis/stringdesign.h"
#include "analysis/study.h"
#include "physics/numtext.h"
#include "physics/pitch.h"
#include "settings/settingslist.h"
#include "workbench/stringdesigndialog.h"
#include "workbench/workbenchhost.h"
#include "workbench/workbenchshared.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <memory>

using namespace analysis;

namespace {

// A host for the dialog alone. The session's Subject is empty, since each test hands the dialog
// its string through a StringDesignContext.
class FakeHost : public WorkbenchHost
{
public:
    FakePlatform fake;
    Study session{[] { return Subject{}; }};

    Study &study() override { return session; }
    bool hasNoteFont() const override { return false; }
    QString helpFile() const override { return QString(); }
    QString documentsFolder() const override { return QString(); }
    QString currentSetPath() const override { return QString(); }
    Platform &platform() override { return fake; }
    // Turns any std::exception into a plain "invalid entry" box, which cleanup() then reports as a
    // failure.
    void guarded(const std::function<void()> &handler) override
    {
        try {
            handler();
        } catch (const std::exception &) {
            fake.boxes.append({Platform::Box::Plain, QString(), QStringLiteral("invalid entry")});
        }
    }
    void startFromTemplate() override {}
};

// G at a' = 440, as the list computes it.
long double frequencyOfG()
{
    // G is 98.00 Hz here, the frequency every figure line shows.
    return pitchFrequency(440, static_cast<int>(NoteNames().indexOf(QStringLiteral("G"))));
}

// The plain gut string the list gives G on 60 cm at 28 N: 1.39004 mm.
// 28 N typed in the list: the string it gives pulls with 28 / 0.981 N.
constexpr long double kListed28N = 28.0L / 0.981L;

// The linear density that pulls kListed28N (28.5423 N) on 60 cm at G, given as the diameter of a
// solid string of density 1.36: 1.39004 mm.
long double gutFor28N()
{
    return equivalentDiameterOf(linearDensityFor(kListed28N, 60.0L, frequencyOfG()), 1.36L);
}

// The default settings' six materials (gut 1.36, nylon 1.12 g/cm³ ...), G on
// 60 cm at 28 N, the default wire catalogue.
StringDesignContext courseNine(int lengthCm = 60)
{
    // The densities follow materialNames' order. As the combo texts in roundTrip_data show, index
    // 0 is gut, 1 is nylon, 2 is PVF and 3 is Nylgut.
    StringDesignContext c;
    c.stringName = QStringLiteral("Course 9, G");
    c.materialNames = SettingsList::defaults().materialNames();
    c.densities = {1.36L, 1.12L, 1.81L, 1.3L, 1.36L, 1.36L};
    c.limits = defaultMaterialLimits();
    c.frequencyHz = frequencyOfG();
    c.lengthCm = lengthCm;
    // The target and the plain diameter stay those of 60 cm whatever lengthCm is.
    c.targetTension = kListed28N;
    c.plainMaterial = 0;
    c.plainDiameter = gutFor28N();
    return c;
}

// Leaving pitch empty means close-wound, shown as a blank windingPitch. Densities here are in
// kg/m³, while the context's are in g/cm³.
WireLayer wire(const char *metal, long double density, WireShape shape, long double size,
               std::optional<long double> pitch = std::nullopt)
{
    return {QLatin1String(metal), density, shape, size, pitch};
}

// core is an index into the materials, or -1 for a multifilament core, as in roundTrip_data.
StringDesign wound(int core, long double coreMm, std::vector<WireLayer> layers)
{
    StringDesign d;
    d.kind = StringKind::Wound;
    d.coreMaterial = core;
    d.coreDiameter = coreMm;
    d.layers = std::move(layers);
    return d;
}

StringDesign weighed(long double massG, long double lengthCm,
                     std::optional<long double> measured = std::nullopt)
{
    StringDesign d;
    d.kind = StringKind::Weighed;
    d.pieceMass = massG;
    d.pieceLength = lengthCm;
    d.measuredDiameter = measured;
    return d;
}

// Either gutEquivalent with its reference density or unitWeight is given. roundTrip expects
// byUnitWeight to be checked exactly when gutEquivalent is empty.
StringDesign published(std::optional<long double> gutEquivalent, long double density,
                       std::optional<long double> unitWeight)
{
    StringDesign d;
    d.kind = StringKind::Published;
    d.gutEquivalent = gutEquivalent;
    d.referenceDensity = density;
    d.unitWeight = unitWeight;
    return d;
}

// Nylon 0.60 with copper 0.20 close-wound.
StringDesign copperOnNylon()
{
    return wound(1, 0.60L, {wire("copper", 8960.0L, WireShape::Round, 0.20L)});
}

} // namespace

// QTest::addColumn and QFETCH need StringDesign registered as a metatype.
Q_DECLARE_METATYPE(StringDesign)

class TestStringDesign : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<StringDesignDialog> dialog;

    // Replaces any dialog opened earlier in the same test. The context defaults to course 9 on 60
    // cm.
    void open(const StringDesign &design, StringDesignContext context = courseNine())
    {
        dialog = std::make_unique<StringDesignDialog>(*host, design, std::move(context));
        dialog->show();
    }
    template <class T> T *find(const QString &name)
    {
        T *w = dialog->findChild<T *>(name);
        if (!w)
            qFatal("no %s", qPrintable(name));
        return w;
    }
    QLineEdit *field(const char *name) { return find<QLineEdit>(QLatin1String(name)); }
    QComboBox *choice(const char *name) { return find<QComboBox>(QLatin1String(name)); }
    QString figures() { return find<QLabel>(QStringLiteral("designFigures"))->text(); }
    // Chooses item \a index of \a box as a user does.
    static void choose(QComboBox *box, int index)
    {
        box->setCurrentIndex(index);
        // setCurrentIndex does not send activated, the signal of a user's choice, so it is sent by
        // hand.
        emit box->activated(index);
    }
    static void retype(QLineEdit *edit, const QString &text)
    {
        // The typed keys replace the selection. An empty text becomes a Delete on it, since
        // keyClicks with no text would leave the old text in place. Typing also sends textEdited,
        // which setText does not.
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }
    void ok() { find<QPushButton>(QStringLiteral("OkButton"))->click(); }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { host = std::make_unique<FakeHost>(); }
    void cleanup()
    {
        // The dialog goes first. Then any box the test left untaken, or any problem the fake
        // recorded, fails the test.
        dialog.reset();
        const QStringList boxes = host->fake.takeBoxTexts();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QStringLiteral("; "))));
        QVERIFY2(host->fake.problems.isEmpty(),
                 qPrintable(host->fake.problems.join(QStringLiteral("; "))));
    }

    void titleAndName();
    void roundTrip_data();
    void roundTrip();
    void onlyTheChosenKindShows_data();
    void onlyTheChosenKindShows();
    void liveFigures_data();
    void liveFigures();
    void unitWeightInPoundsPerInch();
    void localeDecimals();
    void solveWire();
    void solveWithoutStockedWire();
    void solveKeepsTheShapeAndPitch_data();
    void solveKeepsTheShapeAndPitch();
    void solveRefusals_data();
    void solveRefusals();
    void plainStringWound();
    void refusals_data();
    void refusals();
    void plainWithoutDiameter();
    void cancelChangesNothing();
    void returnAccepts();
    void helpOnBassStrings();
    void steadyWhenTheShapeChanges();
};

void TestStringDesign::titleAndName()
{
    open(StringDesign{});
    QCOMPARE(dialog->objectName(), QStringLiteral("StringDesign"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("String design: Course 9, G"));
    QStringList kinds;
    for (int i = 0; i < choice("kindChoice")->count(); ++i)
        kinds << choice("kindChoice")->itemText(i);
    // roundTrip and onlyTheChosenKindShows use these positions, 0 to 3, as kind indices.
    QCOMPARE(kinds, (QStringList{"plain", "wound", "weighed", "published"}));
    // One more than the materials: the last entry, at index kMaterials, is multifilament.
    QCOMPARE(choice("coreMaterial")->count(), kMaterials + 1);
    QCOMPARE(choice("coreMaterial")->itemText(kMaterials), QStringLiteral("multifilament"));
    QCOMPARE(choice("wireMetal")->itemText(0), QStringLiteral("copper"));
    // The second layer's list starts with "none" so that layer can be left off; the first layer's
    // list has no such entry.
    QCOMPARE(choice("wire2Metal")->itemText(0), QStringLiteral("none"));
    QCOMPARE(choice("wire2Metal")->itemText(1), QStringLiteral("copper"));
}

// Every field of every kind, each with a value of its own, shown as typed and
// taken back whole.
void TestStringDesign::roundTrip_data()
{
    QTest::addColumn<StringDesign>("design");
    // A name that is a combo box is compared with its current text, and any other name with a line
    // edit's text. Nothing after '=' means a blank field.
    QTest::addColumn<QStringList>("shown"); // "objectName=text"

    QTest::newRow("plain") << StringDesign{} << QStringList{"kindChoice=plain"};
    QTest::newRow("two layers, open pitch")
        << wound(3, 0.62L,
                 {wire("copper", 8960.0L, WireShape::Round, 0.18L, 0.35L),
                  wire("silver", 10490.0L, WireShape::Flat, 0.05L)})
        << QStringList{
               "kindChoice=wound", "coreMaterial=Nylgut", "coreDiameter=0.62", "wireMetal=copper",
               "wireShape=round",  "wireDiameter=0.18",   "windingPitch=0.35", "wire2Metal=silver",
               "wire2Shape=flat",  "wire2Diameter=0.05",  "coreDtex="};
    // A core of -1 shows as "multifilament" with its dtex. Sizes such as 0.1875 must be shown with
    // all their decimals.
    StringDesign silk = wound(-1, 0.75L, {wire("tungsten", 19250.0L, WireShape::Round, 0.1875L)});
    silk.coreDtex = 2750.0L;
    QTest::newRow("multifilament core") << silk << QStringList{"coreMaterial=multifilament",
                                                               "coreDtex=2750",
                                                               "coreDiameter=0.75",
                                                               "wireMetal=tungsten",
                                                               "wireDiameter=0.1875",
                                                               "windingPitch=",
                                                               "wire2Metal=none"};
    QTest::newRow("flat first layer")
        << wound(2, 0.7L, {wire("aluminium", 2700.0L, WireShape::Flat, 0.08L)})
        << QStringList{"coreMaterial=PVF", "wireMetal=aluminium", "wireShape=flat"};
    // bronze is not in the metal list, yet it is shown and taken back as given, with its own
    // density.
    QTest::newRow("a metal the table lacks")
        << wound(1, 0.6L, {wire("bronze", 8800.0L, WireShape::Round, 0.2L)})
        << QStringList{"wireMetal=bronze"};
    QTest::newRow("weighed, measured")
        << weighed(3.125L, 118.5L, 1.375L)
        << QStringList{"kindChoice=weighed", "pieceMass=3.125", "pieceLength=118.5",
                       "measuredDiameter=1.375"};
    QTest::newRow("weighed, not measured")
        << weighed(2.9L, 121.0L) << QStringList{"measuredDiameter=", "weighedMaterial=not named"};
    // A named material 0 shows in weighedMaterial; the unnamed row above shows "not named".
    StringDesign loadedGut = weighed(2.9L, 121.0L, 1.25L);
    loadedGut.material = 0;
    QTest::newRow("weighed, its material named")
        << loadedGut << QStringList{"weighedMaterial=Gut / gut equiv"};
    QTest::newRow("published gut-equivalent")
        << published(1.45L, 1.3125L, std::nullopt)
        << QStringList{"kindChoice=published", "gutEquivalent=1.45", "referenceDensity=1.3125",
                       "unitWeight="};
    // With no gutEquivalent, referenceDensity shows gut's 1.36 while the design holds 0. The taken
    // design must still equal the given one.
    QTest::newRow("published unit weight")
        << published(std::nullopt, 0.0L, 2.75L)
        << QStringList{"unitWeight=2.75", "unitWeightUnit=g/m",
                       "gutEquivalent=", "referenceDensity=1.36"};
    StringDesign ofNylon = published(std::nullopt, 0.0L, 2.75L);
    ofNylon.material = 1;
    QTest::newRow("published, its material named")
        << ofNylon << QStringList{"publishedMaterial=Nylon", "weighedMaterial=Nylon"};
}

void TestStringDesign::roundTrip()
{
    QFETCH(StringDesign, design);
    QFETCH(QStringList, shown);
    open(design);
    for (const QString &pair : shown) {
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        const QString text = pair.section(QLatin1Char('='), 1);
        if (auto *box = dialog->findChild<QComboBox *>(name))
            QCOMPARE(box->currentText(), text);
        else
            QCOMPARE(field(qPrintable(name))->text(), text);
    }
    // Only the published kind has the radio pair, so the check is skipped for the other kinds.
    if (design.kind == StringKind::Published)
        QCOMPARE(find<QRadioButton>(QStringLiteral("byUnitWeight"))->isChecked(),
                 !design.gutEquivalent);
    // OK with nothing changed must give back the same design: taken, Accepted and equal.
    ok();
    QVERIFY(dialog->taken());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->design(), design);
}

void TestStringDesign::onlyTheChosenKindShows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("field"); // one of the kind's fields, "" for plain
    QTest::newRow("plain") << 0 << "plainGroup"
                           << "";
    QTest::newRow("wound") << 1 << "woundGroup"
                           << "coreDiameter";
    QTest::newRow("weighed") << 2 << "weighedGroup"
                             << "pieceMass";
    QTest::newRow("published") << 3 << "publishedGroup"
                               << "gutEquivalent";
}

void TestStringDesign::onlyTheChosenKindShows()
{
    QFETCH(int, kind);
    QFETCH(QString, group);
    QFETCH(QString, field);
    open(weighed(3.0L, 120.0L));
    auto *kinds = choice("kindChoice");
    kinds->setFocus();
    // Chosen with the keys, from "weighed".
    const int steps = kind - 2;
    // weighed is index 2, so steps is kind - 2: plain takes two Up presses, wound one, published
    // one Down, and weighed none.
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(kinds, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(kinds->currentIndex(), kind);
    const QStringList groups = {"plainGroup", "woundGroup", "weighedGroup", "publishedGroup"};
    for (const QString &g : groups)
        QCOMPARE(find<QGroupBox>(g)->isVisible(), g == group);
    // targetTension belongs to the wound kind as well as coreDiameter; every other field listed
    // must be hidden.
    for (const char *f : {"coreDiameter", "pieceMass", "gutEquivalent", "targetTension"}) {
        const bool own =
            QLatin1String(f) == field || (kind == 1 && qstrcmp(f, "targetTension") == 0);
        QCOMPARE(this->field(f)->isVisible(), own);
    }
    // SolveWire shows only with the wound kind.
    QCOMPARE(find<QPushButton>(QStringLiteral("SolveWire"))->isVisible(), kind == 1);
}

// The cases worked by hand in tst_bass, as the label shows them.
void TestStringDesign::liveFigures_data()
{
    QTest::addColumn<StringDesign>("design");
    QTest::addColumn<int>("lengthCm");
    QTest::addColumn<QStringList>("lines");

    // 3.86512 g/m, 72.7547 N on 70 cm, gut-equivalent 1.90225 mm; the core
    // carries 72.7547 N on 0.2827 mm²: 257.32 MPa of nylon's 294.74 (300 MPa
    // at 1.14 g/cm³ as breaking index, at the settings' 1.12), 87.3 %.
    QTest::newRow("copper 0.20 on nylon 0.60, G on 70 cm")
        << copperOnNylon() << 70
        << QStringList{"3.865 g/m: 72.75 N at 98.00 Hz on 70 cm",
                       "Gut-equivalent 1.902 mm (at 1.36 g/cm³)", "Outer diameter 1.00 mm",
                       "Core at 87.3 % of its breaking stress: risky"};
    // 2.5 g/m, 34.5736 N on 60 cm, gut-equivalent 1.52987 mm.
    QTest::newRow("3 g over 120 cm, G on 60 cm")
        << weighed(3.0L, 120.0L) << 60
        << QStringList{"2.500 g/m: 34.57 N at 98.00 Hz on 60 cm",
                       "Gut-equivalent 1.530 mm (at 1.36 g/cm³)"};
    // Measuring only adds the outer diameter line; the weight and tension stay those of 3 g over
    // 120 cm.
    QTest::newRow("measured") << weighed(3.0L, 120.0L, 1.42L) << 60
                              << QStringList{"2.500 g/m: 34.57 N at 98.00 Hz on 60 cm",
                                             "Gut-equivalent 1.530 mm (at 1.36 g/cm³)",
                                             "Outer diameter 1.42 mm"};
    // 1300 x π x 0.0014² / 4 = 2.00119 g/m.
    QTest::newRow("gut-equivalent 1.40 at 1.30")
        << published(1.40L, 1.30L, std::nullopt) << 60
        << QStringList{"2.001 g/m: 27.68 N at 98.00 Hz on 60 cm",
                       "Gut-equivalent 1.369 mm (at 1.36 g/cm³)"};
    // The list's own gut string for 28 N typed there: 28.54 N.
    QTest::newRow("plain") << StringDesign{} << 60
                           << QStringList{"2.064 g/m: 28.54 N at 98.00 Hz on 60 cm",
                                          "Gut-equivalent 1.390 mm (at 1.36 g/cm³)",
                                          "Outer diameter 1.39 mm"};
    // 3000 dtex is 0.3 g/m, about 0.017 g/m less than the 0.317 g/m of a 0.60 mm nylon core at
    // 1.12. That is the drop from 3.865 to 3.848 g/m.
    QTest::newRow("multifilament core: no breaking stress")
        <<
        [] {
            StringDesign d = copperOnNylon();
            d.coreMaterial = -1;
            d.coreDtex = 3000.0L;
            return d;
        }()
        << 70
        << QStringList{"3.848 g/m: 72.44 N at 98.00 Hz on 70 cm",
                       "Gut-equivalent 1.898 mm (at 1.36 g/cm³)", "Outer diameter 1.00 mm",
                       "Core: its breaking stress is not known"};
    // A wound string always has its first layer's metal: the wire is missing.
    QTest::newRow("no wire") << wound(1, 0.60L, {}) << 70
                             << QStringList{"Wire (mm): enter a number above 0."};
}

void TestStringDesign::liveFigures()
{
    QFETCH(StringDesign, design);
    QFETCH(int, lengthCm);
    QFETCH(QStringList, lines);
    open(design, courseNine(lengthCm));
    // The label's lines must match in number and in order.
    QCOMPARE(figures().split(QLatin1Char('\n')), lines);
}

// Typed in lb/in, kept in g/m: 0.00014 lb/in is 2.50012 g/m.
void TestStringDesign::unitWeightInPoundsPerInch()
{
    // Starts from a gut-equivalent, so the switch to unit weight is part of what is tested.
    open(published(1.4L, 1.3L, std::nullopt));
    find<QRadioButton>(QStringLiteral("byUnitWeight"))->click();
    // Choosing byUnitWeight disables the gut-equivalent field.
    QVERIFY(!field("gutEquivalent")->isEnabled());
    // Index 1 is lb/in.
    choose(choice("unitWeightUnit"), 1);
    retype(field("unitWeight"), QStringLiteral("0.00014"));
    // 34.58 rather than the 34.57 of exactly 2.5 g/m: 4 x 0.6² x 98² x 0.00250012 = 34.575 N.
    QVERIFY(figures().startsWith(QStringLiteral("2.500 g/m: 34.58 N")));
    ok();
    QVERIFY(dialog->taken());
    const StringDesign d = dialog->design();
    QCOMPARE(d.kind, StringKind::Published);
    QVERIFY(!d.gutEquivalent);
    QVERIFY(d.unitWeight);
    // The value is kept in g/m, not in the lb/in typed.
    QVERIFY(std::fabs(*d.unitWeight - 2.5001154L) < 1e-6L);
}

// Numbers in the locale's decimals, or with ".".
void TestStringDesign::localeDecimals()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    open(weighed(3.0L, 120.0L));
    // German decimals, while the next field uses "." in the same locale, so both must be accepted.
    retype(field("pieceMass"), QStringLiteral("3,5"));
    retype(field("pieceLength"), QStringLiteral("140.0"));
    const QString shown = figures();
    ok();
    // Reset before the comparisons, since a failing QCOMPARE returns at once and would leave
    // German decimals for the later tests.
    QLocale::setDefault(QLocale::c());
    // 3.5 g over 140 cm is again 2.5 g/m, so the line is the weighed row of liveFigures written
    // with German decimals.
    QCOMPARE(shown.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("2,500 g/m: 34,57 N at 98,00 Hz on 60 cm"));
    QVERIFY(dialog->taken());
    QCOMPARE(dialog->design(), weighed(3.5L, 140.0L));
}

// G on 60 cm at 28.5423 N (28 N typed in the list) on a 0.40 mm nylon core
// with copper: the exact wire is 0.155871 mm; the thinner stocked 0.15
// gives 27.2648 N, gut-equivalent
// 1.35858 mm, and loads the core with 216.97 MPa, 73.6 % of nylon's 294.74.
void TestStringDesign::solveWire()
{
    StringDesignContext c = courseNine();
    // NextThinner takes the stocked wire below the exact 0.155871 mm, which is 0.15.
    c.snap = Snap::NextThinner;
    // The design starts flat, at a pitch, with a second layer, so the steps below have to turn it
    // into the hand case.
    open(wound(1, 0.40L,
               {wire("copper", 8960.0L, WireShape::Flat, 0.1L, 0.5L),
                wire("silver", 10490.0L, WireShape::Round, 0.05L)}),
         c);
    // The field starts at the context's target, 28.5423 N shown to two places.
    QCOMPARE(field("targetTension")->text(), QStringLiteral("28.54"));
    // Round and close-wound, as chosen: the hand case.
    choose(choice("wireShape"), 0);
    retype(field("windingPitch"), QString());
    find<QPushButton>(QStringLiteral("SolveWire"))->click();
    QCOMPARE(field("wireDiameter")->text(), QStringLiteral("0.15"));
    QCOMPARE(choice("wireShape")->currentText(), QStringLiteral("round"));
    QCOMPARE(field("windingPitch")->text(), QString());
    // The second layer is gone once solved.
    QCOMPARE(choice("wire2Metal")->currentText(), QStringLiteral("none"));
    QCOMPARE(figures().split(QLatin1Char('\n')),
             (QStringList{"For 28.54 N: exact wire 0.155871 mm; stocked 0.15 mm. The second "
                          "layer was taken off: the wire is solved for one.",
                          "1.972 g/m: 27.26 N at 98.00 Hz on 60 cm",
                          "Gut-equivalent 1.359 mm (at 1.36 g/cm³)", "Outer diameter 0.70 mm",
                          "Core at 73.6 % of its breaking stress: safe"}));
    // The note stands while the fields hold the solved wire.
    retype(field("wireDiameter"), QStringLiteral("0.16"));
    QVERIFY(figures().startsWith(QStringLiteral("2.130 g/m: 29.45 N")));
    // Back at the solved 0.15, the note returns.
    retype(field("wireDiameter"), QStringLiteral("0.15"));
    QVERIFY(figures().startsWith(QStringLiteral("For 28.54 N")));
    retype(field("wireDiameter"), QStringLiteral("0.16"));
    // OK takes the typed 0.16 as one round, close-wound layer.
    ok();
    QCOMPARE(dialog->design(), wound(1, 0.40L, {wire("copper", 8960.0L, WireShape::Round, 0.16L)}));
}

// A catalogue without a wire as thick as the exact one: the field holds the
// exact diameter, and the note says so.
void TestStringDesign::solveWithoutStockedWire()
{
    StringDesignContext c = courseNine();
    // NextThicker on a catalogue that tops out at 0.15 finds nothing at or above 0.155871.
    c.snap = Snap::NextThicker;
    c.wireCatalogue = catalogueFromList(QStringLiteral("0.10 0.12 0.15"));
    open(wound(1, 0.40L, {wire("copper", 8960.0L, WireShape::Round, 0.1L)}), c);
    find<QPushButton>(QStringLiteral("SolveWire"))->click();
    QCOMPARE(field("wireDiameter")->text(), QStringLiteral("0.155871"));
    QCOMPARE(figures().section(QLatin1Char('\n'), 0, 0),
             QStringLiteral(
                 "For 28.54 N: exact wire 0.155871 mm: the wire catalogue has none that way, so "
                 "the wire is the exact diameter."));
    // The exact wire gives the target tension itself.
    QVERIFY(figures().contains(QStringLiteral(": 28.54 N at")));
}

void TestStringDesign::solveKeepsTheShapeAndPitch_data()
{
    QTest::addColumn<int>("shape"); // 0 round, 1 flat
    QTest::addColumn<QString>("pitch");
    QTest::addColumn<QString>("said");
    QTest::newRow("flat") << 1 << ""
                          << "exact flat wire";
    QTest::newRow("round at a pitch of 0.30 mm") << 0 << "0.3"
                                                 << "exact wire at a pitch of 0.30 mm";
}

// The wire is solved for the shape and pitch chosen, which stay: the exact
// wire of that kind gives the target tension.
void TestStringDesign::solveKeepsTheShapeAndPitch()
{
    QFETCH(int, shape);
    QFETCH(QString, pitch);
    QFETCH(QString, said);
    open(wound(1, 0.40L, {wire("copper", 8960.0L, WireShape::Round, 0.1L)}));
    choose(choice("wireShape"), shape);
    if (!pitch.isEmpty())
        retype(field("windingPitch"), pitch);
    find<QPushButton>(QStringLiteral("SolveWire"))->click();
    // A box here means the solve was refused; the figures are printed to show why.
    QVERIFY2(host->fake.takeBoxTexts().isEmpty(), qPrintable(figures()));
    QCOMPARE(choice("wireShape")->currentIndex(), shape);
    QCOMPARE(field("windingPitch")->text(), pitch);
    const QString note = figures().section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(note.startsWith(QStringLiteral("For 28.54 N: ") + said), qPrintable(note));
    // The exact diameter is read back out of the note: digits, a point, digits, then " mm"
    // followed by ';' or ':'.
    const QRegularExpressionMatch exactText =
        QRegularExpression(QStringLiteral(" ([0-9]+\\.[0-9]+) mm[;:]")).match(note);
    QVERIFY2(exactText.hasMatch(), qPrintable(note));
    const long double exact = exactText.captured(1).toDouble();
    // 1120 kg/m³ is nylon's 1.12 g/cm³. The layer's linear density uses the formula for the chosen
    // shape and pitch.
    const long double core = solidLinearDensity(0.40L, 1120.0L);
    const long double layer = shape == 1
                                  ? flatWireLinearDensity(exact, 8960.0L, 0.40L)
                                  : roundWireLinearDensity(exact, 8960.0L, 0.40L, pitch.toDouble());
    // Within 5 mN, the exact wire of that shape and pitch must pull the target tension.
    QCOMPARE_NEAR(siTension(core + layer, 60.0L, frequencyOfG()), kListed28N, 5e-3L);
}

void TestStringDesign::solveRefusals_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // A 0.40 mm nylon core alone on G at 60 cm pulls with 1.91 N.
    QTest::newRow("core heavier than the target") << "targetTension"
                                                  << "1"
                                                  << "The core alone gives more than this tension.";
    // An empty target gets the field's own message rather than the solver's.
    QTest::newRow("no target") << "targetTension"
                               << ""
                               << "Target tension (N): enter a number above 0.";
    QTest::newRow("core no number") << "coreDiameter"
                                    << "0.4x"
                                    << "Core diameter (mm): enter a number above 0.";
}

void TestStringDesign::solveRefusals()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    open(wound(1, 0.40L, {wire("copper", 8960.0L, WireShape::Round, 0.1L)}));
    retype(this->field(qPrintable(field)), text);
    find<QPushButton>(QStringLiteral("SolveWire"))->click();
    QCOMPARE(host->fake.takeBoxTexts(), QStringList{message});
    // A refused solve leaves the wire as it was.
    QCOMPARE(this->field("wireDiameter")->text(), QStringLiteral("0.1")); // nothing solved
    QVERIFY(dialog->isVisible());
}

// The reverse design: a plain string wound. Switched to wound, the dialog
// starts from a nylon core of 40 % of the plain diameter and copper; the
// exact wire for the present tension makes the wound string as heavy as the
// plain one.
void TestStringDesign::plainStringWound()
{
    open(StringDesign{});
    auto *kinds = choice("kindChoice");
    kinds->setFocus();
    QTest::keyClick(kinds, Qt::Key_Down);
    QCOMPARE(kinds->currentText(), QStringLiteral("wound"));
    QCOMPARE(choice("coreMaterial")->currentText(), QStringLiteral("Nylon"));
    // 40 % of the plain 1.39004 mm is 0.556 mm, shown to two places as 0.56.
    QCOMPARE(field("coreDiameter")->text(), QStringLiteral("0.56"));
    QCOMPARE(choice("wireMetal")->currentText(), QStringLiteral("copper"));
    QCOMPARE(field("targetTension")->text(), QStringLiteral("28.54"));
    // The new winding starts without a wire diameter, so the figures show the missing-wire message
    // until the wire is solved.
    QCOMPARE(figures(), QStringLiteral("Wire (mm): enter a number above 0."));
    find<QPushButton>(QStringLiteral("SolveWire"))->click();
    const long double core = solidLinearDensity(0.56L, 1120.0L);
    // Worked out again with the library, using Snap::Nearest, with courseNine leaving the
    // context's snap at its default.
    const WireDesign w = designWire(core, 0.56L, 8960.0L, kListed28N, 60.0L, frequencyOfG(),
                                    defaultWireCatalogue(), Snap::Nearest);
    const long double plain = solidLinearDensity(gutFor28N(), 1360.0L);
    // Core plus exact wire matches the plain gut string's linear density to within 1e-12.
    QVERIFY(std::fabs(core + roundWireLinearDensity(w.exactMm, 8960.0L, 0.56L) - plain) < 1e-12L);
    QVERIFY2(figures().startsWith(
                 QStringLiteral("For 28.54 N: exact wire %1 mm; stocked %2 mm.")
                     .arg(RealToText(w.exactMm, 6).trimmed(), RealToText(*w.wireMm, 2).trimmed())),
             qPrintable(figures()));
    ok();
    QCOMPARE(dialog->design().kind, StringKind::Wound);
    // Solved from plain, the design has one layer.
    QCOMPARE(dialog->design().layers.size(), std::size_t{1});
}

void TestStringDesign::refusals_data()
{
    QTest::addColumn<StringDesign>("design");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("core no number") << copperOnNylon() << "coreDiameter"
                                    << "six"
                                    << "Core diameter (mm): enter a number above 0.";
    QTest::newRow("no wire") << copperOnNylon() << "wireDiameter"
                             << ""
                             << "Wire (mm): enter a number above 0.";
    QTest::newRow("pitch below the wire") << copperOnNylon() << "windingPitch"
                                          << "0.1"
                                          << "Winding pitch (mm): enter at least the wire's width.";
    StringDesign two = copperOnNylon();
    two.layers.push_back(wire("silver", 10490.0L, WireShape::Round, 0.05L));
    // 0 is refused, as it is not above 0.
    QTest::newRow("second wire of 0") << two << "wire2Diameter"
                                      << "0"
                                      << "Second wire (mm): enter a number above 0.";
    QTest::newRow("negative mass") << weighed(3.0L, 120.0L) << "pieceMass"
                                   << "-3"
                                   << "Piece mass (g): enter a number above 0.";
    QTest::newRow("measured 0") << weighed(3.0L, 120.0L) << "measuredDiameter"
                                << "0"
                                << "Outer diameter (mm): enter a number above 0.";
    // A gut-equivalent without its reference density gives no weight.
    QTest::newRow("gut-equivalent without its density")
        << published(1.4L, 1.3L, std::nullopt) << "referenceDensity"
        << ""
        << "Reference density (g/cm³): a gut-equivalent needs its reference density.";
    // "2.5 g" carries a unit, so it is no number.
    QTest::newRow("unit weight no number") << published(std::nullopt, 0.0L, 2.5L) << "unitWeight"
                                           << "2.5 g"
                                           << "Unit weight (g/m): enter a number above 0.";
    // What no string can be: refused with the range, before the figures
    // that follow from it overflow or the file cannot keep it.
    QTest::newRow("core of 1e30 mm")
        << copperOnNylon() << "coreDiameter"
        << "1e30"
        << "Core diameter (mm): enter a number above 0 and at most 10.";
    QTest::newRow("wire of 1e308 mm") << copperOnNylon() << "wireDiameter"
                                      << "1e308"
                                      << "Wire (mm): enter a number above 0 and at most 5.";
    // 1e400 is beyond a double's range, yet it gets the same message as 1e308.
    QTest::newRow("wire beyond a double") << copperOnNylon() << "wireDiameter"
                                          << "1e400"
                                          << "Wire (mm): enter a number above 0 and at most 5.";
    QTest::newRow("mass of 1e400 g") << weighed(3.0L, 120.0L) << "pieceMass"
                                     << "1e400"
                                     << "Piece mass (g): enter a number above 0 and at most 1000.";
    QTest::newRow("unit weight of 1e40") << published(std::nullopt, 0.0L, 2.5L) << "unitWeight"
                                         << "1e40"
                                         << "Unit weight (g/m): enter a number above 0 and at most "
                                            "1000.";
}

void TestStringDesign::refusals()
{
    QFETCH(StringDesign, design);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    open(design);
    QLineEdit *edit = this->field(qPrintable(field));
    retype(edit, text);
    QCOMPARE(figures(), message); // shown live already
    // Focus moves to OK first, so the last check proves the refusal hands focus back to the field.
    find<QPushButton>(QStringLiteral("OkButton"))->setFocus();
    ok();
    QCOMPARE(host->fake.takeBoxTexts(), QStringList{message});
    QVERIFY(dialog->isVisible());
    // 0 is neither Accepted nor Rejected: the dialog is still open.
    QCOMPARE(dialog->result(), 0);
    QVERIFY(!dialog->taken());
    // A refused OK leaves the design as given.
    QCOMPARE(dialog->design(), design);
    QCOMPARE(dialog->focusWidget(), edit);
}

// A plain string needs nothing of the dialog, even one the list cannot
// compute yet.
void TestStringDesign::plainWithoutDiameter()
{
    StringDesignContext c = courseNine();
    // A plainDiameter of 0 means the list gives this string no diameter.
    c.plainDiameter = 0.0L;
    StringDesign before = weighed(3.0L, 120.0L);
    open(before, c);
    choose(choice("kindChoice"), 0);
    // Switching from weighed to plain shows a note, not a refusal.
    QCOMPARE(figures(), QStringLiteral("The list gives this string no diameter."));
    QCOMPARE(choice("coreMaterial")->currentText(), QStringLiteral("Nylon"));
    QCOMPARE(field("coreDiameter")->text(), QString()); // nothing to start a winding from
    ok();
    QVERIFY(dialog->taken());
    // Taken as the default StringDesign, which is plain.
    QCOMPARE(dialog->design(), StringDesign{});
}

void TestStringDesign::cancelChangesNothing()
{
    open(copperOnNylon());
    retype(field("coreDiameter"), QStringLiteral("0.7"));
    // Both the edit and the change of kind are dropped by Cancel.
    choose(choice("kindChoice"), 2);
    find<QPushButton>(QStringLiteral("CancelButton"))->click();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(!dialog->taken());
    QCOMPARE(dialog->design(), copperOnNylon());
}

void TestStringDesign::returnAccepts()
{
    open(copperOnNylon());
    QLineEdit *core = field("coreDiameter");
    core->setFocus();
    retype(core, QStringLiteral("0.58"));
    // Return in the field accepts the dialog with the retyped core.
    QTest::keyClick(core, Qt::Key_Return);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(dialog->taken());
    StringDesign expected = copperOnNylon();
    expected.coreDiameter = 0.58L;
    QCOMPARE(dialog->design(), expected);
}

// F1 in the dialog opens the help at its section, the dialog staying open.
void TestStringDesign::helpOnBassStrings()
{
    open(copperOnNylon());
    QLineEdit *core = field("coreDiameter");
    core->setFocus();
    QTest::keyClick(core, Qt::Key_F1);
    // One request for the bass section, and the dialog stays open.
    QCOMPARE(host->fake.helpRequests, QStringList{"#bass"});
    QVERIFY(dialog->isVisible());
}

// Turning the first wire flat and back leaves the dialog as large as it
// was, however many lines its figures take.
void TestStringDesign::steadyWhenTheShapeChanges()
{
    open(copperOnNylon());
    // Waits until the window is shown, so the size compared is the laid-out one.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // The solved wire's note stands while the fields hold it: a line of
    // figures comes and goes with the shape.
    find<QPushButton>(QStringLiteral("SolveWire"))->click();
    QVERIFY(find<QLabel>(QStringLiteral("designFigures"))->text().startsWith("For "));
    const QSize before = dialog->size();
    auto *shape = choice("wireShape");
    // Flat and back, twice. The note line leaves whenever the shape differs from the solved wire's
    // and returns with it, yet neither the size nor the hint's height may change.
    for (int index : {1, 0, 1, 0}) {
        shape->setCurrentIndex(index);
        // Lets pending layout and resize events run before the size is read.
        QCoreApplication::processEvents();
        QCOMPARE(dialog->size(), before);
        QCOMPARE(dialog->sizeHint().height(), before.height());
    }
}

QTEST_MAIN(TestStringDesign)
#include "tst_stringdesign.moc"
