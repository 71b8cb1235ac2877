// The string analysis of a 14-course theorbo as a user meets it: F4 in the
// list window until the analysis window is painted, the first time (its
// module loaded and the window made) and again after it was closed; one
// change of the string length in the list window until the analysis shows
// it; the chart's measure switched; the CSV and PDF exports through its File
// menu. Runs one iteration by
// default (so that it stays quick as a test); for figures, run it by hand
// with e.g. "-iterations 200". Besides QtTest's mean it prints medians.

#include "guifixture.h"
#include "theorbo.h"

#include "analysis/study.h"
#include "app/workbenchlink.h"
#include "list/list.h"
#include "shell/spinedit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTableWidget>

#include <algorithm>

namespace {

double medianOf(QList<qint64> nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return static_cast<double>(nanoseconds.at(nanoseconds.size() / 2));
}

} // namespace

class BenchWorkbench : public QObject
{
    Q_OBJECT

private:
    GuiFixture f;
    qint64 m_firstInProcess = -1; ///< the very first opening, Qt Charts loaded too
    TList *list() { return f.program().list.get(); }
    QWidget *analysis() { return f.program().workbench.get(); }
    QTableWidget *table()
    {
        return f.find<QTableWidget>(analysis(), QStringLiteral("analysisTable"));
    }
    void startTheorbo() { startWithTheorbo(f, MIRRAVO_WORKBENCH_MODULE); }
    // F4 in the list window until the analysis window is painted.
    qint64 pressF4()
    {
        GuiFixture::activate(list());
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(list(), Qt::Key_F4);
        QCoreApplication::processEvents();
        analysis()->repaint();
        return timer.nsecsElapsed();
    }

private slots:
    void cleanup() { f.stop(); }
    void firstOpening();
    void reopening();
    void lengthChange_data();
    void lengthChange();
    void designDialog();
    void chartMeasure();
    void exports_data();
    void exports();
};

// Every opening starts a new program with the module copied beside it, so
// that the module itself is loaded anew; the libraries it uses (Qt Charts)
// stay loaded in this process after the first, which is reported apart.
void BenchWorkbench::firstOpening()
{
    QList<qint64> nanoseconds;
    QBENCHMARK
    {
        startTheorbo();
        QVERIFY(!analysis());
        nanoseconds.append(pressF4());
        if (m_firstInProcess < 0)
            m_firstInProcess = nanoseconds.last();
        QVERIFY(analysis() && analysis()->isVisible());
        QCOMPARE(table()->rowCount(), 25);
        f.stop();
    }
    qInfo("first opening in this process (Qt Charts loaded too): %.1f ms",
          static_cast<double>(m_firstInProcess) / 1e6);
    qInfo("median of %lld first openings of the analysis window: %.1f ms",
          static_cast<long long>(nanoseconds.size()), medianOf(nanoseconds) / 1e6);
}

void BenchWorkbench::reopening()
{
    startTheorbo();
    pressF4();
    QWidget *made = analysis();
    QList<qint64> nanoseconds;
    QBENCHMARK
    {
        analysis()->close(); // hides it
        QCoreApplication::processEvents();
        nanoseconds.append(pressF4());
    }
    QCOMPARE(analysis(), made);
    QVERIFY(analysis()->isVisible());
    qInfo("median of %lld openings of the analysis window made before: %.1f ms",
          static_cast<long long>(nanoseconds.size()), medianOf(nanoseconds) / 1e6);
}

// A step of the list's string length with the analysis open: the list and
// the analysis computed and shown in the same event, then both painted.
void BenchWorkbench::lengthChange_data()
{
    QTest::addColumn<bool>("woundBasses");
    QTest::addColumn<bool>("compared");
    QTest::newRow("plain") << false << false;
    // Courses 7 to 14 wound, every string's bass figures in the table.
    QTest::newRow("wound") << true << false;
    // The theorbo pinned as the reference, compared string by string.
    QTest::newRow("compared") << false << true;
}

