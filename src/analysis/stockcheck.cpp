// The stock check: each string against the catalogue chosen for its material.
#include "stockcheck.h"

#include "analysis/bass.h"
#include "physics/errors.h"
#include "physics/numtext.h"

#include <algorithm>

namespace analysis {

namespace {

// A weight as the diameter (mm) of a plain string of 1 g/cm³: nearest,
// thicker and thinner then mean for wound and loaded strings what they mean
// for plain ones.
long double weightDiameter(long double mu)
{
    // Density 1 puts every weight on the single scale snapGauge works in, diameters, so a wound or
    // loaded item and the string it is weighed against are compared alike: the heavier of two
    // weights gives the larger of the two diameters.
    return equivalentDiameterOf(mu, 1.0L);
}

// A plain string takes the first item, in catalogue order, of its own material whose diameter
// equals the snapped gauge exactly; gaugeCataloguesOf builds that material's gauge list from these
// same diameters when a catalogue is chosen. Without a snapped gauge only the catalogue is set, so
// stockItem() is null.
StockMatch matchPlain(const StringFigures &row, const SnappedGauge &gauge, SharedCatalogue stock)
{
    StockMatch m;
    m.catalogue = std::move(stock);
    if (!gauge.gauge)
        return m;
    const auto &items = m.catalogue->items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const StockItem &item = items[i];
        if (item.kind == StockKind::Plain && item.material == row.material && item.diameter &&
            *item.diameter == *gauge.gauge) {
            m.item = i;
            break;
        }
    }
    // The snap's tension, difference and range flag are kept even when no item had the gauge's
    // diameter.
    m.tension = gauge.tension;
    m.difference = gauge.difference;
    m.outside = gauge.outside;
    return m;
}

// A string that is not plain is matched by weight. Every wound or loaded item whose linear density
// can be derived goes into a gauge list of weight diameters, the string's own weight is snapped
// into it, and the item is found again through byWeight.
StockMatch matchByWeight(const StringFigures &row, SharedCatalogue stock, Snap snap)
{
    StockMatch m;
    m.catalogue = std::move(stock);
    // A zero, negative or NaN linear density takes no item.
    if (!(row.linearDensity > 0.0L))
        return m;
    GaugeCatalogue weights;
    weights.explicitList = true;
    std::vector<std::pair<long double, std::size_t>> byWeight;
    const auto &items = m.catalogue->items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const StockItem &item = items[i];
        if (item.kind == StockKind::Plain || item.isWire())
            continue;
        // No density is passed, so an item with only a diameter gives no weight here and is left
        // out.
        if (const auto mu = itemLinearDensity(item, std::nullopt)) {
            const long double d = weightDiameter(*mu);
            weights.list.push_back(d);
            byWeight.emplace_back(d, i);
        }
    }
    if (weights.list.empty())
        return m;
    const SnappedGauge s = snapGauge(weightDiameter(row.linearDensity), row.tension, weights, snap);
    if (!s.gauge)
        return m;
    // Exact equality with the value snapGauge gave; two items of the same weight resolve to the
    // first in catalogue order.
    const auto found = std::find_if(byWeight.begin(), byWeight.end(),
                                    [&](const auto &w) { return w.first == *s.gauge; });
    if (found == byWeight.end())
        return m;
    m.item = found->second;
    m.tension = s.tension;
    m.difference = s.difference;
    m.outside = s.outside;
    return m;
}

} // namespace

// The first catalogue of that name, compared exactly; null entries are passed over. An empty name
// means none is chosen.
SharedCatalogue importedCatalogue(const Preferences &preferences, const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    for (const SharedCatalogue &c : preferences.imported) {
        if (c && c->name == name)
            return c;
    }
    return nullptr;
}

// Sorted and without repeats: 0.40, 0.36, 0.40 gives 0.36, 0.40. The list stays explicit even when
// empty, so the material then has no gauge at all.
GaugeCatalogue plainGauges(const StringCatalogue &catalogue, int material)
{
    GaugeCatalogue g;
    g.explicitList = true;
    for (const StockItem &item : catalogue.items) {
        if (item.kind == StockKind::Plain && item.material == material && item.diameter)
            g.list.push_back(*item.diameter);
    }
    std::sort(g.list.begin(), g.list.end());
    g.list.erase(std::unique(g.list.begin(), g.list.end()), g.list.end());
    return g;
}

GaugeCatalogues gaugeCataloguesOf(const Preferences &preferences)
{
    // Each material keeps its own rule or list unless a catalogue of its stock name is imported;
    // then that catalogue's plain diameters replace it, even when there are none.
    GaugeCatalogues out = preferences.catalogues;
    for (int m = 0; m < kMaterials; ++m) {
        const auto i = static_cast<std::size_t>(m);
        if (const SharedCatalogue stock = importedCatalogue(preferences, preferences.stockNames[i]))
            out[i] = plainGauges(*stock, m);
    }
    return out;
}

