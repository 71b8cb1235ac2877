// Number texts: reading typed numbers and writing them to the shown digit.
#include "physics/errors.h"
#include "physics/numtext.h"

#include <QLocale>
#include <QScopeGuard>
#include <QTest>

#include <clocale>
#include <string>

class TestNumText : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void realToText_data();
    void realToText();
    void textsUnderACommaLocale_data();
    void textsUnderACommaLocale();
    void textToNumber_data();
    void textToNumber();
    void textToNumberRejects_data();
    void textToNumberRejects();
    void wholeNumber_data();
    void wholeNumber();
    void wholeNumberRejects_data();
    void wholeNumberRejects();
};

void TestNumText::realToText_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");

    const QString c = QStringLiteral("C");
    QTest::newRow("0.3906 padded") << 0.3906L << 2 << c << QStringLiteral(" 0.39");
    QTest::newRow("35.195 no decimals") << 35.195L << 0 << c << QStringLiteral("   35");
    QTest::newRow("783.991 not padded") << 783.991L << 2 << c << QStringLiteral("783.99");
    QTest::newRow("4.657") << 4.657L << 2 << c << QStringLiteral(" 4.66");
    QTest::newRow("1234.5 not cut") << 1234.5L << 2 << c << QStringLiteral("1234.50");
    QTest::newRow("0.004") << 0.004L << 2 << c << QStringLiteral(" 0.00");
    QTest::newRow("-0.5") << -0.5L << 1 << c << QStringLiteral(" -0.5");
    QTest::newRow("51.875 tie away") << 51.875L << 2 << c << QStringLiteral("51.88");
    QTest::newRow("2.5 tie away") << 2.5L << 0 << c << QStringLiteral("    3");
    QTest::newRow("-2.5 tie away") << -2.5L << 0 << c << QStringLiteral("   -3");
    QTest::newRow("zero") << 0.0L << 2 << c << QStringLiteral(" 0.00");
    QTest::newRow("35 one decimal") << 35.0L << 1 << c << QStringLiteral(" 35.0");
    // 1.005 is stored just below the half: the exact binary value decides.
    QTest::newRow("1.005 exact value") << 1.005L << 2 << c << QStringLiteral(" 1.00");
    QTest::newRow("many decimals") << 0.1L << 20 << c << QStringLiteral("0.10000000000002273737");
    QTest::newRow("huge") << 1e30L << 2 << c << QStringLiteral("999999999999534741748122124288.00");
    QTest::newRow("comma locale") << 0.3906L << 2 << QStringLiteral("de_DE")
                                  << QStringLiteral(" 0,39");
}

void TestNumText::realToText()
{
    QFETCH(long double, value);
    QFETCH(int, decimals);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(RealToText(value, decimals), text);
}

void TestNumText::textsUnderACommaLocale_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("dotText");
    QTest::newRow("1e17") << 1e17L << 2 << QStringLiteral("100000000000000000.00");
    QTest::newRow("huge") << 1e30L << 2 << QStringLiteral("999999999999534741748122124288.00");
    QTest::newRow("many decimals") << 0.1L << 20 << QStringLiteral("0.10000000000002273737");
    QTest::newRow("small, few decimals") << 0.3906L << 2 << QStringLiteral("0.39");
}

// The C library under a comma locale, as an application object leaves it
// when the environment names one (CTest makes de_DE.UTF-8 in LOCPATH).
void TestNumText::textsUnderACommaLocale()
{
    QFETCH(long double, value);
    QFETCH(int, decimals);
    QFETCH(QString, dotText);
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const auto restore = qScopeGuard([&before] { std::setlocale(LC_ALL, before.c_str()); });
    QVERIFY2(std::setlocale(LC_ALL, "de_DE.UTF-8"), "no de_DE.UTF-8: run it through ctest");
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    QCOMPARE(RealToDotText(value, decimals), dotText);
    QCOMPARE(RealToText(value, decimals).trimmed(),
             QString(dotText).replace(QLatin1Char('.'), QLatin1Char(',')));
    QCOMPARE(::textToNumber(QString(dotText).replace(QLatin1Char('.'), QLatin1Char(','))),
             ::textToNumber(dotText));
}

void TestNumText::textToNumber_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<long double>("value");

    const QString c = QStringLiteral("C");
    const QString de = QStringLiteral("de_DE");
    QTest::newRow("density") << c << QStringLiteral("1.36") << 1.36L;
    QTest::newRow("blanks around") << c << QStringLiteral("  35  ") << 35.0L;
    QTest::newRow("sign and exponent") << c << QStringLiteral("-1.5e2") << -150.0L;
    QTest::newRow("plus, no leading digit") << c << QStringLiteral("+.5") << 0.5L;
    QTest::newRow("trailing point") << c << QStringLiteral("1.") << 1.0L;
    QTest::newRow("exponent sign") << c << QStringLiteral("25E-1") << 2.5L;
    QTest::newRow("comma locale, comma") << de << QStringLiteral("1,36") << 1.36L;
    QTest::newRow("comma locale, point") << de << QStringLiteral("1.36") << 1.36L;
    QTest::newRow("comma locale, two decimals") << de << QStringLiteral("35,00") << 35.0L;
}

void TestNumText::textToNumber()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(long double, value);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(::textToNumber(text), value);
}

void TestNumText::textToNumberRejects_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    const QString c = QStringLiteral("C");
    QTest::newRow("empty") << c << QString();
    QTest::newRow("blank") << c << QStringLiteral("   ");
    QTest::newRow("letters") << c << QStringLiteral("abc");
    QTest::newRow("trailing letters") << c << QStringLiteral("1.36x");
    QTest::newRow("two points") << c << QStringLiteral("1.2.3");
    QTest::newRow("lone sign") << c << QStringLiteral("-");
    QTest::newRow("lone point") << c << QStringLiteral(".");
    QTest::newRow("bare exponent") << c << QStringLiteral("1e");
    QTest::newRow("exponent only") << c << QStringLiteral("e5");
    QTest::newRow("inner blank") << c << QStringLiteral("1 000");
    QTest::newRow("comma in C locale") << c << QStringLiteral("1,5");
    QTest::newRow("too large") << c << QStringLiteral("1e5000");
    QTest::newRow("two separators") << QStringLiteral("de_DE") << QStringLiteral("1,2.3");
}

void TestNumText::textToNumberRejects()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(locale));
    QVERIFY_THROWS_EXCEPTION(ConversionError, ::textToNumber(text));
}

void TestNumText::wholeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << QStringLiteral("60") << 60;
    QTest::newRow("leading blanks") << QStringLiteral("  60") << 60;
    QTest::newRow("negative") << QStringLiteral("-15") << -15;
    QTest::newRow("plus") << QStringLiteral("+3") << 3;
    QTest::newRow("max") << QStringLiteral("2147483647") << 2147483647;
    QTest::newRow("min") << QStringLiteral("-2147483648") << int(-2147483648LL);
}

void TestNumText::wholeNumber()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(textToWholeNumber(text), value);
}

void TestNumText::wholeNumberRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("lone minus") << QStringLiteral("-");
    QTest::newRow("decimal") << QStringLiteral("35.00");
    QTest::newRow("trailing blank") << QStringLiteral("60 ");
    QTest::newRow("letters") << QStringLiteral("x1");
    QTest::newRow("too large") << QStringLiteral("2147483648");
    QTest::newRow("far too large") << QStringLiteral("99999999999999999999999");
}

void TestNumText::wholeNumberRejects()
{
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(ConversionError, textToWholeNumber(text));
}

QTEST_APPLESS_MAIN(TestNumText)
#include "tst_numtext.moc"
