// Bass strings: linear densities of wound, weighed and published strings,
// gut-equivalents, core loads, stiffness, and the wire for a tension.
#include "bass.h"

#include "physics/checkedmath.h"
#include "physics/errors.h"

#include <cmath>

namespace analysis {

namespace {

constexpr long double kMetresPerMm = 0.001L;

void requirePositive(long double value, const char *what)
{
    if (!(value > 0.0L) || !std::isfinite(value))
        throw InvalidOperationError(std::string(what) + " must be above 0");
}

} // namespace

std::vector<Metal> defaultMetals()
{
    return {{QStringLiteral("copper"), 8960.0L},
            {QStringLiteral("silver"), 10490.0L},
            {QStringLiteral("silver-plated copper"), 8960.0L},
            {QStringLiteral("brass"), 8750.0L},
            {QStringLiteral("aluminium"), 2700.0L},
            {QStringLiteral("tungsten"), 19250.0L},
            {QStringLiteral("steel"), 7850.0L}};
}

long double solidLinearDensity(long double diameterMm, long double density)
{
    requirePositive(diameterMm, "A diameter");
    requirePositive(density, "A density");
    const long double d = diameterMm * kMetresPerMm;
    return density * kPi * d * d / 4.0L;
}

long double multifilamentLinearDensity(long double dtex)
{
    requirePositive(dtex, "A linear density in dtex");
    // 1 dtex is 1 g on 10 km.
    return dtex * 1.0e-7L;
}

long double roundWireLinearDensity(long double wireMm, long double density, long double underMm,
                                   std::optional<long double> pitchMm)
{
    requirePositive(wireMm, "A wire");
    requirePositive(underMm, "The diameter under a winding");
    requirePositive(density, "A density");
    const long double p = pitchMm.value_or(wireMm);
    if (!(p >= wireMm))
        throw InvalidOperationError("A winding pitch must be at least the wire's width");
    const long double dw = wireMm * kMetresPerMm;
    const long double din = underMm * kMetresPerMm;
    const long double pm = p * kMetresPerMm;
    const long double turn = kPi * (din + dw) / pm;
    return density * (kPi * dw * dw / 4.0L) * checkedSqrt(1.0L + turn * turn);
}

long double flatWireLinearDensity(long double thicknessMm, long double density, long double underMm)
{
    requirePositive(thicknessMm, "A wire");
    requirePositive(underMm, "The diameter under a winding");
    requirePositive(density, "A density");
    const long double t = thicknessMm * kMetresPerMm;
    const long double din = underMm * kMetresPerMm;
    return density * kPi * t * (din + t);
}

long double weighedLinearDensity(long double massG, long double lengthCm)
{
    requirePositive(massG, "A mass");
    requirePositive(lengthCm, "A length");
    return (massG * 0.001L) / (lengthCm * 0.01L);
}

long double gramsPerMetreFromPoundsPerInch(long double poundsPerInch)
{
    return poundsPerInch * (453.59237L / 0.0254L);
}

long double linearDensityOfEquivalent(long double diameterMm, long double densityGcm3)
{
    return solidLinearDensity(diameterMm, densityGcm3 * 1000.0L);
}

long double siTension(long double mu, long double lengthCm, long double frequencyHz)
{
    const long double wave = 2.0L * (lengthCm * 0.01L) * frequencyHz;
    return mu * (wave * wave);
}

long double linearDensityFor(long double tension, long double lengthCm, long double frequencyHz)
{
    const long double wave = 2.0L * (lengthCm * 0.01L) * frequencyHz;
    return checkedDivide(tension, wave * wave);
}

long double equivalentDiameterOf(long double mu, long double densityGcm3)
{
    requirePositive(mu, "A linear density");
    requirePositive(densityGcm3, "A density");
    return checkedSqrt(4.0L * mu / (kPi * (densityGcm3 * 1000.0L))) / kMetresPerMm;
}

long double coreStress(long double siTensionN, long double diameterMm)
{
    requirePositive(diameterMm, "A core");
    const long double d = diameterMm * kMetresPerMm;
    return siTensionN / (kPi * d * d / 4.0L);
}

long double breakingStress(long double densityGcm3, long double breakingIndex)
{
    const long double twice = 2.0L * breakingIndex;
    return (densityGcm3 * 1000.0L) * (twice * twice);
}

long double stiffness(long double youngsPa, long double diameterMm, long double siTensionN,
                      long double lengthCm)
{
    const long double d = diameterMm * kMetresPerMm;
    const long double l = lengthCm * 0.01L;
    const long double pi3 = kPi * kPi * kPi;
    return checkedDivide(pi3 * youngsPa * (d * d * d * d), 64.0L * siTensionN * (l * l));
}

long double partialCents(long double b, int n)
{
    const long double nn = static_cast<long double>(n) * static_cast<long double>(n);
    return 600.0L * checkedLog(1.0L + b * nn) / std::log(2.0L);
}

long double youngsModulus(long double baseGPa, long double slope, long double stressPa)
{
    return baseGPa * 1.0e9L + slope * stressPa;
}

GaugeCatalogue defaultWireCatalogue()
{
    GaugeCatalogue c;
    c.from = 0.05L;
    c.to = 0.40L;
    c.step = 0.01L;
    return c;
}

WireDesign designWire(long double coreMu, long double coreMm, long double density,
                      long double tension, long double lengthCm, long double frequencyHz,
                      const GaugeCatalogue &catalogue, Snap snap, bool flat,
                      std::optional<long double> pitchMm)
{
    requirePositive(tension, "A tension");
    const long double wanted = linearDensityFor(tension, lengthCm, frequencyHz);
    if (!(wanted > coreMu))
        throw InvalidOperationError("The core alone gives more than this tension");
    if (flat)
        pitchMm.reset();
    const auto mu = [&](long double wireMm) {
        return coreMu + (flat ? flatWireLinearDensity(wireMm, density, coreMm)
                              : roundWireLinearDensity(wireMm, density, coreMm, pitchMm));
    };
    // The weight grows with the wire: halve the interval to the last digit.
    // An open winding's wire is no wider than its pitch.
    long double low = 0.0L;
    long double high = pitchMm ? *pitchMm : 1.0L;
    if (pitchMm && mu(high) < wanted)
        throw InvalidOperationError("Winding pitch (mm): no wire up to the pitch gives this "
                                    "tension");
    while (mu(high) < wanted) {
        high *= 2.0L;
        if (high > 1.0e6L)
            throw InvalidOperationError("No wire gives this tension");
    }
    for (int i = 0; i < 200 && high - low > 0.0L; ++i) {
        const long double middle = (low + high) / 2.0L;
        if (middle <= low || middle >= high)
            break;
        (middle > 0.0L && mu(middle) < wanted ? low : high) = middle;
    }
    WireDesign w;
    w.exactMm = high;
    const SnappedGauge stocked = snapGauge(w.exactMm, tension, catalogue, snap);
    w.outside = stocked.outside;
    w.wireMm = stocked.gauge;
    if (w.wireMm) {
        w.linearDensity = mu(*w.wireMm);
        w.tension = siTension(w.linearDensity, lengthCm, frequencyHz);
    }
    return w;
}

} // namespace analysis
