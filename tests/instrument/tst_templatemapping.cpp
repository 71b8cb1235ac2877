// The instrument started from a template and written back as one: materials
// by name, lengths in whole centimetres, diapasons, and what is refused.
#include "instrument/templatemapping.h"
#include "physics/errors.h"
#include "physics/pitch.h"
#include "settings/settingslist.h"
#include "support/courses.h"

#include <QDir>
#include <QTest>

using List = Instrument::List;

namespace {

const QString kShipped = QStringLiteral(MIRRAVO_TEMPLATE_DIR);

InstrumentTemplate shipped(const QString &fileName)
{
    return readTemplateFile(kShipped + QLatin1Char('/') + fileName);
}

// An instrument on its own settings, created as the window creates it.
struct Bench
{
    SettingsList settings = SettingsList::defaults();
    Instrument instrument{settings};
    Bench() { instrument.create(); }

    // Courses 1 to \a count with a note, material 0, and the lengths given.
    void fill(int count)
    {
        for (int n = 1; n <= count; ++n) {
            instrument.choose(List::Note, n, note("c'") + 2 * n);
            instrument.choose(List::Material, n, 0);
        }
    }
    QString refusal(const FundamentalStrings &strings = stringsOf(2))
    {
        InstrumentTemplate t;
        try {
            putInstrumentIntoTemplate(instrument, strings, t);
        } catch (const FileError &e) {
            return QString::fromStdString(e.what());
        }
        return QString();
    }
    static FundamentalStrings stringsOf(int n)
    {
        FundamentalStrings s;
        s.fill(n);
        return s;
    }
};

QStringList names(const QString &joined)
{
    return joined.split(QLatin1Char('|'));
}

using Make = std::function<void(Bench &)>;

} // namespace

Q_DECLARE_METATYPE(Make)

class TestTemplateMapping : public QObject
{
    Q_OBJECT

private slots:
    void materials_data();
    void materials();
    void materialsBack_data();
    void materialsBack();
    void lengths_data();
    void lengths();
    void startsFromVenere();
    void startsFromATheorbo();
    void shippedTemplatesComeBack_data();
    void shippedTemplatesComeBack();
    void refusals_data();
    void refusals();
    void fileNames_data();
    void fileNames();
};

void TestTemplateMapping::materials_data()
{
    QTest::addColumn<QString>("listNames");
    QTest::addColumn<int>("templateMaterial");
    QTest::addColumn<int>("expected");
    const QString shippedNames = SettingsList::defaultLines().mid(6, 6).join(QLatin1Char('|'));
    QTest::newRow("gut as shipped") << shippedNames << 0 << 0;
    QTest::newRow("nylon as shipped") << shippedNames << 1 << 1;
    QTest::newRow("PVF as shipped") << shippedNames << 2 << 2;
    QTest::newRow("Nylgut as shipped") << shippedNames << 3 << 3;
    // The name decides, wherever the material is.
    QTest::newRow("gut renamed elsewhere")
        << QStringLiteral("Silk|Nylon|PVF|Nylgut|gut, varnished|Wire") << 0 << 4;
    QTest::newRow("nylon is not Nylgut")
        << QStringLiteral("Gut|Nylgut|PVF|Nylon strings|x|y") << 1 << 3;
    // No name matches: the material of the same place.
    QTest::newRow("no name: same place") << QStringLiteral("Silk|Wire|a|b|c|d") << 2 << 2;
    QTest::newRow("no name, place unnamed") << QStringLiteral("Silk||a|b|c|d") << 1 << -1;
    QTest::newRow("no such template material") << shippedNames << 4 << -1;
}

void TestTemplateMapping::materials()
{
    QFETCH(QString, listNames);
    QFETCH(int, templateMaterial);
    QFETCH(int, expected);
    QCOMPARE(listMaterialFor(names(listNames), templateMaterial), expected);
}

void TestTemplateMapping::materialsBack_data()
{
    QTest::addColumn<QString>("listNames");
    QTest::addColumn<int>("listMaterial");
    QTest::addColumn<int>("expected");
    const QString shippedNames = SettingsList::defaultLines().mid(6, 6).join(QLatin1Char('|'));
    QTest::newRow("Gut / gut equiv") << shippedNames << 0 << 0;
    QTest::newRow("Nylgut") << shippedNames << 3 << 3;
    QTest::newRow("user material") << shippedNames << 4 << -1;
    QTest::newRow("named gut at place 5")
        << QStringLiteral("Silk|Nylon|PVF|Nylgut|x|Gut (roped)") << 5 << 0;
    QTest::newRow("renamed, place 1") << QStringLiteral("Gut|Polyamide|PVF|Nylgut|x|y") << 1 << 1;
    QTest::newRow("unnamed") << QStringLiteral("Gut||PVF|Nylgut|x|y") << 1 << -1;
    QTest::newRow("none chosen") << shippedNames << -1 << -1;
}

