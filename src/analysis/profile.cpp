// Tension profiles: every string's tension from one rule.
#include "profile.h"

#include "physics/errors.h"

#include <cmath>

namespace analysis {

bool isProfileTension(long double newtons)
{
    if (!(newtons > 0.0L))
        return false;
    try {
        return Real6(newtons * kListPerPhysicalTension).toLongDouble() > 0.0L;
    } catch (const AppError &) {
        return false;
    }
}

namespace {

long double atLeast(long double value, long double floor)
{
    return value < floor ? floor : value;
}

// The tension of course \a n (1 based) by the scaled profile.
long double scaledTension(const Profile &p, int n)
{
    const long double q = 1.0L - p.scaledStep * 0.01L;
    return atLeast(p.scaledFirst * std::pow(q, static_cast<long double>(n - 1)), p.scaledFloor);
}

// A profile's tension (physical) as the list's records keep it: the tension
// whose string the list's formula gives.
Real6 listReal(long double newtons)
{
    return Real6(newtons * kListPerPhysicalTension);
}

} // namespace

std::array<stringOb, kCourses> withProfile(std::span<const stringOb> courses,
                                           const Profile &profile)
{
    std::array<stringOb, kCourses> out{};
    for (std::size_t i = 0; i < out.size() && i < courses.size(); ++i)
        out[i] = courses[i];
    if (profile.mode == ProfileMode::AsList)
        return out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        stringOb &r = out[i];
        const int n = static_cast<int>(i) + 1;
        switch (profile.mode) {
        case ProfileMode::Equal:
            r.fundTen = listReal(profile.equalStopped);
            r.octTen = listReal(profile.equalOctave);
            r.diapFundTen = listReal(profile.equalDiapason);
            r.diapOctTen = listReal(profile.equalOctave);
            break;
        case ProfileMode::Scaled: {
            const stringOb listed = r;
            try {
                const int type = n == 1 ? 1 : n == 2 ? 2 : 3;
                const long double fundamental = scaledTension(profile, n);
                const long double octave = fundamental * (r.tension(4, 0) / r.tension(type, 0));
                const long double diapOctave =
                    fundamental * (r.diapOctTen.toLongDouble() / r.diapFundTen.toLongDouble());
                r.fundTen = listReal(fundamental);
                r.octTen = listReal(atLeast(octave, profile.scaledFloor));
                r.diapFundTen = listReal(fundamental);
                if (std::isfinite(diapOctave))
                    r.diapOctTen = listReal(atLeast(diapOctave, profile.scaledFloor));
            } catch (const AppError &) {
                r = listed; // no length to scale by: the list's tensions
            }
            break;
        }
        case ProfileMode::Custom: {
            const bool diap = r.isDiap == 1;
            if (const auto it = profile.custom.find({n, false}); it != profile.custom.end())
                (diap ? r.diapFundTen : r.fundTen) = listReal(it->second);
            if (const auto it = profile.custom.find({n, true}); it != profile.custom.end())
                (diap ? r.diapOctTen : r.octTen) = listReal(it->second);
            break;
        }
        case ProfileMode::AsList:
            break;
        }
    }
    return out;
}

} // namespace analysis
