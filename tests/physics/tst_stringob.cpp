// The string record: suggested tensions, frequencies and diameters.
#include "physics/errors.h"
#include "physics/numtext.h"
#include "physics/pitch.h"
#include "physics/stringob.h"
#include "settings/settingslist.h"
#include "support/failures.h"

#include <QTest>

#include <functional>

namespace {

SettingsList defaultSettings()
{
    return SettingsList::defaults();
}

// A g' string at a' = 440, 60 cm, 35 N on both strings, material 0.
stringOb gString()
{
    stringOb r;
    r.init();
    r.aHz = 440;
    r.pitchIdx = 12;
    r.strLen = 60;
    r.fundMat = 0;
    r.octMat = 0;
    r.fundTen = Real6(35.0L);
    r.octTen = Real6(35.0L);
    return r;
}

} // namespace

class TestStringOb : public QObject
{
    Q_OBJECT

private slots:
    void frequency_data();
    void frequency();
    void suggestedTension_data();
    void suggestedTension();
    void suggestedTensionExact();
    void diameter_data();
    void diameter();
    void diapasonUsesItsOwnLengthAndTensions();
    void densityReadAtEveryCall();
    void failures_data();
    void failures();
    void initAndCreation();
    void noteTables();
};

void TestStringOb::frequency_data()
{
    QTest::addColumn<int>("aHz");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");

    QTest::newRow("g'' at 440") << 440 << 0 << QStringLiteral("783.99");
    QTest::newRow("a' at 440") << 440 << 10 << QStringLiteral("440.00");
    QTest::newRow("a' at 392") << 392 << 10 << QStringLiteral("392.00");
    QTest::newRow("g' at 440") << 440 << 12 << QStringLiteral("392.00");
    QTest::newRow("C at 440") << 440 << 43 << QStringLiteral("65.41");
    QTest::newRow("C' at 440") << 440 << 55 << QStringLiteral("32.70");
    QTest::newRow("g' at 415") << 415 << 12 << QStringLiteral("369.72");
    QTest::newRow("g' at 466") << 466 << 12 << QStringLiteral("415.16");
    QTest::newRow("highest") << 494 << 0 << QStringLiteral("880.21");
    QTest::newRow("lowest") << 392 << 55 << QStringLiteral("29.14");
    QTest::newRow("no note") << 440 << -1 << QStringLiteral("830.61");
}

void TestStringOb::frequency()
{
    QFETCH(int, aHz);
    QFETCH(int, index);
    QFETCH(QString, shown);
    stringOb r;
    r.aHz = aHz;
    r.pitchIdx = index;
    QCOMPARE(RealToText(r.freq(), 2), shown.rightJustified(5));
    QCOMPARE(Real6(r.freq()).toLongDouble(), r.freq()); // already six-byte
}

void TestStringOb::suggestedTension_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("shown"); // types 1 to 4, adjust 0

    QTest::newRow("30") << 30 << QStringList{"25", "23", "20", "18"};
    QTest::newRow("50") << 50 << QStringList{"32", "29", "26", "24"};
    QTest::newRow("60") << 60 << QStringList{"35", "32", "28", "26"};
    QTest::newRow("100") << 100 << QStringList{"45", "41", "36", "33"};
    QTest::newRow("200") << 200 << QStringList{"63", "57", "50", "46"};
}

void TestStringOb::suggestedTension()
{
    QFETCH(int, length);
    QFETCH(QStringList, shown);
    stringOb r;
    r.strLen = length;
    for (int type = 1; type <= 4; ++type)
        QCOMPARE(RealToText(r.tension(type, 0), 0), shown[type - 1].rightJustified(5));
}

void TestStringOb::suggestedTensionExact()
{
    stringOb r;
    r.strLen = 60;
    QCOMPARE(RealToText(r.tension(1, 0), 3), QStringLiteral("35.195"));
    QCOMPARE(RealToText(r.tension(1, 15), 3), QStringLiteral("40.474"));
    QCOMPARE(RealToText(r.tension(1, -15), 3), QStringLiteral("29.916"));
    QCOMPARE(RealToText(r.tension(1, 3), 3), QStringLiteral("36.251"));
    for (int type = 1; type <= 4; ++type)
        QCOMPARE(r.tension(type, -100), 0.0L);
    r.strLen = 50;
    QCOMPARE(r.tension(1, 0), roundReal6(32.2L));
}

