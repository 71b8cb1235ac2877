#pragma once

#include "analysis/analysispage.h"

#include <QColor>
#include <QFont>
#include <QSize>
#include <QSizeF>

#include <functional>

class QPaintDevice;
class QPainter;

/// The Qt font of \a font on \a device at \a scale device pixels to a point:
/// DejaVu Sans, a note name in the note font when \a noteFont.
QFont printQFont(const analysis::PrintFont &font, bool noteFont, const QPaintDevice &device,
                 double scale);

/// Text widths in points as paintPrintPage draws the texts on \a device (its
/// own resolution, no scaling), for layoutPrintPages. \a device must outlive
/// the function.
analysis::PrintTextWidth printTextWidth(const QPaintDevice &device, bool noteFont);

/// Device pixels to a point for pages laid out at \a laidOut points drawn on
/// a printable area of \a page device pixels: the most at which they fit.
double printScale(QSize page, QSizeF laidOut);

/// Paints \a page, its points times \a scale, from the painter's origin: the
/// fills in \a colour of their band, the texts in their boxes, the rules.
/// Not the chart, whose place the page gives. The painter's state is
/// restored afterwards.
void paintPrintPage(QPainter &painter, const analysis::PrintPage &page, double scale, bool noteFont,
                    const std::function<QColor(analysis::Band)> &colour);
