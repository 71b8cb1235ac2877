// The colours of the bands of the analysis, in its table and on its pages, and
// of the jumps between neighbours.
#include "bandcolours.h"

using namespace analysis;

QColor bandColour(Band band)
{
    switch (band) {
    case Band::Safe:
        return QColor(200, 235, 200);
    case Band::Risky:
        return QColor(255, 215, 150);
    case Band::Breaks:
        return QColor(255, 170, 170);
    case Band::Unknown:
        break;
    }
    return QColor();
}

// A warning beside the bands (thick, dull, a loaded string outside its
// window) shows in a colour of its own, unless the string is risky or breaks.
QColor statusColour(const Table &table, std::size_t row)
{
    const Band band = table.bands[row];
    if (row < table.warned.size() && table.warned[row] && band != Band::Risky &&
        band != Band::Breaks)
        return warningColour();
    return bandColour(band);
}

QColor warningColour()
{
    return QColor(255, 240, 140);
}

QColor jumpFill()
{
    return QColor(255, 205, 235);
}

QColor jumpColour()
{
    return QColor(200, 0, 120);
}
