#pragma once

#include "analysis/analysis.h"
#include "analysis/gauges.h"

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

// The analysis as a table of texts: what the window shows, the CSV file
// holds and the PDF page prints, cell for cell.
namespace analysis {

struct TableOptions
{
    TensionUnit tensionUnit = TensionUnit::Newton;
    DiameterUnit diameterUnit = DiameterUnit::Millimetre;
    long double warningRatio = kDefaultWarningRatio;
    MaterialLimits limits = defaultMaterialLimits(); ///< for the tooltips
    /// "." in every number whatever the locale (files); else the locale's separator.
    bool dotDecimals = false;
};

struct Table
{
    QStringList headers;
    std::vector<QStringList> cells; ///< one list per string, one text per header
    std::vector<Band> bands;        ///< per row
    std::vector<bool> thick;        ///< per row
    std::vector<QString> tooltips;  ///< per row, in words a player understands
    int noteColumn = 2;             ///< the column shown in the note face
    int stringsColumn = -1;         ///< the strings on each fundamental, -1 without
    int tensionColumn = -1;         ///< the list's (or the profile's) tension
    int statusColumn = -1;          ///< "safe", "risky", "breaks", "thick"
    int kindColumn = -1;            ///< how each string is made, -1 without
    int gaugeColumn = -1;           ///< the gauge, then its tension and change; -1 without
    /// Per row, with the bass columns: a warning beside the breaking bands
    /// (thick, dull, outside its window).
    std::vector<bool> warned;
};

/// The table of \a rows (at the list's own pitch standard) and, when
/// \a retuned holds as many rows (the same strings at another a'), the
/// retuned figures beside them: the working index, the ratio and the status
/// at the new pitch, the list's tension and diameter, then the one that
/// changes at the new pitch and its change in per cent. \a noteNames and
/// \a materialNames give the texts of the indexes. With \a fundamentalStrings
/// (per course) a column "Strings" follows "String": the fundamental's count,
/// 1 for an octave string. Never throws.
Table makeTable(std::span<const StringFigures> rows, std::span<const StringFigures> retuned,
                const QStringList &noteNames, const QStringList &materialNames, int retunedAHz,
                Retune retune, const TableOptions &options,
                std::span<const int> fundamentalStrings = {});

/// The gauge of every row by \a snap in its material's catalogue; empty for
/// a row that is not computed or a catalogue that fails. Never throws.
std::vector<SnappedGauge> snapRows(std::span<const StringFigures> rows,
                                   const GaugeCatalogues &catalogues, Snap snap);

/// Appends to \a table the gauge of each row, the tension it gives and the
/// difference in per cent ("outside" where the diameter lies outside the
/// catalogue, "none" where it has no gauge that way), and, with
/// \a equivalentMaterial 0 to 5, the same string's diameter in that material
/// (densities from \a densities, g/cm3; empty where one is unknown).
void appendGaugeColumns(Table &table, std::span<const StringFigures> rows,
                        std::span<const SnappedGauge> gauges, int equivalentMaterial,
                        const QString &equivalentName,
                        std::span<const std::optional<long double>> densities,
                        const TableOptions &options);

/// Marks the rows of \a table that warn (thick, dull, outside a loaded
/// string's window), says so in their status and tooltip, and a wound
/// string's band as its core's. With \a columns, appends how each of \a rows is made ("plain", or
/// the kind and \a constructions[row] in words), its unit weight, its gut-equivalent at \a
/// gutDensity g/cm³ (material 0's), its effective density, the stress on a wound string's core, the
/// cents of its 8th partial, the highest pitch and the longest length below the warning ratio, and
/// its warnings in words. Never throws.
void appendBassColumns(Table &table, std::span<const StringFigures> rows,
                       const QStringList &constructions, std::optional<long double> gutDensity,
                       const TableOptions &options, bool columns);

/// The order's columns, as orderHeaders() names them.
enum OrderColumn
{
    OrderCourse,
    OrderString,
    OrderNote,
    OrderLength,
    OrderBuy,
    OrderGauge,
    OrderTension,
    OrderCount,
    OrderCode,
    kOrderColumns
};

/// "Course", "String", "Note", "Length (cm)", "Buy", "Gauge (mm)",
/// "Tension (N)", "Count", "Code", in the units of \a options.
QStringList orderHeaders(const TableOptions &options);

/// The order as texts, one list of kOrderColumns cells per line: course,
/// "fund." or "oct.", the note (\a noteNames), the length, what to buy (a
/// plain string's material, else its construction), the gauge (with
/// gaugeDecimals(), " (outside)" at the catalogue's end; a string that is
/// not plain its outside, or "by weight") or why there is none, the
/// physical tension, the strings on the course and the catalogue code.
/// Then the totals: where there is more than one source of supply (the
/// line's supply, else a plain string's material name or the kind), each in
/// the order they first appear, the source under Buy and its count; last
/// "Total", with "<n> strings" (the lines) under Buy and the whole count.
std::vector<QStringList> orderTexts(std::span<const OrderLine> lines, const QStringList &noteNames,
                                    const QStringList &materialNames, const TableOptions &options);

/// "safe", "risky", "breaks", or empty for an unknown band.
QString bandName(Band band);

/// \a value with \a decimals digits as the table's cells write figures: the
/// separator of \a options, a change too small to show as "0.0" (never
/// "-0.0"), "?" for a value beyond six bytes. Never throws.
QString tableNumber(long double value, int decimals, const TableOptions &options);

/// The lines after the table in the exports: the strings, the total load
/// and the highest ratio (name and value), then "Order list", the order's
/// headers and its lines (orderTexts()), each field in a cell of its own.
/// Never throws.
std::vector<QStringList> exportTail(const Totals &totals, std::span<const OrderLine> order,
                                    const QStringList &noteNames, const QStringList &materialNames,
                                    const TableOptions &options);

/// The lines of an RFC 4180 file: a header block (\a header, name and value
/// pairs), an empty line, the table's headers and its rows, then, after an
/// empty line, the \a tail lines (cells of each, e.g. exportTail()). Every
/// field is quoted when it holds a comma, a quote or a line break; a text
/// that a spreadsheet would take for a formula (=, +, -, @, a tab or a
/// carriage return first, and not a plain number such as "-3.5") is quoted
/// with a ' before it. Lines end with CR LF; UTF-8.
QByteArray toCsv(const std::vector<std::pair<QString, QString>> &header, const Table &table,
                 const std::vector<QStringList> &tail);

/// One field of a CSV file as toCsv() writes it: quoted when it holds a
/// comma, a quote or a line break, and a text a spreadsheet would take for a
/// formula quoted with a ' before it.
QString csvField(const QString &text);

} // namespace analysis
