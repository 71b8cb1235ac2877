// The analysis window's size on a screen of 1400x1050 pixels (the test's
// environment gives the offscreen platform that screen): a theorbo's table
// whole in width, also after another a' adds its columns, and the window on
// the screen. (With its margins to breaking the table at another a' is some
// 1340 pixels wide: more than a screen of 1280 holds.)
#include "guifixture.h"
#include "theorbo.h"

#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>

class TestWorkbenchSize : public QObject
{
    Q_OBJECT

private:
    GuiFixture f;
    QWidget *analysis() { return f.program().workbench.get(); }

private slots:
    void initTestCase();
    void cleanup() { f.stop(); }
    void theorboFitsAfterARepitch();
    void orderInView();
};

void TestWorkbenchSize::initTestCase()
{
    QVERIFY2(QGuiApplication::primaryScreen()->availableGeometry() == QRect(0, 0, 1400, 1050),
             "run with QT_QPA_PLATFORM=offscreen:configfile=tests/workbench/screen-1400x1050.json");
}

void TestWorkbenchSize::theorboFitsAfterARepitch()
{
    startWithTheorbo(f, MIRRAVO_WORKBENCH_MODULE);
    GuiFixture::activate(f.program().list.get());
    QTest::keyClick(f.program().list.get(), Qt::Key_F4);
    QCoreApplication::processEvents();
    auto *table = f.find<QTableWidget>(analysis(), QStringLiteral("analysisTable"));
    QCOMPARE(table->rowCount(), 25);
    const int narrower = analysis()->width();
    auto *ahz = f.find<QSpinBox>(analysis(), QStringLiteral("workAhz"));
    ahz->setValue(415); // two columns more
    QCoreApplication::processEvents();

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.contains(analysis()->frameGeometry()),
             qPrintable(QStringLiteral("window %1,%2 %3x%4")
                            .arg(analysis()->frameGeometry().x())
                            .arg(analysis()->frameGeometry().y())
                            .arg(analysis()->frameGeometry().width())
                            .arg(analysis()->frameGeometry().height())));
    QVERIFY(analysis()->width() > narrower);
    QHeaderView *header = table->horizontalHeader();
    QStringList headers;
    for (int c = 0; c < table->columnCount(); ++c) {
        const QString name = table->horizontalHeaderItem(c)->text();
        headers << name;
        QVERIFY2(header->sectionViewportPosition(c) >= 0 &&
                     header->sectionViewportPosition(c) + header->sectionSize(c) <=
                         table->viewport()->width(),
                 qPrintable(name));
    }
    QVERIFY(headers.contains(QStringLiteral("Status")));
    QVERIFY(headers.contains(QStringLiteral("Diameter at 415 (mm)")));
    QVERIFY(!table->horizontalScrollBar()->isVisible());
    // All 25 strings at once, the order list and the chart below them.
    qInfo("window %dx%d, table viewport %d high, rows %d, header %d, chart %d",
          analysis()->frameGeometry().width(), analysis()->frameGeometry().height(),
          table->viewport()->height(), table->rowHeight(0), table->horizontalHeader()->height(),
          analysis()->findChild<QWidget *>(QStringLiteral("tensionChart"))->height());
    QVERIFY(!table->verticalScrollBar()->isVisible());
    QVERIFY(table->rowViewportPosition(24) + table->rowHeight(24) <= table->viewport()->height());
    qInfo("window %dx%d, table viewport %d high", analysis()->frameGeometry().width(),
          analysis()->frameGeometry().height(), table->viewport()->height());
}

// The order's columns at the window's first size: every one in view, the
// gauge and the count whole, and no scrolling sideways.
void TestWorkbenchSize::orderInView()
{
    startWithTheorbo(f, MIRRAVO_WORKBENCH_MODULE);
    GuiFixture::activate(f.program().list.get());
    QTest::keyClick(f.program().list.get(), Qt::Key_F4);
    QCoreApplication::processEvents();
    auto *order = f.find<QTableWidget>(analysis(), QStringLiteral("orderList"));
    QCOMPARE(order->rowCount(), 25 + 1); // a line per string, the total
    QHeaderView *header = order->horizontalHeader();
    QStringList headers;
    for (int c = 0; c < order->columnCount(); ++c) {
        const QString name = order->horizontalHeaderItem(c)->text();
        headers << name;
        QVERIFY2(header->sectionViewportPosition(c) >= 0 &&
                     header->sectionViewportPosition(c) + header->sectionSize(c) <=
                         order->viewport()->width(),
                 qPrintable(name));
        // Every text whole, what to buy aside (its tooltip holds it whole).
        if (name == QStringLiteral("Buy"))
            continue;
        for (int r = 0; r < order->rowCount(); ++r) {
            const QTableWidgetItem *item = order->item(r, c);
            QVERIFY2(order->fontMetrics().horizontalAdvance(item->text()) < header->sectionSize(c),
                     qPrintable(name + QLatin1Char(' ') + item->text()));
        }
    }
    QCOMPARE(headers.at(5), QStringLiteral("Gauge (mm)"));
    QCOMPARE(headers.at(7), QStringLiteral("Count"));
    QVERIFY(!order->horizontalScrollBar()->isVisible());
    qInfo("order %d wide, buy %d, window %d", order->viewport()->width(), header->sectionSize(4),
          analysis()->width());
}

QTEST_MAIN(TestWorkbenchSize)
#include "tst_workbenchsize.moc"
