#pragma once

#include "analysis/stringkind.h"
#include "physics/courses.h"
#include "physics/stringob.h"
#include "settings/settingslist.h"

#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

// Figures of a string set beyond the gauges: how near each string works to
// its breaking point, the load on the bridge, and the same set at another
// pitch standard. Everything in long double, in the order the formulas are
// written; nothing here rounds for display.
namespace analysis {

inline constexpr int kMaterials = SettingsList::kMaterialCount;
inline constexpr int kCourses = kCourseCount;
/// The list window's diameter formula, d = √(40000·T / 9.81 / (4·π·ρ·L²·f²)),
/// gives the string that pulls with 10 / 9.81 of the tension T typed there:
/// the physical tension μ·(2·L·f)² of a string the list gives for T is
/// T / 0.981. The analysis works in physical tension; the list's tensions
/// enter it once, here, and a tension of the analysis goes into the list's
/// records (whose formula then gives its string) as T x 0.981.
inline constexpr long double kListPerPhysicalTension = 0.981L;

/// Ratio of breaking stress from which a string is "risky".
inline constexpr long double kDefaultWarningRatio = 0.85L;

/// What a material stands: the f·L at which a string of it breaks whatever
/// its diameter (Hz·m), and the thickest plain string that still sounds well
/// (mm). Either may be unknown.
struct MaterialLimit
{
    std::optional<long double> breakingIndex;
    std::optional<long double> maxDiameter;

    friend bool operator==(const MaterialLimit &, const MaterialLimit &) = default;
};
using MaterialLimits = std::array<MaterialLimit, kMaterials>;

/// Breaking index (Hz·m) of a material of tensile strength \a strengthMPa
/// (MPa) and density \a densityGcm3 (g/cm3): ½·√(σ/ρ) in SI units. Throws
/// InvalidOperationError unless both are above 0.
long double breakingIndexFromStrength(long double strengthMPa, long double densityGcm3);

/// The published figures: gut 260 Hz·m (the average breaking f·L measured by
/// a string maker) and at most 1.75 mm plain; nylon from 300 MPa at 1140
/// kg/m3, PVF from 413 MPa at 1790 kg/m3; Nylgut as gut; the two
/// user-defined materials unknown.
MaterialLimits defaultMaterialLimits();

/// Working index f·L (Hz·m) of a string sounding \a frequencyHz over
/// \a lengthCm centimetres.
long double workingIndex(long double frequencyHz, long double lengthCm);

/// Ratio of the string's stress to its breaking stress, (WI/BI)^2. Throws
/// InvalidOperationError for a breaking index of 0 or below.
long double breakingRatio(long double workingIndex, long double breakingIndex);

/// Margin to breaking in semitones, 12·log2(BI / WI): how far a string could
/// be raised before it breaks (below 0: it breaks already). Throws
/// InvalidOperationError unless both are above 0.
long double breakingMargin(long double workingIndex, long double breakingIndex);
/// The same from a ratio of breaking stress, -6·log2(ratio). Throws
/// InvalidOperationError unless \a ratio is above 0.
long double marginOfRatio(long double ratio);

enum class Band
{
    Unknown, ///< the material's breaking index is not known
    Safe,    ///< below the warning ratio
    Risky,   ///< from the warning ratio up to 1
    Breaks,  ///< 1 and above
};

/// The band of \a ratio against \a warningRatio.
Band bandOf(std::optional<long double> ratio, long double warningRatio);

enum class Retune
{
    KeepTensions, ///< the tensions stay, the diameters follow the new pitch
    KeepGauges,   ///< the diameters stay, the tensions follow the new pitch
};

/// One string of the set.
struct StringFigures
{
    int course = 0;      ///< 1 to 14
    bool octave = false; ///< the octave string of its course, else the fundamental
    int note = -1;       ///< index into the note list
    int material = -1;   ///< 0 to 5
    bool diapason = false;
    int lengthCm = 0; ///< the list's length for it, whole centimetres
    /// The vibrating length analysed, mm (to 0.1 mm): its nut group's, else
    /// the list's.
    long double lengthMm = 0;
    /// False when the figures cannot be computed (a density that is no
    /// number, a length of 0): only the fields above hold.
    bool computed = false;
    long double frequency = 0;    ///< Hz
    long double tension = 0;      ///< N
    long double diameter = 0;     ///< mm
    long double workingIndex = 0; ///< Hz·m
    std::optional<long double> ratio;
    /// How far the string could be raised before it breaks, in semitones:
    /// 12·log2(BI / WI), or -6·log2(ratio) for a wound string's core.
    std::optional<long double> margin;
    Band band = Band::Unknown;
    bool thick = false; ///< thicker than the material's plain maximum

