// The analysis's preferences file under a comma locale, with an application
// object that took the locale from the environment as the program does.
#include "analysis/preferences.h"

#include "analysis/analysis.h"
#include "analysis/bass.h"
#include "analysis/bassrows.h"
#include "analysis/gauges.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <vector>

using namespace analysis;

namespace {

// The reals of a preferences file as the program writes them under a "."
// locale (every digit of a long double); \a separator stands for the ".".
void writeFileOfToday(const QString &path, QChar separator)
{
    const auto text = [separator](const char *dotted) {
        return QString::fromLatin1(dotted).replace(QLatin1Char('.'), separator);
    };
    QSettings store(path, QSettings::IniFormat);
    store.setValue(QStringLiteral("materials/0/breakingIndex"), text("260"));
    store.setValue(QStringLiteral("materials/0/maxDiameter"), text("1.75"));
    store.setValue(QStringLiteral("materials/1/breakingIndex"), text("256.49458802128852386"));
    store.setValue(QStringLiteral("materials/1/maxDiameter"), QString());
    store.setValue(QStringLiteral("materials/2/breakingIndex"), text("240.169865399075526627"));
    store.setValue(QStringLiteral("materials/2/maxDiameter"), QString());
    store.setValue(QStringLiteral("gauges/1/explicit"), true);
    store.setValue(QStringLiteral("gauges/1/from"), text("0.300000000000000000011"));
    store.setValue(QStringLiteral("gauges/1/to"), text("3"));
    store.setValue(QStringLiteral("gauges/1/step"), text("0.0199999999999999999996"));
    store.setValue(QStringLiteral("gauges/1/list"),
                   QStringList{text("0.384999999999999999991"), text("0.409999999999999999997")});
    store.setValue(QStringLiteral("gauges/2/explicit"), false);
    store.setValue(QStringLiteral("gauges/2/from"), text("0.5"));
    store.setValue(QStringLiteral("gauges/2/to"), text("2.25"));
    store.setValue(QStringLiteral("gauges/2/step"), text("0.125"));
    store.setValue(QStringLiteral("gauges/2/list"), QStringList{});
    store.setValue(QStringLiteral("warningRatio"), text("0.75"));
    // The bass strings' preferences: metals, Young's moduli, the wire in
    // stock and the warnings.
    store.setValue(QStringLiteral("metals/names"), QStringList{"copper", "silver"});
    store.setValue(QStringLiteral("metals/densities"),
                   QStringList{text("8960.5"), text("10490.0000000000000002")});
    store.setValue(QStringLiteral("materials/0/youngsModulus"), text("6.25"));
    store.setValue(QStringLiteral("materials/0/youngsSlope"), text("0"));
    store.setValue(QStringLiteral("materials/1/youngsModulus"), text("4.75"));
    store.setValue(QStringLiteral("materials/1/youngsSlope"), text("38.5"));
    store.setValue(QStringLiteral("wires/explicit"), false);
    store.setValue(QStringLiteral("wires/from"), text("0.06"));
    store.setValue(QStringLiteral("wires/to"), text("0.45"));
    store.setValue(QStringLiteral("wires/step"), text("0.005"));
    store.setValue(QStringLiteral("wires/list"), QStringList{});
    store.setValue(QStringLiteral("warnings/dullCents"), text("37.5"));
    store.setValue(QStringLiteral("warnings/loadedLowest"), text("27.5"));
    store.setValue(QStringLiteral("warnings/loadedHighest"), text("112.5"));
    store.setValue(QStringLiteral("warnings/octaveBelow"), text("97.5"));
    store.setValue(QStringLiteral("warnings/loadedBelow"), text("77.5"));
    store.sync();
    QCOMPARE(store.status(), QSettings::NoError);
}

} // namespace

class TestAnalysisLocale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsAFileOfEitherSeparator_data();
    void readsAFileOfEitherSeparator();
    void writesDotsThatReadBack();

private:
    QTemporaryDir m_dir;
};

