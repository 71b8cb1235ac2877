#pragma once

#include "analysis/gauges.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

// Bass strings: wound and loaded strings by their linear density, the plain
// gut string of the same weight (the gut-equivalent), the load on a wound
// string's core, the stiffness that makes a thick plain string dull, and the
// wire that winds a bass to a tension. SI units inside (kg/m, N, Pa); the
// arguments say their units. Everything in long double, in the order the
// formulas are written.
namespace analysis {

/// A metal a string is wound with, and its density (kg/m³).
struct Metal
{
    QString name;
    long double density = 0;

    friend bool operator==(const Metal &, const Metal &) = default;
};
/// Copper 8960, silver 10 490, silver-plated copper (as copper), brass 8750,
/// aluminium 2700, tungsten 19 250, steel 7850 kg/m³; copper first.
std::vector<Metal> defaultMetals();

/// Linear density (kg/m) of a solid round string or core of \a diameterMm mm
/// and \a density kg/m³: ρ·π·d²/4. Throws InvalidOperationError unless both
/// are above 0.
long double solidLinearDensity(long double diameterMm, long double density);

/// Linear density (kg/m) of a multifilament core of \a dtex (grams per
/// 10 km). Throws InvalidOperationError unless it is above 0.
long double multifilamentLinearDensity(long double dtex);

/// Linear density (kg/m) of a layer of round wire of \a wireMm mm and
/// \a density kg/m³ wound on \a underMm mm: ρ·(π·d_w²/4)·√(1 + (π·(d_in +
/// d_w)/p)²), \a pitchMm the advance per turn, p = d_w close-wound (no
/// pitch). Throws InvalidOperationError for a wire or base of 0 or below, or a
/// pitch below the wire's width.
long double roundWireLinearDensity(long double wireMm, long double density, long double underMm,
                                   std::optional<long double> pitchMm = std::nullopt);

/// Linear density (kg/m) of a layer of flat wire \a thicknessMm thick and
/// \a density kg/m³, close-wound on \a underMm mm: ρ·π·t·(d_in + t). Throws
/// InvalidOperationError for a thickness or base of 0 or below.
long double flatWireLinearDensity(long double thicknessMm, long double density,
                                  long double underMm);

/// Linear density (kg/m) of \a massG grams weighed over \a lengthCm cm.
/// Throws InvalidOperationError unless both are above 0.
long double weighedLinearDensity(long double massG, long double lengthCm);

/// A unit weight of \a poundsPerInch lb/in in g/m: 453.59237 g on 2.54 cm,
/// 1 lb/in = 17 857.967 g/m.
long double gramsPerMetreFromPoundsPerInch(long double poundsPerInch);

/// Linear density (kg/m) of the plain string of \a diameterMm mm and
/// \a densityGcm3 g/cm³ a maker gives as a string's gut-equivalent.
long double linearDensityOfEquivalent(long double diameterMm, long double densityGcm3);

/// Tension (N, SI) of a string of \a mu kg/m sounding \a frequencyHz over
/// \a lengthCm cm: μ·(2·L·f)².
long double siTension(long double mu, long double lengthCm, long double frequencyHz);
/// The linear density (kg/m) that gives tension \a tension (N, SI) at
/// \a frequencyHz over \a lengthCm cm. Throws DivisionByZeroError for a
/// length or frequency of 0.
long double linearDensityFor(long double tension, long double lengthCm, long double frequencyHz);

/// Diameter (mm) of the plain string of \a densityGcm3 g/cm³ as heavy as
/// \a mu kg/m: √(4·μ / (π·ρ)). Throws InvalidOperationError unless both are
/// above 0.
long double equivalentDiameterOf(long double mu, long double densityGcm3);

/// Stress (Pa) of a core of \a diameterMm mm carrying \a siTensionN N alone.
long double coreStress(long double siTensionN, long double diameterMm);
/// The stress (Pa) at which a material of \a densityGcm3 g/cm³ and breaking
/// index \a breakingIndex Hz·m breaks: ρ·(2·BI)².
long double breakingStress(long double densityGcm3, long double breakingIndex);

/// Stiffness parameter B = π³·E·d⁴ / (64·T·L²) of a string of \a diameterMm
/// mm (the core's for a wound string), Young's modulus \a youngsPa Pa, SI
/// tension \a siTensionN N and \a lengthCm cm. Throws DivisionByZeroError
/// for a tension or length of 0.
long double stiffness(long double youngsPa, long double diameterMm, long double siTensionN,
                      long double lengthCm);
/// How far (cents) partial \a n of a string of stiffness \a b lies above
/// n·f₀: 1200·log₂(√(1 + b·n²)), for the 8th partial 600·log₂(1 + 64·B).
long double partialCents(long double b, int n = 8);

/// Young's modulus (Pa) of a material given as \a baseGPa GPa plus \a slope
/// times the string's stress \a stressPa (nylon: 4.5 GPa + 39·σ).
long double youngsModulus(long double baseGPa, long double slope, long double stressPa);

/// The wire that winds a bass to a tension.
struct WireDesign
{
    long double exactMm = 0; ///< the diameter that gives the tension exactly
    /// The stocked wire by the snap rule; empty when the catalogue has none
    /// that way.
    std::optional<long double> wireMm;
    bool outside = false;          ///< the exact diameter lies outside the catalogue
    long double tension = 0;       ///< tension (N) with the stocked wire
    long double linearDensity = 0; ///< kg/m with the stocked wire
};

/// The wire of \a density kg/m³ in one layer on a core of \a coreMu kg/m and
/// \a coreMm mm that gives tension \a tension N at \a frequencyHz over
/// \a lengthCm cm, and the stocked wire of \a catalogue chosen by \a snap:
/// round and close-wound, round and open-wound at \a pitchMm, or flat
/// (\a flat, its thickness). Throws InvalidOperationError when the core alone
/// is already heavier than the tension allows ("the core alone gives more"),
/// when no wire up to an open pitch gives it, or as the functions above.
WireDesign designWire(long double coreMu, long double coreMm, long double density,
                      long double tension, long double lengthCm, long double frequencyHz,
                      const GaugeCatalogue &catalogue, Snap snap, bool flat = false,
                      std::optional<long double> pitchMm = std::nullopt);

/// The default wire catalogue: 0.05 to 0.40 mm by 0.01.
GaugeCatalogue defaultWireCatalogue();

} // namespace analysis
