// The reverse calculation: diameter to frequency, and its refusals.
#include "physics/errors.h"
#include "physics/pitch.h"
#include "physics/reversepitch.h"
#include "physics/stringob.h"
#include "settings/settingslist.h"
#include "support/failures.h"

#include <QTest>

#include <cmath>

class TestReversePitch : public QObject
{
    Q_OBJECT

private slots:
    void nearestNote_data();
    void nearestNote();
    void forwardAndBack_data();
    void forwardAndBack();
    void failures_data();
    void failures();
};

void TestReversePitch::nearestNote_data()
{
    // a' = 440, 60 cm, 35 N, density 1.36 (gut).
    QTest::addColumn<double>("diameter");
    QTest::addColumn<int>("aHz");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<int>("index");
    QTest::newRow("0.5 mm: e'-") << 0.5 << 440 << 304.60 << 16;
    QTest::newRow("1 mm: e-") << 1.0 << 440 << 152.30 << 28;
    QTest::newRow("0.4 mm: just above the half, f'+") << 0.4 << 440 << 380.75 << 13;
    QTest::newRow("0.39 mm: g' again") << 0.39 << 440 << 390.52 << 12;
    QTest::newRow("0.15 mm: above the scale") << 0.15 << 440 << 1015.34 << -4;
    QTest::newRow("6 mm: below the scale") << 6.0 << 440 << 25.38 << 59;
    QTest::newRow("0.5 mm at 415") << 0.5 << 415 << 304.60 << 15;
}

void TestReversePitch::nearestNote()
{
    QFETCH(double, diameter);
    QFETCH(int, aHz);
    QFETCH(double, frequency);
    QFETCH(int, index);
    const long double f = frequencyOfDiameter(diameter, 1.36L, 35, 60);
    QVERIFY2(std::fabs(static_cast<double>(f) - frequency) < 0.005,
             qPrintable(QString::number(static_cast<double>(f))));
    QCOMPARE(nearestNoteIndex(f, aHz), static_cast<long double>(index));
}

void TestReversePitch::forwardAndBack_data()
{
    QTest::addColumn<int>("aHz");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("tension");
    QTest::addColumn<int>("material");
    QTest::newRow("440, 60 cm, 35 N, gut") << 440 << 60 << 35 << 0;
    QTest::newRow("415, 70 cm, 60 N, nylon") << 415 << 70 << 60 << 1;
    QTest::newRow("494, 30 cm, 10 N, PVF") << 494 << 30 << 10 << 2;
    QTest::newRow("392, 200 cm, 100 N, Nylgut") << 392 << 200 << 100 << 3;
}

void TestReversePitch::forwardAndBack()
{
    // The diameter the forward formula gives for every note leads back to it.
    QFETCH(int, aHz);
    QFETCH(int, length);
    QFETCH(int, tension);
    QFETCH(int, material);
    const SettingsList settings = SettingsList::defaults();
    stringOb r;
    r.init();
    r.aHz = aHz;
    r.strLen = length;
    r.fundMat = material;
    r.fundTen = Real6(static_cast<long double>(tension));
    for (int note = 0; note < kNoteCount; ++note) {
        r.pitchIdx = note;
        const long double f =
            frequencyOfDiameter(r.Diam(settings), r.Density(settings), tension, length);
        QCOMPARE(nearestNoteIndex(f, aHz), static_cast<long double>(note));
    }
}

void TestReversePitch::failures_data()
{
    QTest::addColumn<double>("diameter");
    QTest::addColumn<double>("density");
    QTest::addColumn<int>("length");
    QTest::addColumn<Failure>("failure");
    QTest::newRow("density 0") << 0.5 << 0.0 << 60 << Failure::DivisionByZero;
    QTest::newRow("negative density") << 0.5 << -1.36 << 60 << Failure::InvalidOperation;
    QTest::newRow("length 0") << 0.5 << 1.36 << 0 << Failure::DivisionByZero;
    QTest::newRow("zero in six bytes") << 1e-40 << 1.36 << 60 << Failure::DivisionByZero;
    QTest::newRow("beyond six bytes") << 1e39 << 1.36 << 60 << Failure::Overflow;
    QTest::newRow("huge but fine") << 1e18 << 1.36 << 60 << Failure::None;
}

void TestReversePitch::failures()
{
    QFETCH(double, diameter);
    QFETCH(double, density);
    QFETCH(int, length);
    QFETCH(Failure, failure);
    expectFailure(failure,
                  [&] { QVERIFY(frequencyOfDiameter(diameter, density, 35, length) > 0.0L); });
    // A frequency or standard of zero has no note.
    QVERIFY_THROWS_EXCEPTION(DivisionByZeroError, nearestNoteIndex(0.0L, 440));
    QVERIFY_THROWS_EXCEPTION(DivisionByZeroError, nearestNoteIndex(440.0L, 0));
}

QTEST_APPLESS_MAIN(TestReversePitch)
#include "tst_reversepitch.moc"