    // How the string is made, and what follows from its weight
    // (completeBassFigures). A string of another kind than plain takes its
    // tension from its construction at its frequency and length; its ratio
    // and band are its core's (wound) or its named material's (weighed,
    // published), else unknown.
    StringKind kind = StringKind::Plain;
    /// A wound string's core: 0 to 5, -1 multifilament; -2 for no core.
    int coreMaterial = -2;
    /// A weighed or published string's material as its design names it,
    /// -1 when not named (or another kind).
    int namedMaterial = -1;
    long double linearDensity = 0;               ///< kg/m
    std::optional<long double> gutEquivalent;    ///< mm, at the density of material 0
    std::optional<long double> outerDiameter;    ///< mm, when known
    std::optional<long double> effectiveDensity; ///< g/cm³, when the outside is known
    std::optional<long double> coreStress;       ///< Pa on a wound string\'s core
    std::optional<long double> stiffnessCents;   ///< the 8th partial above 8·f₀
    std::optional<long double> highestFrequency; ///< Hz below the warning ratio here
    std::optional<long double> longestLength;    ///< cm below the warning ratio at this pitch
    bool dull = false;          ///< a plain string whose 8th partial lies too sharp
    bool outsideWindow = false; ///< a loaded string outside its f·L window
    /// A plain string below the f·L at which it starts to lose quality: on a
    /// lute an octave string is then used; lower still, a loaded or wound one.
    bool octaveAdvised = false;
    bool loadedAdvised = false;
};

/// The vibrating length of \a row analysed, in centimetres.
inline long double analysedCm(const StringFigures &row)
{
    return row.lengthMm / 10.0L;
}

/// \a row as a string whose figures cannot be computed: only what names it
/// (course, octave, note, material, diapason, lengths) kept.
StringFigures uncomputed(const StringFigures &row);

/// What the analysis reads besides the courses.
struct Conditions
{
    MaterialLimits limits = defaultMaterialLimits();
    long double warningRatio = kDefaultWarningRatio;
    /// Another a' (Hz) than the courses' own, and what is kept when retuning.
    std::optional<int> retuneTo;
    Retune retune = Retune::KeepTensions;
    /// Per course, the vibrating length of its nut group in tenths of a
    /// millimetre; 0 for the list's own. Where it differs from the list's,
    /// \a retune says what is kept, as at another a'.
    std::array<int, kCourses> lengthTenths{};
};

/// One row per string that exists, in course order, the fundamental before
/// the octave string: a course with a note and a fundamental material has a
/// fundamental, and an octave string when it also has an octave material.
/// Tensions and diameters are those of the list (the record's tensions, the
/// diameters of Diam and Odiam); at another length than the list's, or
/// retuned, they follow Conditions::retune: kept tensions give diameters in
/// proportion to 1/L and 1/f, kept gauges tensions in proportion to L² and f².
/// Never throws: a string whose figures fail is kept with computed false.
std::vector<StringFigures> analyseStrings(std::span<const stringOb> courses,
                                          const SettingsList &settings,
                                          const Conditions &conditions);

/// Strings a course carries on its fundamental by default: 1 on course 1 and
/// on a course with an octave string, else 2 (a unison pair).
int defaultFundamentalStrings(int course, bool hasOctave);

struct Totals
{
    int strings = 0;      ///< every string on the instrument
    long double load = 0; ///< N, the sum of every string's tension
    std::optional<long double> highestRatio;
    int highestRow = -1; ///< row of the highest ratio, -1 without one
};

/// The totals of \a rows, with \a fundamentalStrings[course - 1] strings on
/// each fundamental (each octave string counts once).
Totals totalsOf(std::span<const StringFigures> rows, std::span<const int> fundamentalStrings);

enum class TensionUnit
{
    Newton,
    KilogramForce,
    PoundForce,
};
enum class DiameterUnit
{
    Millimetre,
    Inch,
    Thou,
};

/// \a newtons in \a unit (1 kgf = 9.80665 N, 1 lbf = 4.4482216152605 N).
long double tensionIn(long double newtons, TensionUnit unit);
/// Newtons of \a value in \a unit: \a value x 9.80665 for kgf, x 4.4482216152605 for lbf.
long double tensionFrom(long double value, TensionUnit unit);
/// \a millimetres in \a unit (1 inch = 25.4 mm, 1 thou = 0.001 inch).
long double diameterIn(long double millimetres, DiameterUnit unit);
/// Decimals a diameter is shown with in \a unit: 2 in mm, 4 in inches, 1 in thou.
int diameterDecimals(DiameterUnit unit);
QString unitName(TensionUnit unit);
QString unitName(DiameterUnit unit);

} // namespace analysis