GaugeCatalogue wireGaugesOf(const Preferences &preferences)
{
    const SharedCatalogue stock = importedCatalogue(preferences, preferences.wireStockName);
    if (!stock)
        return preferences.wireCatalogue;
    GaugeCatalogue g;
    g.explicitList = true;
    for (const StockItem &item : stock->items) {
        if (item.isWire() && item.diameter)
            g.list.push_back(*item.diameter);
    }
    std::sort(g.list.begin(), g.list.end());
    g.list.erase(std::unique(g.list.begin(), g.list.end()), g.list.end());
    // A catalogue without wires leaves the solve its own list.
    return g.list.empty() ? preferences.wireCatalogue : g;
}

std::vector<StockMatch> checkStock(std::span<const StringFigures> rows,
                                   std::span<const SnappedGauge> gauges,
                                   const Preferences &preferences, Snap snap)
{
    // One match per row, in row order: index r names the same string in rows, gauges, the result
    // and the table.
    std::vector<StockMatch> out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const StringFigures &row = rows[r];
        StockMatch m;
        // A material outside 0..kMaterials-1 gets an empty match, so it counts as having no
        // catalogue.
        if (row.material >= 0 && row.material < kMaterials) {
            SharedCatalogue stock = importedCatalogue(
                preferences, preferences.stockNames[static_cast<std::size_t>(row.material)]);
            if (stock && row.computed) {
                try {
                    // A gauges span shorter than rows leaves the later plain rows with an empty
                    // SnappedGauge, hence no item.
                    m = row.kind == StringKind::Plain
                            ? matchPlain(row, r < gauges.size() ? gauges[r] : SnappedGauge{},
                                         std::move(stock))
                            : matchByWeight(row, std::move(stock), snap);
                } catch (const AppError &) {
                    // A failed match drops the catalogue too, so the row looks as if none were
                    // chosen.
                    m = StockMatch{};
                }
            } else {
                // A string that is not computed keeps the catalogue but no item.
                m.catalogue = std::move(stock);
            }
        }
        if (const StockItem *item = m.stockItem()) {
            // Each bound is checked only when the item gives it: with fl_low 40 and fl_high 60, a
            // working index of 65 lies outside. The cap is compared with the tension in N, the
            // unit of max_tension_n.
            m.outsideWindow = (item->flLow && row.workingIndex < *item->flLow) ||
                              (item->flHigh && row.workingIndex > *item->flHigh);
            m.overCap = item->maxTension && m.tension > *item->maxTension;
        }
        out.push_back(std::move(m));
    }
    return out;
}

void orderFromStock(std::vector<OrderLine> &lines, std::span<const StringFigures> rows,
                    std::span<const StockMatch> matches)
{
    // A line whose string has no item keeps the figures it had.
    for (OrderLine &line : lines) {
        // The line's string among the rows: the order may leave none out,
        // but its course and string name it for certain.
        std::size_t r = 0;
        // The first row of the same course and octave flag; matches is indexed like rows.
        while (r < rows.size() && (rows[r].course != line.course || rows[r].octave != line.octave))
            ++r;
        if (r >= rows.size() || r >= matches.size())
            continue;
        const StockMatch &m = matches[r];
        const StockItem *item = m.stockItem();
        if (!item)
            continue;
        line.catalogueCode = item->code;
        line.supply = m.catalogue->name;
        line.tension = m.tension;
        line.outside = m.outside;
        // Gut-equivalent is preferred to unit weight in the text, as in "loaded gut,
        // gut-equivalent ... mm". The gauge becomes the item's diameter even when it has none,
        // replacing the line's own.
        if (line.kind != StringKind::Plain) {
            // Bought as the maker sells it, by its weight.
            QString what = item->kind == StockKind::Loaded ? QStringLiteral("loaded")
                                                           : QStringLiteral("wound");
            if (!item->materialText.isEmpty())
                what += QLatin1Char(' ') + item->materialText;
            if (item->gutEquivalent)
                what += QStringLiteral(", gut-equivalent %1 mm")
                            .arg(RealToDotText(*item->gutEquivalent, 2));
            else if (item->unitWeight)
                what += QStringLiteral(", %1 g/m").arg(RealToDotText(*item->unitWeight, 3));
            line.construction = what;
            line.gauge = item->diameter;
        } else if (item->diameter) {
            // A plain line keeps its gauge unless the item gives a diameter.
            line.gauge = item->diameter;
        }
    }
}

bool anyStock(std::span<const StockMatch> matches)
{
    // Only the catalogue is looked at, not whether an item was found.
    return std::any_of(matches.begin(), matches.end(),
                       [](const StockMatch &m) { return m.catalogue != nullptr; });
}