void TestAnalysisLocale::initTestCase()
{
    // CTest makes de_DE.UTF-8 in the build folder and names it in LC_ALL.
    char text[8];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    QVERIFY2(QByteArray(text) == "0,5", "not under a comma locale: run it through ctest");
}

void TestAnalysisLocale::readsAFileOfEitherSeparator_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::newRow("written under a point locale") << QChar(u'.');
    // An earlier version wrote the separator of the locale it ran under.
    QTest::newRow("written under a comma locale") << QChar(u',');
}

void TestAnalysisLocale::readsAFileOfEitherSeparator()
{
    QFETCH(QChar, separator);
    const QString path = m_dir.filePath(QStringLiteral("read-%1.ini").arg(QTest::currentDataTag()));
    writeFileOfToday(path, separator);
    QSettings store(path, QSettings::IniFormat);
    const Preferences p = Preferences::load(store);
    // Gut's thickest plain string, the breaking indexes of nylon and PVF: every digit.
    QCOMPARE(p.limits, defaultMaterialLimits());
    QCOMPARE(p.warningRatio, 0.75L);
    GaugeCatalogue list;
    list.explicitList = true;
    list.list = {0.385L, 0.41L};
    QCOMPARE(p.catalogues[1], list);
    QCOMPARE(p.catalogues[2], (GaugeCatalogue{false, 0.5L, 2.25L, 0.125L, {}}));
    QCOMPARE(p.metals, (std::vector<Metal>{{QStringLiteral("copper"), 8960.5L},
                                           {QStringLiteral("silver"), 10490.0000000000000002L}}));
    QCOMPARE(p.elasticities[0], (Elasticity{6.25L, 0.0L}));
    QCOMPARE(p.elasticities[1], (Elasticity{4.75L, 38.5L}));
    QCOMPARE(p.elasticities[2], defaultElasticities()[2]);
    QCOMPARE(p.wireCatalogue, (GaugeCatalogue{false, 0.06L, 0.45L, 0.005L, {}}));
    QCOMPARE(p.bassWarnings, (BassWarnings{37.5L, 27.5L, 112.5L, 97.5L, 77.5L}));
}

void TestAnalysisLocale::writesDotsThatReadBack()
{
    const QString path = m_dir.filePath(QStringLiteral("written.ini"));
    Preferences p;
    p.limits[4] = {breakingIndexFromStrength(350.0L, 1.2L), 2.05L};
    p.warningRatio = 0.8L;
    p.catalogues[1] = catalogueFromList(QStringLiteral("0.385 0.41"));
    p.catalogues[3] =
        catalogueFromRule(QStringLiteral("0.35"), QStringLiteral("2.5"), QStringLiteral("0.025"));
    p.metals = {{QStringLiteral("copper"), 8960.5L}, {QStringLiteral("gold"), 19300.25L}};
    p.elasticities[4] = {3.3L, 12.5L};
    p.wireCatalogue = catalogueFromList(QStringLiteral("0.065 0.1 0.125"));
    p.bassWarnings = {37.5L, 27.5L, 112.5L, 97.5L, 77.5L};
    {
        QSettings store(path, QSettings::IniFormat);
        p.save(store);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("\\d,\\d"))), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("1\\breakingIndex=256.494588021288")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("0\\maxDiameter=1.75\n")), qPrintable(text));

    QSettings store(path, QSettings::IniFormat);
    const Preferences back = Preferences::load(store);
    QCOMPARE(back.limits, p.limits);
    QCOMPARE(back.warningRatio, p.warningRatio);
    QCOMPARE(back.catalogues, p.catalogues);
    QCOMPARE(back.metals, p.metals);
    QCOMPARE(back.elasticities, p.elasticities);
    QCOMPARE(back.wireCatalogue, p.wireCatalogue);
    QCOMPARE(back.bassWarnings, p.bassWarnings);
}

QTEST_GUILESS_MAIN(TestAnalysisLocale)
#include "tst_analysislocale.moc"
