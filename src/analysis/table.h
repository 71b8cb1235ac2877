#pragma once

#include "analysis/analysis.h"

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
};

/// The table of \a rows (at the list's own pitch standard) and, when
/// \a retuned holds as many rows (the same strings at another a'), the
/// retuned figures beside them: the working index, the ratio and the status
/// at the new pitch, the list's tension and diameter, then the one that
/// changes at the new pitch and its change in per cent. \a noteNames and
/// \a materialNames give the texts of the indexes. Never throws.
Table makeTable(std::span<const StringFigures> rows, std::span<const StringFigures> retuned,
                const QStringList &noteNames, const QStringList &materialNames, int retunedAHz,
                Retune retune, const TableOptions &options);

/// "safe", "risky", "breaks", or empty for an unknown band.
QString bandName(Band band);

/// The lines of an RFC 4180 file: a header block (\a header, name and value
/// pairs), an empty line, the table's headers and its rows, then \a tail
/// lines (name and value pairs, e.g. the totals). Every field is quoted when
/// it holds a comma, a quote or a line break; lines end with CR LF; UTF-8.
QByteArray toCsv(const std::vector<std::pair<QString, QString>> &header, const Table &table,
                 const std::vector<std::pair<QString, QString>> &tail);

} // namespace analysis
