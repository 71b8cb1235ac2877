// The string record: suggested tensions, frequency and diameters.
#include "stringob.h"

#include "checkedmath.h"
#include "numtext.h"
#include "pitch.h"
#include "settings/settingslist.h"

namespace {
constexpr long double kInvRoot = 0.48780487804878048780487804878048780488L; // 1/2.05
constexpr long double kCourseFactor[4] = {1.0L, 0.906L, 0.796L, 0.73L};
} // namespace

long double stringOb::tension(int courseType, int adjust) const
{
    const long double s = (checkedLog(strLen) - checkedLog(50.0L)) * kInvRoot;
    const long double e = checkedExp(checkedLog(32.2L) + s);
    const long double a = static_cast<long double>(static_cast<long long>(adjust) + 100) * 0.01L;
    const long double k =
        (courseType >= 1 && courseType <= 4) ? kCourseFactor[courseType - 1] : 0.0L;
    return roundReal6(e * a * k);
}

long double stringOb::freq() const
{
    return pitchFrequency(aHz, pitchIdx);
}

long double stringOb::Density(const SettingsList &settings) const
{
    return roundReal6(settings.materialDensity(fundMat));
}

long double stringOb::ODensity(const SettingsList &settings) const
{
    return roundReal6(settings.materialDensity(octMat));
}

long double stringOb::diameter(long double f, long double density, const Real6 &stopped,
                               const Real6 &diapason) const
{
    const bool diap = isDiap == 1;
    const long double L = diap ? diapLen : strLen;
    const long double T = (diap ? diapason : stopped).toLongDouble();
    const long double A = f * f;
    const long double B = (L * 0.01L) * (L * 0.01L) * 4.0L * A;
    const long double C = density * B * kPi;
    const long double D = T * kInvG * 40000.0L;
    return roundReal6(checkedSqrt(checkedDivide(D, C)));
}

long double stringOb::Diam(const SettingsList &settings) const
{
    const long double f = freq();
    return diameter(f, Density(settings), fundTen, diapFundTen);
}

long double stringOb::Odiam(const SettingsList &settings) const
{
    const long double f = 2.0L * freq();
    return diameter(f, ODensity(settings), octTen, diapOctTen);
}

void stringOb::init()
{
    strLen = 0;
    diapLen = 0;
    aHz = 0;
    pitchIdx = -1;
    isDiap = 0;
    fundMat = -1;
    octMat = -1;
    fundTen = Real6();
    octTen = Real6();
    diapFundTen = Real6();
    diapOctTen = Real6();
}
