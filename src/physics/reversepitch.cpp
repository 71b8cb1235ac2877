// The reverse calculation: the frequency a string of a given diameter reaches.
#include "reversepitch.h"

#include "checkedmath.h"
#include "pitch.h"
#include "real6.h"

long double frequencyOfDiameter(long double diameter, long double density, long double tension,
                                long double length)
{
    const long double rho = roundReal6(density);
    const long double d = roundReal6(diameter);
    // f = sqrt(T g' 40000 / (d^2 rho pi 4 (L/100)^2)), the diameter formula solved for f.
    const long double x = (length * 0.01L) * (length * 0.01L) * 4.0L;
    const long double y = rho * x * kPi;
    const long double z = d * d * y;
    const long double w = tension * kInvG * 40000.0L;
    return roundReal6(checkedSqrt(checkedDivide(w, z)));
}

long double nearestNoteIndex(long double frequency, long double aHz)
{
    // ln a - ln(a/2) is ln 2, taken as that difference as the pitch scale does.
    const long double n = checkedDivide((checkedLog(frequency) - checkedLog(aHz)) * -12.0L,
                                        checkedLog(aHz) - checkedLog(aHz * 0.5L)) +
                          kPitchStandardNoteIndex;
    return std::nearbyint(n); // halves to the even neighbour
}
