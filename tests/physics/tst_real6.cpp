// The six-byte real: conversions, rounding, range and bytes.
#include "physics/errors.h"
#include "physics/real6.h"

#include <QTest>

#include <cmath>

using Bytes = Real6::Bytes;
Q_DECLARE_METATYPE(Bytes)

class TestReal6 : public QObject
{
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    void overflow_data();
    void overflow();
    void roundTrip_data();
    void roundTrip();
    void zeroExponentIsZero();
};

void TestReal6::encode_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<Bytes>("bytes");

    QTest::newRow("35 exact") << 35.0L << Bytes{0x86, 0x00, 0x00, 0x00, 0x00, 0x0C};
    QTest::newRow("1.36 nearest") << 1.36L << Bytes{0x81, 0x48, 0xE1, 0x7A, 0x14, 0x2E};
    QTest::newRow("-1") << -1.0L << Bytes{0x81, 0, 0, 0, 0, 0x80};
    QTest::newRow("zero") << 0.0L << Bytes{0, 0, 0, 0, 0, 0};
    QTest::newRow("negative zero") << -0.0L << Bytes{0, 0, 0, 0, 0, 0};
    QTest::newRow("tie rounds away") << 1.0L + std::ldexp(1.0L, -40) << Bytes{0x81, 1, 0, 0, 0, 0};
    QTest::newRow("negative tie rounds away")
        << -(1.0L + std::ldexp(1.0L, -40)) << Bytes{0x81, 1, 0, 0, 0, 0x80};
    QTest::newRow("below tie rounds down")
        << 1.0L + std::ldexp(1.0L, -40) - std::ldexp(1.0L, -62) << Bytes{0x81, 0, 0, 0, 0, 0};
    QTest::newRow("carry into exponent")
        << 2.0L - std::ldexp(1.0L, -41) << Bytes{0x82, 0, 0, 0, 0, 0};
    QTest::newRow("smallest") << std::ldexp(1.0L, -128) << Bytes{0x01, 0, 0, 0, 0, 0};
    QTest::newRow("underflow") << std::ldexp(1.0L, -129) << Bytes{0, 0, 0, 0, 0, 0};
    QTest::newRow("far underflow") << std::ldexp(1.0L, -300) << Bytes{0, 0, 0, 0, 0, 0};
    QTest::newRow("largest") << std::ldexp(2.0L - std::ldexp(1.0L, -39), 126)
                             << Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    QTest::newRow("2^40 exact") << std::ldexp(1.0L, 40) << Bytes{0xA9, 0, 0, 0, 0, 0};
}

void TestReal6::encode()
{
    QFETCH(long double, value);
    QFETCH(Bytes, bytes);
    QCOMPARE(Real6(value).bytes(), bytes);
}

void TestReal6::overflow_data()
{
    QTest::addColumn<long double>("value");
    QTest::newRow("2^127") << std::ldexp(1.0L, 127);
    QTest::newRow("-2^127") << -std::ldexp(1.0L, 127);
    QTest::newRow("rounds up to 2^127") << std::ldexp(2.0L - std::ldexp(1.0L, -41), 126);
    QTest::newRow("infinity") << HUGE_VALL;
    QTest::newRow("nan") << std::nanl("");
}

void TestReal6::overflow()
{
    QFETCH(long double, value);
    QVERIFY_THROWS_EXCEPTION(OverflowError, Real6{value});
}

void TestReal6::roundTrip_data()
{
    QTest::addColumn<long double>("value");
    QTest::newRow("35") << 35.0L;
    QTest::newRow("whole 2^40-1") << std::ldexp(1.0L, 40) - 1.0L;
    QTest::newRow("-783.5") << -783.5L;
    QTest::newRow("1/1024") << std::ldexp(1.0L, -10);
}

void TestReal6::roundTrip()
{
    QFETCH(long double, value);
    const Real6 r(value);
    QCOMPARE(r.toLongDouble(), value);
    QCOMPARE(Real6::fromBytes(r.bytes()), r);
}

void TestReal6::zeroExponentIsZero()
{
    // Whatever the other bytes hold, exponent 0 is zero.
    QCOMPARE(Real6::fromBytes({0, 0xFF, 0x12, 0x34, 0x56, 0xFF}).toLongDouble(), 0.0L);
    // 1.36 comes back as the nearest six-byte value, within half a unit of the 39th bit.
    const long double back = Real6(1.36L).toLongDouble();
    QVERIFY(back != 1.36L);
    QVERIFY(std::fabs(back - 1.36L) <= std::ldexp(1.0L, -40));
}

QTEST_APPLESS_MAIN(TestReal6)
#include "tst_real6.moc"
