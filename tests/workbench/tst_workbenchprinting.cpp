// Printing the string analysis through the real printing system: Ctrl+P in
// the analysis window, the print dialog accepted as a user accepts it, and
// the default printer a CUPS queue that writes PDF files. The file is read
// back page by page with poppler's text tool: every text the analysis lays
// out for that printer stands on its page, and nothing else but the chart.
#include "pdfqueue.h"
#include "theorbo.h"

#include "analysis/analysispage.h"
#include "analysis/study.h"
#include "app/workbenchlink.h"
#include "app/program.h"
#include "workbench/printpainter.h"

#include <QApplication>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>

namespace {

using Word = PdfWord;

} // namespace

class TestWorkbenchPrinting : public QObject
{
    Q_OBJECT

private:
    GuiFixture f;
    QWidget *analysis() { return f.program().workbench.get(); }

private slots:
    void initTestCase() { MIRRAVO_REQUIRE_DEFAULT_PRINTER(); }
    void init()
    {
        f.beforeStart = [](FakePlatform &p) { p.realPrinter = true; };
        startWithTheorbo(f, MIRRAVO_WORKBENCH_MODULE);
    }
    void cleanup() { f.stop(); }

    void printsEveryPageThroughTheDialog_data();
    void printsEveryPageThroughTheDialog();
};

void TestWorkbenchPrinting::printsEveryPageThroughTheDialog_data()
{
    QTest::addColumn<int>("aHz"); // 0: the list's
    QTest::newRow("theorbo") << 0;
    QTest::newRow("theorbo at 415") << 415;
}

void TestWorkbenchPrinting::printsEveryPageThroughTheDialog()
{
    QFETCH(int, aHz);
    f.program().list->findChild<QAction *>(QStringLiteral("Analysis1"))->trigger();
    QVERIFY(analysis() && analysis()->isVisible());
    if (aHz)
        f.find<QSpinBox>(analysis(), QStringLiteral("workAhz"))->setValue(aHz);
    GuiFixture::activate(analysis());

    // The dialog is accepted as it stands (the default printer) once it is up.
    bool accepted = false;
    QTimer accept;
    accept.setInterval(50);
    connect(&accept, &QTimer::timeout, this, [&] {
        if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
            accepted = true;
            dialog->accept();
        }
    });
    accept.start();
    const QStringList before = pdfQueueFiles();
    QTest::keyClick(analysis(), Qt::Key_P, Qt::ControlModifier);
    accept.stop();
    QVERIFY(accepted);
    const QString pdf = waitForPdf(before);
    QVERIFY2(!pdf.isEmpty(), "no PDF appeared");
    const QList<QList<Word>> printed = pdfPages(pdf);

    // The pages as the analysis lays them out for the default printer.
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    const analysis::Study &study = f.program().workbenchLink->study();
    const analysis::PrintInput input = study.printInput();
    const analysis::PrintPages pages =
        analysis::layoutPrintPages(input, printer.pageLayout().paintRect(QPageLayout::Point).size(),
                                   printTextWidth(printer, f.program().form1->hasNoteFont()));

    // Every page as laid out: its texts word for word, on the page with the
    // chart the chart's words as well (the queue may turn a landscape page
    // on the sheet, so the words are compared without their places).
    QCOMPARE(printed.size(), static_cast<qsizetype>(pages.pages.size()));
    QVERIFY(pages.pages.size() >= 2);
    for (qsizetype p = 0; p < printed.size(); ++p) {
        const analysis::PrintPage &page = pages.pages[static_cast<std::size_t>(p)];
        QStringList wanted;
        for (const analysis::PrintText &t : page.texts)
            wanted << t.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList read;
        for (const Word &w : printed[p])
            read << w.text;
        if (!page.chart) {
            wanted.sort();
            read.sort();
            QCOMPARE(read, wanted);
            continue;
        }
        QVERIFY(read.contains(QStringLiteral("Fundamental"))); // the chart's legend
        for (const QString &word : wanted) {
            QVERIFY2(read.removeOne(word), qPrintable(word));
        }
    }

    // The order list's total is on paper.
    const QStringList total = input.orderRows.back();
    QCOMPARE(total.at(analysis::OrderCourse), QStringLiteral("Total"));
    QCOMPARE(total.at(analysis::OrderCount), QString::number(study.totals().strings));
    // On one line with its count (across the sheet or along it).
    bool found = false;
    for (const QList<Word> &page : printed) {
        for (const Word &word : page) {
            for (const Word &count : page) {
                const QPointF apart(word.x - count.x, word.y - count.y);
                found = found || (word.text == total.at(analysis::OrderCourse) &&
                                  count.text == total.at(analysis::OrderCount) &&
                                  (qAbs(apart.x()) < 1 || qAbs(apart.y()) < 1));
            }
        }
    }
    QVERIFY(found);
}

QTEST_MAIN(TestWorkbenchPrinting)
#include "tst_workbenchprinting.moc"
