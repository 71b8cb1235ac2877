// Importing a string maker's catalogue of 100 000 rows: the reader alone on
// the file's bytes, and the whole import into a session (read from its file,
// kept in the user's folder, chosen and the table made again). Runs one
// iteration by default (so that it stays quick as a test); for a figure, run
// it by hand with e.g. "-iterations 20". Besides QtTest's mean it prints the
// median time of a single import.
#include "support/testfiles.h"
#include "analysis/stringcatalogue.h"
#include "analysis/study.h"
#include "settings/settingslist.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace analysis;

namespace {

constexpr int kRows = 100000;

// Plain gut by the micrometre from 0.300 mm, each row with every column.
QByteArray bigCatalogue()
{
    QByteArray bytes = "# maker: bench; date: 2026-12-15\r\n"
                       "code,kind,material,diameter_mm,gut_equivalent_mm,reference_density,"
                       "unit_weight_g_m,fl_low,fl_high,max_tension_n,pack,price\r\n";
    for (int i = 0; i < kRows; ++i) {
        const int um = 300 + i % 9000;
        bytes += QStringLiteral("C%1,plain,gut,%2.%3,,,,150,260,120,\"1 string, 1.4 m\",\r\n")
                     .arg(i, 6, 10, QLatin1Char('0'))
                     .arg(um / 1000)
                     .arg(um % 1000, 3, 10, QLatin1Char('0'))
                     .toUtf8();
    }
    return bytes;
}

void printMedian(const char *what, QList<qint64> nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    qInfo("median of %lld %s of %d rows: %.1f ms", static_cast<long long>(nanoseconds.size()), what,
          kRows, static_cast<double>(nanoseconds.at(nanoseconds.size() / 2)) / 1e6);
}

} // namespace

class BenchCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void reading();
    void importing();
};

void BenchCatalogue::reading()
{
    const QByteArray bytes = bigCatalogue();
    const QStringList names = SettingsList::defaults().materialNames();
    QList<qint64> nanoseconds;
    QBENCHMARK
    {
        QElapsedTimer timer;
        timer.start();
        const CatalogueReading r =
            readCatalogue(bytes, QStringLiteral("bench.csv"), names, {QStringLiteral("copper")});
        nanoseconds.append(timer.nsecsElapsed());
        QCOMPARE(r.refusals.size(), 0);
        QCOMPARE(r.catalogue.items.size(), std::size_t(kRows));
    }
    printMedian("readings", nanoseconds);
}

void BenchCatalogue::importing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.csv"));
    writeAll(path, bigCatalogue());
    Subject subject;
    for (stringOb &r : subject.courses)
        r.init();
    subject.courses[0].strLen = 60;
    subject.courses[0].aHz = 440;
    subject.courses[0].pitchIdx = 12;
    subject.courses[0].fundMat = 0;
    subject.courses[0].fundTen = Real6(35.0L);
    subject.settings = SettingsList::defaults();
    subject.pitchStandard = 440;
    Study study([&] { return subject; }, dir.filePath(QStringLiteral("analysis.ini")),
                dir.filePath(QStringLiteral("catalogues")));
    QList<qint64> nanoseconds;
    QBENCHMARK
    {
        QElapsedTimer timer;
        timer.start();
        const QStringList refusals = study.importCatalogue(path);
        (void)study.table();
        nanoseconds.append(timer.nsecsElapsed());
        QVERIFY(refusals.isEmpty());
    }
    QVERIFY(study.table().headers.contains(QStringLiteral("Code")));
    printMedian("imports", nanoseconds);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchCatalogue bench;
    QStringList args = QCoreApplication::arguments();
    if (!args.contains(QStringLiteral("-iterations")))
        args << QStringLiteral("-iterations") << QStringLiteral("1");
    return QTest::qExec(&bench, args);
}

#include "bench_catalogue.moc"
