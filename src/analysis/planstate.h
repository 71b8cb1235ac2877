#pragma once

#include <QString>

#include <span>
#include <vector>

// The states a change of strings is planned for: another a', another tuning
// of the same instrument, or a dry day; how they are typed and shown.
namespace analysis {

/// A string kept at its gauge and let down a minor third (three semitones)
/// keeps 2^(-1/2), 70.7 %, of its tension: the share below which a plan calls
/// it slack unless the user chooses another. A change of a' by a semitone or
/// a whole tone (89.1 %, 79.4 %) stays above it.
inline constexpr long double kDefaultSlackPercent = 70.7L;

/// The most cents a dry day may shift a string by, either way.
inline constexpr int kMostDryCents = 100;

enum class PlanKind
{
    Pitch,  ///< the strings at another a'
    Tuning, ///< the strings at other notes, the a' analysed
    DryDay, ///< plain gut strings sharp, gut-cored wound strings flat
};

/// A tuning a plan may take: a template's or another set's notes.
struct PlanTuning
{
    QString name;
    std::vector<int> notes; ///< per course, course 1 first: indexes into NoteNames()

    friend bool operator==(const PlanTuning &, const PlanTuning &) = default;
};

/// One state the strings are planned for.
struct PlanState
{
    PlanKind kind = PlanKind::Pitch;
    int aHz = 0;       ///< Pitch: a' (Hz), 300 to 600
    PlanTuning tuning; ///< Tuning
    int cents = 0;     ///< DryDay: -100 to 100 and not 0 (below 0: a damp day)

    friend bool operator==(const PlanState &, const PlanState &) = default;
};
using PlanStates = std::vector<PlanState>;

/// A state as typed and shown: "415", the tuning's name, "dry 20".
QString planStateText(const PlanState &state);
/// The states separated by ", ".
QString planStatesText(std::span<const PlanState> states);

/// The states typed in \a text, separated by commas or semicolons: a whole
/// number is an a' (300 to 600 Hz), "dry N" a dry day of N cents (1 to 100;
/// "dry -N" a damp one), anything else the name of one of \a tunings (case
/// ignored; a name may hold commas, the longest name that fits is taken). Empty entries are
/// skipped; an empty text is no state. Throws ConversionError naming the entry for an a' out of
/// range, a dry day beyond 100 cents or of 0, or a name of no tuning; InvalidOperationError naming
/// the tuning for one without notes.
PlanStates parsePlanStates(const QString &text, std::span<const PlanTuning> tunings);

} // namespace analysis
