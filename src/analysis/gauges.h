#pragma once

#include "analysis/analysis.h"
#include "analysis/stringkind.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

// Strings are sold in steps of diameter: the gauge a string maker has that
// comes nearest to the computed diameter, the tension it really gives, and
// the order list of a whole set.
namespace analysis {

/// The diameters (mm) a material can be bought in: a rule (from, to, step)
/// or an explicit list.
struct GaugeCatalogue
{
    bool explicitList = false;
    long double from = 0.30L;
    long double to = 3.00L;
    long double step = 0.02L;
    std::vector<long double> list; ///< ascending, used when explicitList

    /// The gauges, ascending; a rule's steps counted in whole micrometres so
    /// that 0.30 + 27 x 0.02 is 0.84 exactly as a text. Throws
    /// InvalidOperationError for a rule with a step or a first gauge under
    /// one micrometre once rounded, or from above to, or a list with no gauge
    /// above 0.
    std::vector<long double> gauges() const;

    friend bool operator==(const GaugeCatalogue &, const GaugeCatalogue &) = default;
};
using GaugeCatalogues = std::array<GaugeCatalogue, kMaterials>;

/// The texts typed into a catalogue: a rule, or a list of diameters
/// separated by blanks, commas or semicolons. Throws ConversionError for an
/// entry that is no number, InvalidOperationError as gauges() does.
GaugeCatalogue catalogueFromRule(const QString &from, const QString &to, const QString &step);
GaugeCatalogue catalogueFromList(const QString &list);
/// The list's entries as text, "." decimals, blanks between.
QString listText(const GaugeCatalogue &catalogue);

/// Decimals a gauge of \a millimetres is shown with in \a unit: in mm as
/// many as the catalogue gives it, to the micrometre, at least two (0.38,
/// 0.385); in inches two more and in thou one fewer, the same resolution.
int gaugeDecimals(long double millimetres, DiameterUnit unit);

enum class Snap
{
    Nearest,     ///< the nearest gauge; halfway goes to the thicker
    NextThicker, ///< the smallest gauge at or above the diameter
    NextThinner, ///< the largest gauge at or below the diameter
};

struct SnappedGauge
{
    /// The chosen gauge, empty when the catalogue has none that way.
    std::optional<long double> gauge;
    /// The diameter lies outside the catalogue's range (the nearest gauge
    /// is then its first or last).
    bool outside = false;
    long double tension = 0;    ///< N at the gauge: T x (gauge / d)^2
    long double difference = 0; ///< per cent of T
};

/// The gauge for diameter \a d (mm) that gives tension \a tension (N) at its
/// pitch and length. Throws InvalidOperationError for d of 0 or below, or
/// as GaugeCatalogue::gauges().
SnappedGauge snapGauge(long double d, long double tension, const GaugeCatalogue &catalogue,
                       Snap mode);

/// Diameter (mm) of a string of density \a otherDensity at the same pitch,
/// length and tension as one of \a d mm and density \a density:
/// d x √(ρ / ρ other). Throws InvalidOperationError unless both densities
/// are above 0.
long double equivalentDiameter(long double d, long double density, long double otherDensity);

/// One line of the order: one string of the set, as a string shop is asked
/// for it.
struct OrderLine
{
    int course = 0;           ///< 1 to 14
    bool octave = false;      ///< the octave string of its course, else the fundamental
    int note = -1;            ///< index into the note list
    long double lengthMm = 0; ///< the vibrating length it is bought for: its nut's, mm
    StringKind kind = StringKind::Plain;
    int material = -1; ///< a plain string's material, 0 to 5
    /// A plain string's gauge (mm); a string that is not plain, its outside
    /// when known.
    std::optional<long double> gauge;
    bool outside = false; ///< the gauge is the end of the catalogue
    /// A string that is not plain in words ("Cu 0.15 on nylon 0.40,
    /// gut-equivalent 1.36 mm"); empty for a plain one.
    QString construction;
    /// Why a plain string has no gauge, or any string no figures ("none in
    /// the catalogue", "not computed"); empty when it has them.
    QString missing;
    std::optional<long double> tension; ///< N, physical, when computed
    int strings = 0; ///< on this course: the fundamental's count, 1 for an octave string
    /// Where the string is bought; empty for by its material (plain) or kind.
    QString supply;
    QString catalogueCode; ///< the catalogue's code for it, empty without one

    friend bool operator==(const OrderLine &, const OrderLine &) = default;
};

/// The strings to buy, one line per string of \a rows in their (course)
/// order: each fundamental counted \a fundamentalStrings[course - 1] times,
/// each octave string once. A plain string is bought by its gauge in
/// \a gauges (per row); one that is not plain by its construction,
/// \a constructions[row] in words (describe()), to which a wound or weighed
/// string adds its gut-equivalent. A line without figures says why. Never
/// throws.
std::vector<OrderLine> orderList(std::span<const StringFigures> rows,
                                 std::span<const SnappedGauge> gauges,
                                 std::span<const int> fundamentalStrings,
                                 const QStringList &constructions = {});

} // namespace analysis