void appendStockColumns(Table &table, std::span<const StringFigures> rows,
                        std::span<const StockMatch> matches, const TableOptions &options)
{
    if (table.gaugeColumn < 0)
        return;
    // After the three gauge columns, the gauge, its tension and its change, which the fill below
    // writes; a code column beyond the headers' end adds nothing.
    const int codeColumn = table.gaugeColumn + 3;
    if (codeColumn > table.headers.size())
        return;
    table.headers.insert(codeColumn, QStringLiteral("Code"));
    // Tension keeps 1 decimal in N, 2 in any other unit.
    const int tDecimals = options.tensionUnit == TensionUnit::Newton ? 1 : 2;
    for (std::size_t r = 0; r < table.cells.size(); ++r) {
        QStringList &c = table.cells[r];
        const StockMatch m = r < matches.size() ? matches[r] : StockMatch{};
        const StockItem *item = m.stockItem();
        QString code;
        if (item) {
            code = item->code;
            QStringList warnings;
            if (m.outsideWindow)
                warnings << QStringLiteral("f·L outside its window");
            if (m.overCap)
                warnings << QStringLiteral("over its tension cap");
            if (!warnings.isEmpty())
                code += QStringLiteral(" (%1)").arg(warnings.join(QStringLiteral(", ")));
        } else if (m.catalogue && r < rows.size() && rows[r].computed) {
            code = QStringLiteral("none");
        }
        // A row too short for the column is left without the cell.
        if (codeColumn <= c.size())
            c.insert(codeColumn, code);
        // A string that is not plain shows its item where a plain one shows its gauge.
        if (item && r < rows.size() && rows[r].kind != StringKind::Plain &&
            table.gaugeColumn + 2 < c.size()) {
            QString outside;
            if (item->diameter)
                outside =
                    tableNumber(diameterIn(*item->diameter, options.diameterUnit),
                                gaugeDecimals(*item->diameter, options.diameterUnit), options);
            if (m.outside)
                outside +=
                    outside.isEmpty() ? QStringLiteral("(outside)") : QStringLiteral(" (outside)");
            c[table.gaugeColumn] = outside;
            c[table.gaugeColumn + 1] =
                tableNumber(tensionIn(m.tension, options.tensionUnit), tDecimals, options);
            c[table.gaugeColumn + 2] = tableNumber(m.difference, 1, options);
        }
    }
    // The columns after it moved one to the right.
    for (int *column : {&table.statusColumn, &table.kindColumn, &table.tensionColumn,
                        &table.stringsColumn, &table.noteColumn}) {
        if (*column >= codeColumn)
            ++*column;
    }
}

void markStockWarnings(Table &table, std::span<const StringFigures> rows,
                       std::span<const StockMatch> matches, const TableOptions &options)
{
    // statusColumn is read as appendStockColumns left it, after its shift.
    const QString unit = unitName(options.tensionUnit);
    // Only as far as the shortest of matches, rows and the table's cells.
    for (std::size_t r = 0; r < matches.size() && r < rows.size() && r < table.cells.size(); ++r) {
        const StockMatch &m = matches[r];
        const StockItem *item = m.stockItem();
        if (!item || !(m.outsideWindow || m.overCap))
            continue;
        if (r < table.warned.size())
            table.warned[r] = true;
        QStringList more;
        QString tip;
        if (m.outsideWindow) {
            // outsideWindow needs at least one bound, so the last branch below is reached only
            // with fl_high alone.
            more << QStringLiteral("outside %1's f·L").arg(item->code);
            const QString low = item->flLow ? tableNumber(*item->flLow, 0, options) : QString();
            const QString high = item->flHigh ? tableNumber(*item->flHigh, 0, options) : QString();
            tip += QStringLiteral(" %1 is made for an f·L %2; this string works at %3 Hz·m.")
                       .arg(item->code,
                            item->flLow && item->flHigh
                                ? QStringLiteral("from %1 to %2 Hz·m").arg(low, high)
                            : item->flLow ? QStringLiteral("from %1 Hz·m").arg(low)
                                          : QStringLiteral("up to %1 Hz·m").arg(high),
                            tableNumber(rows[r].workingIndex, 1, options));
        }
        if (m.overCap) {
            more << QStringLiteral("over %1's cap").arg(item->code);
            // The cap is shown in the unit chosen, converted from N, like the tension.
            tip +=
                QStringLiteral(" With %1 it pulls %2 %3, above the %4 %3 its maker allows.")
                    .arg(
                        item->code,
                        tableNumber(tensionIn(m.tension, options.tensionUnit), 1, options), unit,
                        tableNumber(tensionIn(*item->maxTension, options.tensionUnit), 1, options));
        }
        if (table.statusColumn >= 0 && table.statusColumn < table.cells[r].size()) {
            QString &status = table.cells[r][table.statusColumn];
            const QString joined = more.join(QStringLiteral(", "));
            // Appended after any status already there, joined by a comma.
            status = status.isEmpty() ? joined : status + QStringLiteral(", ") + joined;
        }
        if (r < table.tooltips.size())
            table.tooltips[r] += tip;
    }
}

} // namespace analysis
