#pragma once

#include "analysis/analysis.h"
#include "analysis/profile.h"
#include "analysis/stringdesign.h"

#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

// The analysis's strings by their weight: the construction of each string
// that is not plain, and for every string its linear density, its
// gut-equivalent, its stiffness, the pitch and length it stays safe to, and
// the warnings a maker reads in its row.
namespace analysis {

/// Young's modulus of a material: \a baseGPa GPa plus \a slope times the
/// string's stress (nylon: 4.5 GPa + 39·σ); unknown without a base.
struct Elasticity
{
    std::optional<long double> baseGPa;
    long double slope = 0;

    friend bool operator==(const Elasticity &, const Elasticity &) = default;
};
using Elasticities = std::array<Elasticity, kMaterials>;

/// Gut 6.0 GPa and nylon 4.5 GPa + 39·σ (measured on harp strings), PVF as
/// nylon (its fast modulus was found to follow stress almost exactly as
/// nylon's), Nylgut as gut; the two user-defined materials unknown.
Elasticities defaultElasticities();

/// When a string's row warns, beside the breaking bands.
struct BassWarnings
{
    /// A plain string whose 8th partial lies this many cents or more above
    /// 8·f₀ is dull: a quarter-tone.
    long double dullCents = 50.0L;
    /// The f·L (Hz·m) a weighed or published (loaded) string is made for.
    long double loadedLowest = 30.0L;
    long double loadedHighest = 100.0L;
    /// Below these f·L (Hz·m) a plain string loses quality: an octave string
    /// is advised, and lower still a loaded or wound string (a string
    /// maker's published limits).
    long double octaveBelow = 100.0L;
    long double loadedBelow = 80.0L;

    friend bool operator==(const BassWarnings &, const BassWarnings &) = default;
};

using StringDesigns = std::map<StringKey, StringDesign>;

struct BassConditions
{
    MaterialDensities densities; ///< g/cm³ of the six materials
    MaterialLimits limits = defaultMaterialLimits();
    long double warningRatio = kDefaultWarningRatio;
    Elasticities elasticities = defaultElasticities();
    BassWarnings warnings;
    StringDesigns designs; ///< the strings that are not plain
};

/// Completes every computed row. A row with a design takes the design's
/// tension at the row's frequency and length, its outer diameter as its
/// diameter (0 when not known) and as its ratio and band the share of
/// breaking of what carries its tension: a wound string's core, a weighed or
/// published string's named material (over its outside where that is known,
/// else as a string of that material of its weight), unknown without one
/// (a multifilament core, no material named); a design that does not hold leaves the row not
/// computed. Every row then gets its linear density, gut-equivalent (at the
/// density of material 0), stiffness (plain and wound strings of a material
/// whose modulus is known), highest pitch and longest length below the
/// warning ratio, and its warnings. Never throws.
void completeBassFigures(std::vector<StringFigures> &rows, const BassConditions &conditions);

/// The warnings of \a row in words, for its row: "dull: consider a loaded or
/// wound string", "core risky", "core breaks", "outside the f·L window of
/// loaded strings"; empty without one.
QString adviceOf(const StringFigures &row);

} // namespace analysis
