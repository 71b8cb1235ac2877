#pragma once

#include "analysis/analysis.h"
#include "analysis/stringkind.h"

#include <QJsonObject>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// How a string of the analysis is made: plain (the list's material and
// diameter), wound on a core, weighed, or as its maker publishes it. Every
// kind comes to a linear density; the figures follow from it.
namespace analysis {

enum class WireShape
{
    Round,
    Flat,
};

/// One layer of wire.
struct WireLayer
{
    QString metal;           ///< as the metals table names it
    long double density = 0; ///< kg/m³, kept with the string
    WireShape shape = WireShape::Round;
    long double size = 0;             ///< mm: a round wire's diameter, a flat one's thickness
    std::optional<long double> pitch; ///< mm per turn when open-wound; none close-wound

    friend bool operator==(const WireLayer &, const WireLayer &) = default;
};

struct StringDesign
{
    StringKind kind = StringKind::Plain;
    // Wound.
    int coreMaterial = 1;          ///< 0 to 5 (nylon), or -1 for a multifilament core
    long double coreDiameter = 0;  ///< mm
    long double coreDtex = 0;      ///< a multifilament core's linear density
    std::vector<WireLayer> layers; ///< the first on the core, then the second
    // Weighed.
    long double pieceMass = 0;                   ///< g
    long double pieceLength = 0;                 ///< cm
    std::optional<long double> measuredDiameter; ///< mm, the outside as measured
    // Published: a gut-equivalent with its reference density, or a unit weight.
    std::optional<long double> gutEquivalent; ///< mm
    long double referenceDensity = 0;         ///< g/cm³ of the gut-equivalent
    std::optional<long double> unitWeight;    ///< g/m
    /// Weighed or published: the material (0 to 5) the string is made of,
    /// whose strength it is judged by; -1 when not named.
    int material = -1;

    friend bool operator==(const StringDesign &, const StringDesign &) = default;
};

/// The densities (g/cm³) of the six materials as the settings give them;
/// empty where one is no number.
using MaterialDensities = std::array<std::optional<long double>, kMaterials>;

/// What a design comes to.
struct DesignFigures
{
    long double linearDensity = 0; ///< kg/m
    /// Outside diameter (mm): the core and its layers, or as measured; empty
    /// when not known (a published figure).
    std::optional<long double> outerDiameter;
    /// The core a wound string's tension rests on (mm), and its material
    /// (-1 multifilament); empty for the other kinds.
    std::optional<long double> coreDiameter;
    int coreMaterial = -1;
};

/// The most each value of a design may be: beyond them no string is made,
/// and the figures that follow would overflow.
inline constexpr long double kMostDiameterMm = 10.0L;      ///< core, outside, gut-equivalent
inline constexpr long double kMostWireMm = 5.0L;           ///< a wire's diameter or thickness
inline constexpr long double kMostPitchMm = 100.0L;        ///< winding pitch
inline constexpr long double kMostDtex = 1000000.0L;       ///< a multifilament core
inline constexpr long double kMostMetalDensity = 30000.0L; ///< kg/m³ (osmium: 22 590)
inline constexpr long double kMostMaterialDensity = 30.0L; ///< g/cm³
inline constexpr long double kMostPieceMassG = 1000.0L;    ///< a weighed piece
inline constexpr long double kMostPieceLengthCm = 1000.0L; ///< a weighed piece
inline constexpr long double kMostUnitWeight = 1000.0L;    ///< g/m

/// The figures of \a design, not plain. Throws InvalidOperationError whose
/// text names the field (as the design dialog captions it) for a value out of
/// range: a value of 0 or below, or above its most ("Core diameter (mm):
/// enter a number above 0 and at most 10."), a pitch below the wire's width,
/// a gut-equivalent without a reference density, a wound string without a
/// first layer, a core material whose density is not known.
DesignFigures figuresOf(const StringDesign &design, const MaterialDensities &densities);

/// Throws InvalidOperationError, naming the field as figuresOf() does, for a
/// design that figuresOf() refuses whatever the materials' densities.
void checkDesignRanges(const StringDesign &design);

/// Linear density (kg/m) of the core of wound \a design alone: its material
/// and diameter, or its dtex. Throws InvalidOperationError naming the field
/// as figuresOf does.
long double coreLinearDensity(const StringDesign &design, const MaterialDensities &densities);

/// The share of its breaking stress that the core of a wound string of
/// figures \a figures carries at list tension \a tension N, the whole SI
/// tension on the core: coreStress(T, d) / breakingStress(ρ, BI), ρ
/// the core material's density and BI its breaking index. Empty for a
/// string without a solid core (another kind, a multifilament core) or a
/// material whose density or breaking index is not known.
std::optional<long double> coreBreakingRatio(const DesignFigures &figures, long double tension,
                                             const MaterialDensities &densities,
                                             const MaterialLimits &limits);

/// A design as the analysis file keeps it, and back. fromJson throws
/// FileError for an object that does not hold together or a value that
/// checkDesignRanges() refuses.
QJsonObject toJson(const StringDesign &design);
StringDesign designFromJson(const QJsonObject &object);

/// "plain", "wound", "weighed", "published".
QString kindName(StringKind kind);

/// The construction in words, for the table and the order list:
/// "Cu 0.15 on nylon 0.40", "3.000 g on 120.0 cm", "gut-equivalent 1.40 at
/// 1.30", "2.50 g/m"; empty for a plain string.
QString describe(const StringDesign &design, const QStringList &materialNames);

} // namespace analysis
