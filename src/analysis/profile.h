#pragma once

#include "analysis/analysis.h"
#include "analysis/gauges.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

// Tension profiles: makers string a set by profile rather than by the list's
// six tensions. A profile gives every string its physical tension; the
// diameters then follow from it. The list and its set file are
// never changed by a profile.
namespace analysis {

enum class ProfileMode
{
    AsList, ///< the list's own tensions
    Equal,  ///< one tension for the stopped fundamentals, one for the octave strings, one for the
            ///< diapasons
    Scaled, ///< course 1 at a tension, each lower course a per cent less, down to a floor
    Custom, ///< typed per string
};

/// A string of the set: its course (1 to 14) and whether it is the octave string.
using StringKey = std::pair<int, bool>;

struct Profile
{
    ProfileMode mode = ProfileMode::AsList;
    long double equalStopped = 35.0L;        ///< N
    long double equalOctave = 26.0L;         ///< N
    long double equalDiapason = 35.0L;       ///< N
    long double scaledFirst = 35.0L;         ///< N, course 1
    long double scaledStep = 3.0L;           ///< per cent less on each lower course
    long double scaledFloor = 20.0L;         ///< N, no string below it
    std::map<StringKey, long double> custom; ///< N, strings not typed keep the list's tension

    friend bool operator==(const Profile &, const Profile &) = default;
};

/// True when \a newtons may be a profile's tension: above 0, and, as the list
/// keeps the tension of that string (x kListPerPhysicalTension), a six-byte
/// real (under 2^127, about 1.7e38, and not so small that it would be kept
/// as 0). Never throws.
bool isProfileTension(long double newtons);

/// \a courses with every string's tension taken from \a profile, whose
/// tensions are physical: each goes into the records as the list would hold
/// the tension of that string (x kListPerPhysicalTension, rounded to six
/// bytes); notes, materials, lengths and
/// diapason flags unchanged. Scaled: course n gets max(floor, first x
/// (1 - step/100)^(n-1)), diapasons included; an octave string takes its
/// course's tension in the proportion the suggested-tension rule gives octave
/// strings (0.73 to 1, 0.906 or 0.796), a diapason's octave string in the
/// proportion of the list's two diapason tensions, never below the floor.
/// Never throws; a course whose proportion cannot be computed keeps the
/// list's tensions.
std::array<stringOb, kCourses> withProfile(std::span<const stringOb> courses,
                                           const Profile &profile);

} // namespace analysis
