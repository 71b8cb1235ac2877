// Printing a page on Qt's print support, on the default printer or one chosen.
#include "printing.h"

#include "physics/errors.h"
#include "shell/shell.h"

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

bool printOnChosenPrinter(const Platform::PageDrawer &draw)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(appTitle());
    QPrintDialog dialog(&printer);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    printOnePage(printer, draw);
    return true;
}

void printOnDefaultPrinter(const Platform::PageDrawer &draw)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw PrinterError("no default printer");
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(appTitle());
    printOnePage(printer, draw);
}
