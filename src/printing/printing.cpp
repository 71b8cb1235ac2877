// Printing on Qt's print support: one page on the default printer, a
// document of several pages on a printer chosen in the dialog.
#include "printing.h"

#include "physics/errors.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Draws the one page on \a printer. Throws PrinterError.
void printOnePage(QPrinter &printer, const Platform::PageDrawer &draw)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw PrinterError("the printer refused the job");
    const QSize page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    draw(painter, printer, page);
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw PrinterError("the print job failed");
}

} // namespace

bool printOnChosenPrinter(const QString &jobName, const Platform::Document &document)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    QPrintDialog dialog(&printer);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The document decides how its pages lie, whatever the dialog left.
    printer.setPageOrientation(QPageLayout::Portrait);
    const Platform::DocumentPages pages =
        document.layOut(printer, printer.pageLayout().paintRect(QPageLayout::Point).size());
    printer.setPageOrientation(pages.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer))
        throw PrinterError("the printer refused the job");
    const QSize page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    for (int i = 0; i < pages.count; ++i) {
        if (i > 0 && !printer.newPage())
            throw PrinterError("the print job failed");
        document.drawPage(painter, printer, page, i);
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw PrinterError("the print job failed");
    return true;
}

void printOnDefaultPrinter(const QString &jobName, const Platform::PageDrawer &draw)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw PrinterError("no default printer");
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(jobName);
    printOnePage(printer, draw);
}
