// Paints a laid-out page on any paint device.
#include "pagepainter.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

QFont pageQFont(const PageFont &font)
{
    QFont result(font.face);
    if (font.pixelHeight > 0)
        result.setPixelSize(font.pixelHeight);
    result.setUnderline(font.underline);
    return result;
}

QFont pageQFont(const PageFont &font, const QPaintDevice *device)
{
    QFont result = pageQFont(font);
    if (font.pixelHeight <= 0)
        return result;
    // The page's heights are cell heights (ascent plus descent), while a pixel
    // size is the height of the em: shrink the em until the cell fits.
    for (int size = font.pixelHeight; size > 1; --size) {
        result.setPixelSize(size);
        if (QFontMetrics(result, device).height() <= font.pixelHeight)
            break;
        if (size == font.pixelHeight) {
            // Jump close to the answer first; the loop then fine-tunes.
            const int cell = QFontMetrics(result, device).height();
            size = std::max(2, font.pixelHeight * font.pixelHeight / cell + 1);
        }
    }
    return result;
}

DeviceTextMeasure::DeviceTextMeasure(const QPaintDevice *device) : m_device(device) {}

int DeviceTextMeasure::textWidth(const QString &text, const PageFont &font) const
{
    return QFontMetrics(pageQFont(font, m_device), m_device).horizontalAdvance(text);
}

void paintPage(QPainter &painter, const PageLayout &layout)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black));

    for (const PageText &item : layout.texts) {
        if (item.text.isEmpty())
            continue;
        const QFont font = pageQFont(item.font, painter.device());
        // Metrics of the device, not of the screen: a printer has its own resolution.
        const QFontMetrics metrics(font, painter.device());
        // Each text covers whatever lies under its own box, as the page was
        // always drawn: a text running into the next column is hidden by it.
        painter.fillRect(
            QRect(item.x, item.y, metrics.horizontalAdvance(item.text), metrics.height()),
            Qt::white);
        painter.setFont(font);
        // drawText places the baseline; the layout gives the top of the line.
        painter.drawText(QPoint(item.x, item.y + metrics.ascent()), item.text);
    }

    QPen rulePen(Qt::black);
    rulePen.setWidth(1);
    rulePen.setCosmetic(true);
    painter.setPen(rulePen);
    for (const PageRule &rule : layout.rules)
        painter.drawLine(QPoint(rule.x1, rule.y), QPoint(rule.x2, rule.y));

    painter.restore();
}
