#pragma once

#include "analysis/analysis.h"
#include "analysis/table.h"

#include <QColor>

#include <cstddef>

/// The fill of a string's status in \a band, in the window's table and on the
/// printed page; no colour for a band unknown.
QColor bandColour(analysis::Band band);

/// The fill of the status cell of row \a row of \a table: its band's, or the
/// colour of a warning when the string is neither risky nor breaks.
QColor statusColour(const analysis::Table &table, std::size_t row);

/// The fill of a warning that is no breaking band (thick, dull, slack).
QColor warningColour();

/// The fill of the Course cell of a string between which and its neighbour
/// the chart's measure jumps; the chart brackets the pair in jumpColour().
QColor jumpFill();
QColor jumpColour();