void TestTemplateMapping::materialsBack()
{
    QFETCH(QString, listNames);
    QFETCH(int, listMaterial);
    QFETCH(int, expected);
    QCOMPARE(templateMaterialFor(names(listNames), listMaterial), expected);
}

void TestTemplateMapping::lengths_data()
{
    QTest::addColumn<double>("mm");
    QTest::addColumn<bool>("diapason");
    QTest::addColumn<int>("expected");
    QTest::newRow("585.0 half up") << 585.0 << false << 59;
    QTest::newRow("584.9 down") << 584.9 << false << 58;
    QTest::newRow("749.3") << 749.3 << false << 75;
    QTest::newRow("990 at the top") << 990.0 << false << 99;
    QTest::newRow("1200 held to 100") << 1200.0 << false << 100;
    QTest::newRow("250 held to 30") << 250.0 << false << 30;
    QTest::newRow("diapasons 1710") << 1710.0 << true << 171;
    QTest::newRow("diapasons 600 held to 65") << 600.0 << true << 65;
    QTest::newRow("diapasons 9999.9 held to 200") << 9999.9 << true << 200;
}

void TestTemplateMapping::lengths()
{
    QFETCH(double, mm);
    QFETCH(bool, diapason);
    QFETCH(int, expected);
    const Instrument::Range range =
        diapason ? Instrument::kDiapasonLengthRange : Instrument::kStringLengthRange;
    // As the reader holds it: the decimal text read into a long double.
    const long double value = QString::number(mm, 'f', 1).toDouble();
    QCOMPARE(wholeCentimetres(value, range), expected);
}

// Venere 1592 over a theorbo in Override mode: seven courses, 59 cm, the
// set without a file, heard once.
void TestTemplateMapping::startsFromVenere()
{
    Bench b;
    b.fill(14);
    b.instrument.clickDiapason(7, true);
    b.instrument.changeDiapasonLength(170);
    b.instrument.choosePitchStandard(static_cast<int>(PitchStandards().indexOf("415")));
    b.instrument.switchTensionMode();
    b.instrument.setDescription(QStringLiteral("Theorbo"));
    int heard = 0;
    const Subscription s = b.instrument.listen([&] { ++heard; });

    b.instrument.startFromTemplate(shipped(QStringLiteral("venere-1592.json")));

    QCOMPARE(heard, 1);
    const char *const notes[] = {"g'", "d'", "a", "f", "c", "G", "F"};
    for (int n = 1; n <= 14; ++n) {
        const Instrument::Row &row = b.instrument.row(n);
        if (n <= 7) {
            QCOMPARE(row.note, note(notes[n - 1]));
            QCOMPARE(row.material, 0);
            QCOMPARE(row.octaveMaterial, n >= 6 ? 0 : -1);
            QVERIFY(!row.diameter.isEmpty());
        } else {
            QCOMPARE(row.note, -1);
            QCOMPARE(row.material, -1);
            QVERIFY(row.diameter.isEmpty());
        }
        QVERIFY(!row.diapason);
        QCOMPARE(b.instrument.courses()[n - 1].isDiap, 0);
    }
    QCOMPARE(b.instrument.stringLength(), 59);
    QCOMPARE(b.instrument.diapasonLength(), 170); // one nut group: kept
    QCOMPARE(b.instrument.pitchStandardText(), QStringLiteral("440"));
    QCOMPARE(b.instrument.courses()[0].strLen, 59);
    QCOMPARE(b.instrument.courses()[0].aHz, 440);
    QVERIFY(!b.instrument.isOverrideMode());
    QCOMPARE(b.instrument.description(), QStringLiteral("Venere 1592"));
    QCOMPARE(b.instrument.origin().name, QStringLiteral("Venere 1592"));
    QCOMPARE(b.instrument.origin().source,
             QStringLiteral("Martin Shepherd, Seven course lute after Venere - a case study "
                            "(luteshop.co.uk), https://luteshop.co.uk/venere/"));
    QVERIFY(b.instrument.setPath().isEmpty());

    b.instrument.clearAll();
    QCOMPARE(b.instrument.origin(), Instrument::Origin{});
}

