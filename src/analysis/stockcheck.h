#pragma once

#include "analysis/analysis.h"
#include "analysis/gauges.h"
#include "analysis/preferences.h"
#include "analysis/stringcatalogue.h"
#include "analysis/table.h"

#include <optional>
#include <span>
#include <vector>

// The stock check: for every string, the item of its material's chosen
// catalogue that the gauge rule picks, the tension the string has with it,
// and whether the item is made for the string's f·L and tension.
namespace analysis {

/// The catalogue named \a name among \a preferences' imported ones; null
/// when there is none of that name (or the name is empty).
SharedCatalogue importedCatalogue(const Preferences &preferences, const QString &name);

/// The diameters of \a catalogue's plain rows of \a material as a gauge
/// list; a list with no gauge when it has none.
GaugeCatalogue plainGauges(const StringCatalogue &catalogue, int material);

/// The gauges of every material: its chosen catalogue's plain diameters,
/// else its rule or list.
GaugeCatalogues gaugeCataloguesOf(const Preferences &preferences);

/// The wires the wire solve takes: the diameters of the wire rows of the
/// chosen catalogue, else the wire catalogue.
GaugeCatalogue wireGaugesOf(const Preferences &preferences);

/// A string against its material's chosen catalogue.
struct StockMatch
{
    SharedCatalogue catalogue; ///< null: no catalogue chosen for the material
    /// The item picked by the gauge rule, an index into the catalogue's
    /// items; empty when none fits that way.
    std::optional<std::size_t> item;
    long double tension = 0;    ///< N at the item (physical)
    long double difference = 0; ///< per cent of the string's tension
    bool outside = false;       ///< the string lies outside the catalogue's range
    bool outsideWindow = false; ///< its working index lies outside the item's f·L
    bool overCap = false;       ///< its tension at the item is over the item's cap

    const StockItem *stockItem() const
    {
        return catalogue && item ? &catalogue->items[*item] : nullptr;
    }
};

/// The stock check of \a rows: a plain string takes the item of its snapped
/// gauge (\a gauges, per row, as snapRows() gives them); a wound, weighed or
/// published string the wound or loaded item whose weight (unit weight, or
/// gut-equivalent at its reference density) \a snap picks, compared as the
/// diameters of plain strings of one density, its tension scaled by the
/// weights. Never throws.
std::vector<StockMatch> checkStock(std::span<const StringFigures> rows,
                                   std::span<const SnappedGauge> gauges,
                                   const Preferences &preferences, Snap snap);

/// The order's lines bought from a catalogue: each line of a string that
/// \a matches (per row of \a rows) finds an item for takes its code, the
/// catalogue as its source of supply, and the item's size and tension; a
/// string that is not plain is bought as the item. Never throws.
void orderFromStock(std::vector<OrderLine> &lines, std::span<const StringFigures> rows,
                    std::span<const StockMatch> matches);

/// True when any material has a catalogue chosen: the table then shows codes.
bool anyStock(std::span<const StockMatch> matches);

/// Appends the column "Code" to \a table (after the gauge columns that
/// begin at \a table.gaugeColumn) and, for a string that is not plain, fills
/// the gauge columns with its item's outside, tension and change. Never
/// throws.
void appendStockColumns(Table &table, std::span<const StringFigures> rows,
                        std::span<const StockMatch> matches, const TableOptions &options);

/// Marks the rows whose item is not made for them: the warning in their
/// status and tooltip, and the row warned. Call after appendBassColumns().
/// Never throws.
void markStockWarnings(Table &table, std::span<const StringFigures> rows,
                       std::span<const StockMatch> matches, const TableOptions &options);

} // namespace analysis