void TestStringOb::diameter_data()
{
    QTest::addColumn<int>("material");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("tension");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("octave");

    QTest::newRow("gut") << 0 << 12 << 35 << QStringLiteral(" 0.39") << QStringLiteral(" 0.19");
    QTest::newRow("nylon") << 1 << 12 << 35 << QStringLiteral(" 0.43") << QString();
    QTest::newRow("PVF") << 2 << 12 << 35 << QStringLiteral(" 0.34") << QString();
    QTest::newRow("Nylgut") << 3 << 12 << 35 << QStringLiteral(" 0.40") << QString();
    QTest::newRow("user 1") << 4 << 12 << 35 << QStringLiteral(" 0.39") << QString();
    QTest::newRow("C' in gut") << 0 << 55 << 35 << QStringLiteral(" 4.66") << QString();
    QTest::newRow("lowest tension") << 0 << 12 << 10 << QStringLiteral(" 0.21") << QString();
    QTest::newRow("highest tension") << 0 << 12 << 100 << QStringLiteral(" 0.66") << QString();
    QTest::newRow("zero tension") << 0 << 12 << 0 << QStringLiteral(" 0.00")
                                  << QStringLiteral(" 0.00");
}

void TestStringOb::diameter()
{
    QFETCH(int, material);
    QFETCH(int, index);
    QFETCH(int, tension);
    QFETCH(QString, shown);
    QFETCH(QString, octave);
    const SettingsList settings = defaultSettings();
    stringOb r = gString();
    r.fundMat = material;
    r.octMat = material;
    r.pitchIdx = index;
    r.fundTen = Real6(tension);
    r.octTen = Real6(tension);
    QCOMPARE(RealToText(r.Diam(settings), 2), shown);
    if (!octave.isEmpty())
        QCOMPARE(RealToText(r.Odiam(settings), 2), octave);
    // Same tension and material: the octave string is exactly half as thick.
    QCOMPARE(r.Odiam(settings), roundReal6(r.Diam(settings) / 2));
}

void TestStringOb::diapasonUsesItsOwnLengthAndTensions()
{
    const SettingsList settings = defaultSettings();
    stringOb r = gString();
    r.pitchIdx = 41; // "D", a seventh course at the suggested tensions
    r.fundTen = Real6(r.tension(3, 0));
    r.octTen = Real6(r.tension(4, 0));
    QCOMPARE(RealToText(r.Diam(settings), 2), QStringLiteral(" 1.86"));
    QCOMPARE(RealToText(r.Odiam(settings), 2), QStringLiteral(" 0.89"));
    r.isDiap = 1;
    r.diapLen = 100;
    r.diapFundTen = Real6(35.0L);
    r.diapOctTen = Real6(30.0L);
    QCOMPARE(RealToText(r.Diam(settings), 2), QStringLiteral(" 1.24"));
    QCOMPARE(RealToText(r.Odiam(settings), 2), QStringLiteral(" 0.58"));
    r.strLen = 0; // ignored for a diapason
    r.fundTen = Real6(-5.0L);
    QCOMPARE(RealToText(r.Diam(settings), 2), QStringLiteral(" 1.24"));
    r.isDiap = 2; // only 1 marks a diapason
    QVERIFY_THROWS_EXCEPTION(DivisionByZeroError, r.Diam(settings));
}

void TestStringOb::densityReadAtEveryCall()
{
    SettingsList settings = defaultSettings();
    const stringOb r = gString();
    const long double before = r.Diam(settings);
    settings.setLine(0, QStringLiteral(" 1.12 "));
    QCOMPARE(r.Density(settings), roundReal6(1.12L));
    QCOMPARE(RealToText(r.Diam(settings), 2), QStringLiteral(" 0.43"));
    QVERIFY(r.Diam(settings) != before);
}