void BenchWorkbench::lengthChange()
{
    QFETCH(bool, woundBasses);
    QFETCH(bool, compared);
    startTheorbo();
    pressF4();
    QCOMPARE(table()->rowCount(), 25);
    if (compared) {
        f.program().workbenchLink->study().pinReference();
        QCoreApplication::processEvents();
    }
    if (woundBasses) {
        analysis::Study &study = f.program().workbenchLink->study();
        analysis::StringDesign wound;
        wound.kind = analysis::StringKind::Wound;
        wound.coreDiameter = 0.45L;
        wound.layers.push_back(
            {QStringLiteral("copper"), 8960.0L, analysis::WireShape::Round, 0.16L, {}});
        for (int course = 7; course <= 14; ++course)
            study.setDesign(course, false, wound);
        QCoreApplication::processEvents();
        QVERIFY(study.table().kindColumn >= 0);
    }
    auto *chart = f.find<QWidget>(analysis(), QStringLiteral("tensionChart"));
    const QImage chartBefore = chart->grab().toImage();
    const QString lengthBefore = table()->item(0, 5)->text();
    SpinEdit *length = f.find<SpinEdit>(list(), QStringLiteral("StringLen2"));
    GuiFixture::activate(list());
    length->setFocus();
    QList<qint64> shown;
    QList<qint64> painted;
    bool up = true;
    QBENCHMARK
    {
        QElapsedTimer timer;
        timer.start();
        length->stepBy(up ? 1 : -1); // a user's step
        shown.append(timer.nsecsElapsed());
        QCoreApplication::processEvents();
        painted.append(timer.nsecsElapsed());
        up = !up;
    }
    if (!up) { // an odd number of steps: the table and the chart show another length
        QVERIFY(table()->item(0, 5)->text() != lengthBefore);
        QVERIFY(chart->grab().toImage() != chartBefore);
    }
    QVERIFY(f.platform().boxes.isEmpty());
    qInfo("median of %lld changes shown in the analysis: %.1f us",
          static_cast<long long>(shown.size()), medianOf(shown) / 1000.0);
    qInfo("median of %lld changes shown and painted: %.1f us",
          static_cast<long long>(painted.size()), medianOf(painted) / 1000.0);
}

// Strings > Design String on a diapason of the theorbo until its dialog is
// shown with its figures.
void BenchWorkbench::designDialog()
{
    startTheorbo();
    pressF4();
    auto *table = this->table();
    table->setCurrentCell(23, 0); // course 14
    QAction *design = f.find<QAction>(analysis(), QStringLiteral("DesignString"));
    QList<qint64> shown;
    QBENCHMARK
    {
        QElapsedTimer timer;
        f.platform().modalScripts.push_back([&](QDialog &d) {
            d.show();
            QCoreApplication::processEvents();
            shown.append(timer.nsecsElapsed());
            d.reject();
        });
        timer.start();
        design->trigger();
    }
    QVERIFY(f.platform().modalScripts.empty());
    qInfo("median of %lld design dialogs shown: %.1f ms", static_cast<long long>(shown.size()),
          medianOf(shown) / 1e6);
}

// The chart's measure chosen above the chart, one after another, until the
// window shows it, then painted.
void BenchWorkbench::chartMeasure()
{
    startTheorbo();
    pressF4();
    auto *series = f.find<QComboBox>(analysis(), QStringLiteral("chartSeries"));
    auto *chart = f.find<QWidget>(analysis(), QStringLiteral("tensionChart"));
    QList<qint64> shown;
    QList<qint64> painted;
    int measure = series->currentIndex();
    QBENCHMARK
    {
        measure = (measure + 1) % series->count();
        QElapsedTimer timer;
        timer.start();
        series->setCurrentIndex(measure);
        emit series->activated(measure); // as a user's choice
        shown.append(timer.nsecsElapsed());
        chart->repaint();
        painted.append(timer.nsecsElapsed());
    }
    QCOMPARE(f.program().workbenchLink->study().preferences().chartMeasure,
             static_cast<analysis::Measure>(measure));
    QVERIFY(f.platform().boxes.isEmpty());
    qInfo("median of %lld changes of the chart's measure shown: %.1f us",
          static_cast<long long>(shown.size()), medianOf(shown) / 1000.0);
    qInfo("median of %lld changes of the chart's measure shown and painted: %.1f us",
          static_cast<long long>(painted.size()), medianOf(painted) / 1000.0);
}

void BenchWorkbench::exports_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file");
    QTest::newRow("CSV") << "ExportCsv"
                         << "theorbo.csv";
    QTest::newRow("PDF") << "ExportPdf"
                         << "theorbo.pdf";
}

// From the File menu's item to the file written; the fake platform answers
// the save dialog.
void BenchWorkbench::exports()
{
    QFETCH(QString, action);
    QFETCH(QString, file);
    startTheorbo();
    pressF4();
    auto *item = analysis()->findChild<QAction *>(action);
    QVERIFY(item);
    const QString path = f.path(file);
    QList<qint64> nanoseconds;
    QBENCHMARK
    {
        QFile::remove(path); // no question about replacing it
        f.platform().fileNames.push_back(path);
        QElapsedTimer timer;
        timer.start();
        item->trigger();
        nanoseconds.append(timer.nsecsElapsed());
    }
    QVERIFY(QFileInfo(path).size() > 1000);
    QVERIFY(f.platform().boxes.isEmpty());
    qInfo("median of %lld %s exports: %.1f ms", static_cast<long long>(nanoseconds.size()),
          QTest::currentDataTag(), medianOf(nanoseconds) / 1e6);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchWorkbench bench;
    QStringList args = QCoreApplication::arguments();
    if (!args.contains(QStringLiteral("-iterations")))
        args << QStringLiteral("-iterations") << QStringLiteral("1");
    return QTest::qExec(&bench, args);
}

#include "bench_workbench.moc"
