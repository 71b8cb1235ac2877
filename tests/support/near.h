#pragma once

#include <QString>
#include <QTest>

// Long doubles compared within an absolute tolerance: QCOMPARE's own
// comparison of reals is relative, and fuzzy near zero.
inline bool near(long double actual, long double expected, long double tolerance)
{
    return actual - expected <= tolerance && expected - actual <= tolerance;
}

#define QCOMPARE_NEAR(actual, expected, tolerance)                                                 \
    QVERIFY2(near((actual), (expected), (tolerance)),                                              \
             qPrintable(QStringLiteral("%1 is not %2")                                             \
                            .arg(double(actual), 0, 'g', 12)                                       \
                            .arg(double(expected), 0, 'g', 12)))