void TestStringOb::failures_data()
{
    QTest::addColumn<std::function<void(stringOb &, SettingsList &)>>("setup");
    QTest::addColumn<bool>("octave");
    QTest::addColumn<Failure>("failure");
    using Setup = std::function<void(stringOb &, SettingsList &)>;

    QTest::newRow("density not a number")
        << Setup([](stringOb &, SettingsList &s) { s.setLine(0, QStringLiteral("abc")); }) << false
        << Failure::Conversion;
    QTest::newRow("density zero") << Setup([](stringOb &, SettingsList &s) {
        s.setLine(0, QStringLiteral("0"));
    }) << false << Failure::DivisionByZero;
    QTest::newRow("density negative")
        << Setup([](stringOb &, SettingsList &s) { s.setLine(0, QStringLiteral("-1.36")); }) << true
        << Failure::InvalidOperation;
    QTest::newRow("tension negative")
        << Setup([](stringOb &r, SettingsList &) { r.fundTen = Real6(-35.0L); }) << false
        << Failure::InvalidOperation;
    QTest::newRow("length zero") << Setup([](stringOb &r, SettingsList &) { r.strLen = 0; })
                                 << false << Failure::DivisionByZero;
    QTest::newRow("material beyond the list")
        << Setup([](stringOb &r, SettingsList &) { r.fundMat = 13; }) << false
        << Failure::ListIndex;
    QTest::newRow("no material") << Setup([](stringOb &r, SettingsList &) { r.octMat = -1; })
                                 << true << Failure::ListIndex;
    QTest::newRow("short settings list")
        << Setup([](stringOb &, SettingsList &s) { s.clear(); }) << false << Failure::ListIndex;
    QTest::newRow("pitch standard zero") << Setup([](stringOb &r, SettingsList &) { r.aHz = 0; })
                                         << false << Failure::DivisionByZero;
    QTest::newRow("pitch standard negative")
        << Setup([](stringOb &r, SettingsList &) { r.aHz = -440; }) << false
        << Failure::InvalidOperation;
    QTest::newRow("diameter too large") << Setup([](stringOb &r, SettingsList &) {
        r.pitchIdx = 1500;
        r.fundTen = Real6(1e6L);
    }) << false << Failure::Overflow;
}

void TestStringOb::failures()
{
    QFETCH(std::function<void(stringOb &, SettingsList &)>, setup);
    QFETCH(bool, octave);
    QFETCH(Failure, failure);
    SettingsList settings = defaultSettings();
    stringOb r = gString();
    setup(r, settings);
    expectFailure(failure, [&] { octave ? r.Odiam(settings) : r.Diam(settings); });
}

void TestStringOb::initAndCreation()
{
    stringOb r;
    QCOMPARE(r.pitchIdx, 0); // created zero, not empty
    QCOMPARE(r.fundMat, 0);
    r.strLen = 5;
    r.isDiap = 1;
    r.fundTen = Real6(3.0L);
    r.init();
    QCOMPARE(r.strLen, 0);
    QCOMPARE(r.pitchIdx, -1);
    QCOMPARE(r.fundMat, -1);
    QCOMPARE(r.octMat, -1);
    QCOMPARE(r.isDiap, std::uint8_t{0});
    QVERIFY(r.fundTen.isZero());

    // The suggested tension fails on lengths that have no logarithm.
    QVERIFY_THROWS_EXCEPTION(DivisionByZeroError, r.tension(1, 0));
    r.strLen = -5;
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, r.tension(1, 0));
}

void TestStringOb::noteTables()
{
    // The whole scale, written out: a typo in one name would otherwise only
    // show in a list nobody scrolls to.
    // clang-format off
    const QStringList names = {
        "g''", "f''+", "f''", "e''", "e''-", "d''", "c''+", "c''", // 0 to 7
        "b'", "b'-", "a'", "a'-", "g'", "f'+", "f'", "e'", "e'-", "d'", "c'+", "c'", // 8 to 19
        "b", "b-", "a", "a-", "g", "f+", "f", "e", "e-", "d", "c+", "c", // 20 to 31
        "B", "B-", "A", "A-", "G", "F+", "F", "E", "E-", "D", "C+", "C", // 32 to 43
        "B'", "B'-", "A'", "A'-", "G'", "F'+", "F'", "E'", "E'-", "D'", "C'+", "C'", // 44 to 55
    };
    // clang-format on
    QCOMPARE(names.size(), 56);
    QCOMPARE(kNoteCount, 56);
    QCOMPARE(NoteNames(), names);
    QCOMPARE(PitchStandards(), QStringList({"494", "466", "440", "415", "392"}));
}

QTEST_APPLESS_MAIN(TestStringOb)
#include "tst_stringob.moc"
