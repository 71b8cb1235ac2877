// The printed analysis's pages painted as their layout gives them, and the
// text widths that layout measures with.
#include "printpainter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

using namespace analysis;

QFont printQFont(const PrintFont &font, bool noteFont, const QPaintDevice &device, double scale)
{
    QFont f(font.note && noteFont ? QStringLiteral("vardune") : QStringLiteral("DejaVu Sans"));
    // A point size is turned into pixels at the device's resolution; the
    // page may be drawn a little smaller than that to fit the paper.
    f.setPointSizeF(font.points * scale * 72.0 / device.logicalDpiY());
    f.setBold(font.bold);
    // Any letter spacing keeps Qt from joining "fi" into one ligature glyph,
    // so that the PDF's text reads, searches and copies as it is written.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.02);
    return f;
}

PrintTextWidth printTextWidth(const QPaintDevice &device, bool noteFont)
{
    const double scale = device.logicalDpiX() / 72.0;
    return [&device, noteFont, scale](const QString &text, const PrintFont &font) {
        const QFontMetricsF metrics(printQFont(font, noteFont, device, scale), &device);
        return metrics.horizontalAdvance(text) / scale;
    };
}

double printScale(QSize page, QSizeF laidOut)
{
    if (laidOut.isEmpty())
        return 1.0;
    return std::min(page.width() / laidOut.width(), page.height() / laidOut.height());
}

void paintPrintPage(QPainter &painter, const PrintPage &page, double scale, bool noteFont,
                    const std::function<QColor(Band)> &colour)
{
    painter.save();
    auto scaled = [scale](const QRectF &r) {
        return QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
    };
    for (const PrintFill &fill : page.fills)
        painter.fillRect(scaled(fill.box), colour(fill.band));
    painter.setPen(Qt::black);
    for (const PrintText &text : page.texts) {
        painter.setFont(printQFont(text.font, noteFont, *painter.device(), scale));
        const Qt::Alignment align =
            (text.align == PrintAlign::Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        const int lines = text.text.contains(QLatin1Char('\n')) ? 0 : Qt::TextSingleLine;
        painter.drawText(scaled(text.box), align | lines, text.text);
    }
    painter.setPen(QPen(Qt::black, 0.6 * scale));
    for (const PrintRule &rule : page.rules)
        painter.drawLine(QLineF(rule.line.p1() * scale, rule.line.p2() * scale));
    painter.restore();
}
