#pragma once

#include "analysis/planstate.h"
#include "analysis/studyfigures.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

// A change of pitch or tuning planned before restringing: every string of a
// session, kept at its gauge, at each state planned, with a verdict and the
// string to buy where the one on the instrument will not do.
namespace analysis {

enum class Verdict
{
    Unknown,       ///< its material's breaking index is not known
    Safe,          ///< below the warning ratio, neither slack nor too low
    Risky,         ///< from the warning ratio up to 1
    Breaks,        ///< a ratio of breaking stress of 1 and above
    Slack,         ///< its tension falls below the slack share of its present tension
    BelowAcoustic, ///< a plain string whose f·L falls below the loaded strings' limit
};

/// "unknown", "safe", "risky", "breaks", "slack", "too low".
QString verdictName(Verdict verdict);
/// The band whose colour a verdict is shown in; Unknown for slack and too low.
Band verdictBand(Verdict verdict);

/// One string at one state.
struct PlanCell
{
    Verdict verdict = Verdict::Unknown;
    bool computed = false;        ///< false: the string has no figures
    long double frequency = 0;    ///< Hz
    long double tension = 0;      ///< N at its present gauge
    long double workingIndex = 0; ///< Hz·m
    std::optional<long double> ratio;
    long double change = 0; ///< per cent of its present tension
    /// Where it breaks or goes slack, a plain string's diameter (mm) at its
    /// profile's tension at this state, and the gauge (mm) and catalogue code
    /// of its material's catalogue nearest to it (the code empty without an
    /// imported catalogue).
    std::optional<long double> buyDiameter;
    std::optional<long double> buyGauge;
    QString buyCode;
    /// Breaks or goes slack, but is not plain: its design is to be made again.
    bool redesign = false;
};

struct PlanColumn
{
    PlanState state;
    std::vector<PlanCell> cells; ///< per string of the session's rows
};

/// The plan: one column per state.
struct Plan
{
    std::vector<PlanColumn> columns;
};

/// Throws InvalidOperationError naming the tuning when one of \a states is a
/// tuning with no notes, fewer courses than \a rows have strings on, or no
/// note for a course with strings.
void checkPlanStates(std::span<const PlanState> states, std::span<const StringFigures> rows);

/// Every string of \a figures' analysed rows at each of \a states, kept at
/// its present diameter (its gauge where the catalogue has one, else its
/// computed diameter): the tension grows with f² and the working index with
/// f. An a' moves every note; a tuning gives each course its note at the a'
/// analysed (an octave string an octave above); a dry day of c cents puts
/// plain gut strings c cents sharp and gut-cored wound strings c cents flat,
/// the others unchanged. Thresholds from the preferences: the warning ratio,
/// the slack share (slackPercent) and the loaded strings' limit (loadedBelow).
/// A string that cannot be computed, or whose course a tuning lacks, is
/// not computed in that state. Never throws.
Plan planOf(const StudyFigures &figures, std::span<const PlanState> states);

/// The plan as texts, cell for cell, as the window shows and the CSV holds it.
struct PlanTable
{
    QStringList headers; ///< "Course", "String", "Note", then one per state
    static constexpr int kStateColumn = 3;
    std::vector<QStringList> cells; ///< per string; a state's cell is its verdict's word
    std::vector<std::vector<Verdict>> verdicts; ///< per string, per state
    std::vector<QStringList> figures;           ///< per string, per state: "88.1 %" or "23.5 N"
    std::vector<QStringList> buys;              ///< per string, per state: "buy 0.62 mm" or empty
    std::vector<QStringList> tooltips;          ///< per string, per state
};

/// The table of \a plan of \a figures' strings, in the units chosen, "."
/// decimals when \a dotDecimals. Never throws.
PlanTable planTableOf(const Plan &plan, const StudyFigures &figures, bool dotDecimals);

/// The plan as a CSV file: the exports' header, then per string its course,
/// string and note and for each state its verdict, figure and string to buy.
QByteArray planCsvOf(const PlanTable &table, const StudyFigures &figures);

} // namespace analysis
