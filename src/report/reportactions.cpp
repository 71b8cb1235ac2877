// The report actions of the list window: the text on the clipboard, the page
// printed.
#include "reportactions.h"

#include "report/pagelayout.h"
#include "report/pagepainter.h"
#include "report/textreport.h"
#include "shell/platform.h"

#include <QImage>
#include <QPainter>

void copyReportToClipboard(Platform &platform, const ReportInput &input)
{
    platform.setClipboardText(buildTextReport(input));
}

void printStringList(Platform &platform, const ReportInput &input, bool noteFontInUse)
{
    platform.printPage([&](QPainter &painter, QPaintDevice &device, QSize page) {
        const DeviceTextMeasure measure(&device);
        paintPage(painter,
                  layoutStringList(input, page.width(), page.height(), noteFontInUse, measure));
    });
}

void drawStringList(QImage &image, const ReportInput &input, bool noteFontInUse)
{
    const DeviceTextMeasure measure(&image);
    const PageLayout layout =
        layoutStringList(input, image.width(), image.height(), noteFontInUse, measure);
    QPainter painter(&image);
    paintPage(painter, layout);
}
