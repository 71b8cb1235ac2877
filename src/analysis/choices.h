#pragma once

#include "analysis/analysis.h"
#include "analysis/bassrows.h"
#include "analysis/gauges.h"
#include "analysis/nutgroups.h"
#include "analysis/planstate.h"
#include "analysis/profile.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The choices of an analysis session, the names they are shown and exported
// with, and the name its exports propose.
namespace analysis {

/// The lowest and highest a' (Hz) the analysis may be taken at.
inline constexpr int kLowestAHz = 300;
inline constexpr int kHighestAHz = 600;

/// What the user chooses in an analysis, kept in the analysis file beside a
/// set (analysisfile.h): the profile, the strings per course, the pitch it is
/// analysed at, the units, the gauge choices, how the strings that are not
/// plain are made, and the nut groups with their lengths.
struct Choices
{
    Profile profile;
    std::array<std::optional<int>, kCourses> strings{}; ///< set by the user, 1 or 2
    std::optional<int> analysedAt;                      ///< a' (Hz) other than the list's
    Retune retune = Retune::KeepTensions;
    TensionUnit tensionUnit = TensionUnit::Newton;
    DiameterUnit diameterUnit = DiameterUnit::Millimetre;
    Snap snap = Snap::Nearest;
    int equivalentMaterial = -1; ///< -1: none shown
    StringDesigns designs;       ///< the strings that are not plain
    bool bassFigures = false;    ///< the table shows every string's weight and stiffness
    NutGroups nutGroups;         ///< empty: the list's two lengths, as the list has them
    PlanStates plan;             ///< the states a change of strings is planned for

    friend bool operator==(const Choices &, const Choices &) = default;
};

/// The fields of the equal and scaled profiles.
enum class ProfileField
{
    EqualStopped,
    EqualOctave,
    EqualDiapason,
    ScaledFirst,
    ScaledStep,
    ScaledFloor,
};
inline constexpr int kProfileFields = 6;

/// The names the choices are shown and exported with, in the order of their
/// values.
QStringList retuneNames();       ///< "keep tensions", "keep gauges"
QStringList profileModeNames();  ///< "as the list", "equal", "scaled", "custom"
QStringList snapNames();         ///< "nearest", "next thicker", "next thinner"
QStringList tensionUnitNames();  ///< "N", "kgf", "lbf"
QStringList diameterUnitNames(); ///< "mm", "inch", "thou"
/// The caption of a profile field, with its unit: "Stopped (N)".
QString profileFieldCaption(ProfileField field);

/// What changed from \a before to \a after, in the words of an undo step:
/// "a'", "Re-pitching", "Profile", "Profile Tension", "Tension", "Strings",
/// "Units", "Gauges", "Same String In", "String Design", "Bass Figures",
/// "Nut Groups", "Plan";
/// "Choices" when several changed at once. Never throws.
QString changeName(const Choices &before, const Choices &after);

/// The file name the analysis's exports propose, ending in "." and
/// \a extension: the set's name ("theorbo.csv" for ".../theorbo.set"), else
/// \a description with the characters a file name may not hold made blanks
/// (at most 64 characters), else "analysis". Never throws.
QString exportFileName(const QString &setPath, const QString &description,
                       const QString &extension);

} // namespace analysis
