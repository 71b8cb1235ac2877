#pragma once

#include "report/pagelayout.h"

#include <QFont>

class QPaintDevice;
class QPainter;

/// The Qt font for \a font: its face, a pixel size of its cell height (left at
/// the default size when the height is 0 or less) and its underline.
QFont pageQFont(const PageFont &font);

/// The font for \a font on \a device, its em shrunk so that the line
/// (ascent plus descent) on that device is no taller than the cell height.
QFont pageQFont(const PageFont &font, const QPaintDevice *device);

/// Text widths on a real paint device (the preview image or a printer), with
/// the metrics of that device so that they match what paintPage draws there.
class DeviceTextMeasure : public TextMeasure
{
public:
    /// \a device must outlive the measure.
    explicit DeviceTextMeasure(const QPaintDevice *device);

    int textWidth(const QString &text, const PageFont &font) const override;

private:
    const QPaintDevice *m_device;
};

/// Draws \a layout with \a painter: each text black with the top of its line
/// at its y, on a white box of its advance width and line height, in the
/// order given; then each rule as a one-pixel black line from x1 to x2, both
/// ends included. The surface is not cleared first. The painter's state is
/// restored afterwards.
void paintPage(QPainter &painter, const PageLayout &layout);
