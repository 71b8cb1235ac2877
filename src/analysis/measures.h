#pragma once

#include "analysis/analysis.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

// The measures the analysis's chart can show of every string, and the jumps
// of a measure between neighbouring courses.
namespace analysis {

class Study;

/// What the chart shows per string, in the order of the chart's choice.
enum class Measure
{
    Tension,           ///< today's tension, in the table's tension unit
    PercentOfBreaking, ///< the ratio as the table shows it, × 100
    Margin,            ///< semitones up to breaking, 12·log2(BI / WI)
    FeelMidString,     ///< 4T/L, N/mm
    FeelNearBridge,    ///< T·L / (a·(L − a)) at a from the bridge, N/mm
    Stiffness,         ///< cents of the 8th partial above 8·f₀
    WorkingIndex,      ///< f·L, Hz·m
};
inline constexpr int kMeasures = 7;

/// Where the feel near the bridge is taken unless the user says otherwise (cm).
inline constexpr long double kDefaultFeelDistanceCm = 10.0L;
/// The change between neighbours (per cent of the smaller) above which they
/// are marked unless the user says otherwise.
inline constexpr long double kDefaultJumpPercent = 15.0L;
/// The f·L (Hz·m) under which a plain string loses its sound, and the least
/// it is still used at.
inline constexpr long double kAcousticLimit = 100.0L;
inline constexpr long double kLowestAcousticLimit = 80.0L;

/// How the measures are worked out besides the strings.
struct MeasureOptions
{
    TensionUnit tensionUnit = TensionUnit::Newton;
    long double feelDistanceCm = kDefaultFeelDistanceCm; ///< from the bridge
};

/// The names of the measures for the user, in the order of Measure.
QStringList measureNames();

/// The name of \a measure with its unit, as a chart is captioned with it:
/// "Tension (N)", "Feel at 10 cm from the bridge (N/mm)".
QString measureTitle(Measure measure, const MeasureOptions &options);
/// The same as short as a value axis can hold it: "At 10 cm (N/mm)".
QString measureAxisTitle(Measure measure, const MeasureOptions &options);

/// Force per displacement (N/mm) of a string of tension \a tensionN (N) and
/// length \a lengthCm, pressed at \a distanceCm from one end: T·L / (a·(L − a)),
/// lengths taken in mm. Throws InvalidOperationError unless 0 < a < L.
long double feelAt(long double tensionN, long double lengthCm, long double distanceCm);

/// The same at the middle of the string, 4T/L (N/mm, L in mm). Throws
/// InvalidOperationError for a length of 0 or below.
long double feelAtMiddle(long double tensionN, long double lengthCm);

/// The f·L (Hz·m) at which \a row would break, WI / √ratio: its material's
/// breaking index (its core's for a wound string); none without a ratio.
std::optional<long double> breakingIndexAt(const StringFigures &row);

/// \a measure of \a row; none when the row is not computed or the measure
/// cannot be had of it (no ratio, no stiffness, the feel's distance not
/// within its length). Never throws.
std::optional<long double> measureOf(const StringFigures &row, Measure measure,
                                     const MeasureOptions &options);

/// \a measure of every row of \a rows, in their order. Never throws.
std::vector<std::optional<long double>>
measureValues(std::span<const StringFigures> rows, Measure measure, const MeasureOptions &options);

/// Two neighbouring strings between which a measure changes by more than the
/// threshold.
struct Jump
{
    int from = 0; ///< the row of the lower-numbered course
    int to = 0;   ///< the row of the next course's string of the same kind
    /// The change from \a from to \a to in per cent of the smaller of the two
    /// (+20 from 30 to 36, -20 from 36 to 30); none when the smaller is 0 or
    /// the two lie on either side of 0.
    std::optional<long double> percent;
};

/// The change from \a a to \a b in per cent of the smaller in size: none
/// when that is 0 or the signs differ (and the two are not equal).
std::optional<long double> changePercent(long double a, long double b);

/// The pairs of \a rows whose \a values (one per row) change by more than
/// \a thresholdPercent of the smaller: the fundamentals of courses c and c + 1,
/// and the octave strings of courses c and c + 1. A change that has no per
/// cent (from or across 0) is a jump. A pair with a value missing is not.
/// In course order. Never throws.
std::vector<Jump> jumpsOf(std::span<const StringFigures> rows,
                          std::span<const std::optional<long double>> values,
                          long double thresholdPercent);

/// The chart of one measure over a session's strings.
struct MeasureChart
{
    Measure measure = Measure::Tension;
    MeasureOptions options;
    QString title;                                           ///< the measure and its unit
    QString axisTitle;                                       ///< the same, short
    std::vector<std::optional<long double>> values;          ///< per row of Study::rows()
    std::vector<std::optional<long double>> references;      ///< per row; empty without a reference
    std::vector<std::optional<long double>> breakingIndexes; ///< per row, Hz·m
    std::vector<Jump> jumps;
};

/// \a measure of the strings of \a study as analysed, with its reference's
/// same strings, against the feel distance and jump threshold of its
/// preferences. Never throws.
MeasureChart measureChart(const Study &study, Measure measure);
/// The same for the measure its preferences choose.
MeasureChart measureChart(const Study &study);

/// A sentence for row \a row about the jumps of \a chart it is in ("Jump in
/// tension between courses 3 and 4: +20 %."), empty when in none; numbers with
/// the locale's separator.
QString jumpText(const MeasureChart &chart, std::span<const StringFigures> rows, int row);

} // namespace analysis