// A theorbo: the courses of the second nut group are diapasons, the
// diapason length from it, a' 415.
void TestTemplateMapping::startsFromATheorbo()
{
    Bench b;
    b.instrument.startFromTemplate(shipped(QStringLiteral("buchenberg-1610.json")));
    for (int n = 1; n <= 14; ++n) {
        QCOMPARE(b.instrument.row(n).diapason, n >= 7);
        QCOMPARE(b.instrument.courses()[n - 1].isDiap, n >= 7 ? 1 : 0);
    }
    QCOMPARE(b.instrument.stringLength(), 99);
    QCOMPARE(b.instrument.diapasonLength(), 171);
    QCOMPARE(b.instrument.pitchStandardText(), QStringLiteral("415"));
    QVERIFY(!b.instrument.row(14).diameter.isEmpty());
}

void TestTemplateMapping::shippedTemplatesComeBack_data()
{
    QTest::addColumn<QString>("fileName");
    for (const QString &name :
         QDir(kShipped).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << name;
}

// Every shipped template taken and written back gives its courses, its
// groups in whole centimetres and its a'.
void TestTemplateMapping::shippedTemplatesComeBack()
{
    QFETCH(QString, fileName);
    const InstrumentTemplate t = shipped(fileName);
    Bench b;
    b.instrument.startFromTemplate(t);
    FundamentalStrings strings = Bench::stringsOf(1);
    for (std::size_t i = 0; i < t.courses.size(); ++i)
        strings[i] = t.courses[i].octave ? 1 : t.courses[i].strings;

    InstrumentTemplate back;
    putInstrumentIntoTemplate(b.instrument, strings, back);
    QCOMPARE(back.courses, t.courses);
    QCOMPARE(back.pitchStandard, t.pitchStandard);
    QVERIFY(t.nutGroups.size() <= 2); // the list has two lengths
    QCOMPARE(back.nutGroups.size(), t.nutGroups.size());
    for (std::size_t g = 0; g < t.nutGroups.size(); ++g) {
        const long double cm = std::round(t.nutGroups[g].lengthMm / 10.0L);
        QCOMPARE(static_cast<double>(back.nutGroups[g].lengthMm), static_cast<double>(cm * 10));
    }
}

void TestTemplateMapping::refusals_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no note") << Make([](Bench &) {})
                             << QStringLiteral("The list has no course with a note");
    QTest::newRow("a gap") << Make([](Bench &b) {
        b.fill(4);
        b.instrument.choose(List::Note, 2, -1);
    }) << QStringLiteral("Course 2 has no note");
    QTest::newRow("no material") << Make([](Bench &b) {
        b.fill(3);
        b.instrument.choose(List::Material, 3, -1);
    }) << QStringLiteral("Course 3: a template's material");
    QTest::newRow("user material") << Make([](Bench &b) {
        b.fill(3);
        b.instrument.choose(List::Material, 1, 4);
    }) << QStringLiteral("Course 1: a template's material");
    QTest::newRow("stopped below a diapason") << Make([](Bench &b) {
        b.fill(10);
        b.instrument.clickDiapason(9, true);
    }) << QStringLiteral("Course 10 is not a diapason");
    QTest::newRow("diapasons not longer") << Make([](Bench &b) {
        b.fill(8);
        b.instrument.clickDiapason(8, true);
        b.instrument.changeStringLength(90);
        b.instrument.changeDiapasonLength(90);
    }) << QStringLiteral("Diapason String Length:");
    QTest::newRow("a' 494") << Make([](Bench &b) {
        b.fill(6);
        b.instrument.choosePitchStandard(static_cast<int>(PitchStandards().indexOf("494")));
    }) << QStringLiteral("Pitch Standard: a template's a' is 392 to 466 Hz.");
    QTest::newRow("no a'") << Make([](Bench &b) {
        b.fill(6);
        // The table cannot be computed without one; the choice is taken.
        QVERIFY_THROWS_EXCEPTION(ConversionError, b.instrument.choosePitchStandard(-1));
    }) << QStringLiteral("Pitch Standard: choose");
}

void TestTemplateMapping::refusals()
{
    QFETCH(Make, make);
    QFETCH(QString, expected);
    Bench b;
    make(b);
    const QString message = b.refusal();
    QVERIFY2(message.startsWith(expected), qPrintable(message));
}

void TestTemplateMapping::fileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("shipped") << "Venere 1592"
                             << "venere-1592.json";
    QTest::newRow("punctuation") << "Hoffmann 1716, 13 courses (rider)"
                                 << "hoffmann-1716-13-courses-rider.json";
    QTest::newRow("slash and blanks") << "  Stradivari guitar 1680/88 "
                                      << "stradivari-guitar-1680-88.json";
    QTest::newRow("accents") << QString::fromUtf8("Théorbe à Paris") << "theorbe-a-paris.json";
    QTest::newRow("no letter") << QString::fromUtf8("♪ — ♪") << "template.json";
}

void TestTemplateMapping::fileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(templateFileName(name), expected);
}

QTEST_GUILESS_MAIN(TestTemplateMapping)
#include "tst_templatemapping.moc"
