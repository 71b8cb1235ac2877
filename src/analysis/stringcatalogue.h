#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// A string maker's catalogue as a CSV file: the strings it sells by code,
// each with what gives its weight (a diameter, a unit weight or a
// gut-equivalent at a reference density) and the limits the maker states.
namespace analysis {

/// How a catalogue's string is made.
enum class StockKind
{
    Plain,
    Wound,
    Loaded,
};

/// One row of a catalogue. Numbers are as the file gives them: mm, g/cm³,
/// g/m, Hz·m, N.
struct StockItem
{
    QString code;
    StockKind kind = StockKind::Plain;
    /// The material as the file names it.
    QString materialText;
    /// The material it names, 0 to 5; -1 for a metal (a wire for winding).
    int material = -1;
    /// The metal a wire row names (kind wound), as the metals list spells it.
    QString metal;
    std::optional<long double> diameter;
    std::optional<long double> gutEquivalent;
    std::optional<long double> referenceDensity;
    std::optional<long double> unitWeight;
    std::optional<long double> flLow;
    std::optional<long double> flHigh;
    std::optional<long double> maxTension;
    QString pack;
    QString price;
    int line = 0; ///< where the file gave it

    /// A bare wire of a metal, for winding.
    bool isWire() const { return material < 0; }

    friend bool operator==(const StockItem &, const StockItem &) = default;
};

/// A catalogue: its name (the file's, without ".csv"), the maker and date
/// of its first line, and its rows in file order.
struct StringCatalogue
{
    QString name;
    QString maker;
    QString date;
    QString note;
    std::vector<StockItem> items;

    friend bool operator==(const StringCatalogue &, const StringCatalogue &) = default;
};
using SharedCatalogue = std::shared_ptr<const StringCatalogue>;

/// What a catalogue file gave: the rows read, and one "Line N: reason" for
/// every row left out.
struct CatalogueReading
{
    StringCatalogue catalogue;
    QStringList refusals;
};

/// Largest catalogue file read, in bytes (10 MB), and most rows.
inline constexpr qsizetype kMaxCatalogueBytes = 10 * 1024 * 1024;
inline constexpr qsizetype kMaxCatalogueRows = 200000;

/// Reads catalogue \a bytes: UTF-8 CSV with "." decimals, a header row
/// naming at least code, kind and material (any order, other columns
/// ignored), an optional first line "# maker: <name>; date: <yyyy-mm-dd>".
/// A material is one of \a materialNames (as the list shows them) or the
/// words gut, nylon, PVF or Nylgut, any case; a wound row may name one of
/// \a metalNames instead: a wire of that metal. Rows that do not hold
/// together are left out with their reason. Throws FileError naming
/// \a fileName for bytes that are no such CSV (binary, empty, no header),
/// over kMaxCatalogueBytes or over kMaxCatalogueRows rows.
CatalogueReading readCatalogue(const QByteArray &bytes, const QString &fileName,
                               const QStringList &materialNames, const QStringList &metalNames);

/// Reads the file at \a path as readCatalogue() does, its name the file's
/// without the extension; the size is checked before the file is read.
/// Throws FileError naming the file when it cannot be read.
CatalogueReading readCatalogueFile(const QString &path, const QStringList &materialNames,
                                   const QStringList &metalNames);

/// \a catalogue as a file readCatalogue() reads back the same: the first line
/// when there is a maker or date, the header with every column, one line per
/// row. Every cell is escaped as the program's CSV exports escape it, so that
/// no code becomes a formula. Lines end with CR LF.
QByteArray catalogueCsv(const StringCatalogue &catalogue);

/// Linear density (kg/m) of \a item: by its unit weight, else its
/// gut-equivalent at its reference density, else its diameter at \a density
/// (g/cm³, the material's; a wire's metal in kg/m³ / 1000); empty when none
/// of these is known. Never throws.
std::optional<long double> itemLinearDensity(const StockItem &item,
                                             std::optional<long double> density);

/// The folder imported catalogues are kept in: "catalogues" in the user's
/// data folder of the program.
QString userCatalogueFolder();

/// Every "*.csv" of \a folder read as a catalogue, sorted by name; a file
/// that cannot be read is left out. Never throws.
std::vector<SharedCatalogue> loadCatalogues(const QString &folder, const QStringList &materialNames,
                                            const QStringList &metalNames);

/// Writes \a catalogue as "<name>.csv" into \a folder (made when missing),
/// atomically. Throws FileError.
void keepCatalogue(const QString &folder, const StringCatalogue &catalogue);

} // namespace analysis
