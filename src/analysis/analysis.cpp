// The figures of a string set: working and breaking indexes, bands, totals and units.
#include "analysis.h"

#include "physics/checkedmath.h"
#include "physics/errors.h"
#include "physics/pitch.h"
#include "settings/settingslist.h"

#include <cmath>

namespace analysis {

namespace {

constexpr long double kNewtonsPerKgf = 9.80665L;
constexpr long double kNewtonsPerLbf = 4.4482216152605L;
constexpr long double kMillimetresPerInch = 25.4L;

bool isIndex(int index, int count)
{
    return index >= 0 && index < count;
}

// The figures of one string that the list already computes (tension and
// diameter), then those that follow from them.
void completeFigures(StringFigures &row, const stringOb &record, const SettingsList &settings,
                     const Conditions &conditions)
{
    const bool diap = row.diapason;
    const Real6 &listTension = row.octave ? (diap ? record.diapOctTen : record.octTen)
                                          : (diap ? record.diapFundTen : record.fundTen);
    const long double octaveFactor = row.octave ? 2.0L : 1.0L;
    row.frequency = octaveFactor * record.freq();
    // The one place where the list's tension becomes the string's own.
    row.tension = listTension.toLongDouble() / kListPerPhysicalTension;
    row.diameter = row.octave ? record.Odiam(settings) : record.Diam(settings);
    // At a nut group's own length: the same string stretched over more or
    // less, d ∝ 1/L at the same tension and pitch, T ∝ L² at the same gauge.
    const long double listMm = static_cast<long double>(row.lengthCm) * 10.0L;
    const bool otherLength = row.lengthMm != listMm;
    const bool keepTensions = conditions.retune == Retune::KeepTensions;
    if (otherLength) {
        if (keepTensions) {
            row.diameter = checkedDivide(row.diameter * listMm, row.lengthMm);
        } else {
            const long double q = checkedDivide(row.lengthMm, listMm);
            row.tension = row.tension * (q * q);
        }
    }

    if (conditions.retuneTo && *conditions.retuneTo != record.aHz) {
        stringOb retuned = record;
        retuned.aHz = *conditions.retuneTo;
        const long double frequency = octaveFactor * retuned.freq();
        if (keepTensions) {
            row.diameter = row.octave ? retuned.Odiam(settings) : retuned.Diam(settings);
            if (otherLength)
                row.diameter = checkedDivide(row.diameter * listMm, row.lengthMm);
        } else {
            // Tension grows with the square of the frequency at a given gauge.
            const long double q = checkedDivide(frequency, row.frequency);
            row.tension = row.tension * (q * q);
        }
        row.frequency = frequency;
    }

    row.workingIndex = workingIndex(row.frequency, analysedCm(row));
    const MaterialLimit &limit = conditions.limits[row.material];
    if (limit.breakingIndex && *limit.breakingIndex > 0.0L) {
        row.ratio = breakingRatio(row.workingIndex, *limit.breakingIndex);
        if (row.workingIndex > 0.0L)
            row.margin = breakingMargin(row.workingIndex, *limit.breakingIndex);
    }
    row.band = bandOf(row.ratio, conditions.warningRatio);
    row.thick = limit.maxDiameter && row.diameter > *limit.maxDiameter;
    row.computed = true;
}

} // namespace

long double breakingIndexFromStrength(long double strengthMPa, long double densityGcm3)
{
    if (!(strengthMPa > 0.0L) || !(densityGcm3 > 0.0L))
        throw InvalidOperationError("Strength and density must be above 0");
    // σ in Pa over ρ in kg/m3 is a squared speed; half of it is f·L at breaking.
    const long double sigma = strengthMPa * 1.0e6L;
    const long double rho = densityGcm3 * 1000.0L;
    return 0.5L * checkedSqrt(sigma / rho);
}

MaterialLimits defaultMaterialLimits()
{
    MaterialLimits limits;
    limits[0] = {260.0L, 1.75L};
    limits[1] = {breakingIndexFromStrength(300.0L, 1.14L), std::nullopt};
    limits[2] = {breakingIndexFromStrength(413.0L, 1.79L), std::nullopt};
    limits[3] = {260.0L, std::nullopt};
    return limits;
}

StringFigures uncomputed(const StringFigures &row)
{
    StringFigures bare;
    bare.course = row.course;
    bare.octave = row.octave;
    bare.note = row.note;
    bare.material = row.material;
    bare.diapason = row.diapason;
    bare.lengthCm = row.lengthCm;
    bare.lengthMm = row.lengthMm;
    return bare;
}

long double workingIndex(long double frequencyHz, long double lengthCm)
{
    return frequencyHz * (lengthCm * 0.01L);
}

long double breakingRatio(long double workingIndex, long double breakingIndex)
{
    if (!(breakingIndex > 0.0L))
        throw InvalidOperationError("A breaking index must be above 0");
    const long double q = workingIndex / breakingIndex;
    return q * q;
}

long double breakingMargin(long double workingIndex, long double breakingIndex)
{
    if (!(workingIndex > 0.0L) || !(breakingIndex > 0.0L))
        throw InvalidOperationError("A working and a breaking index must be above 0");
    return 12.0L * std::log2(breakingIndex / workingIndex);
}

long double marginOfRatio(long double ratio)
{
    if (!(ratio > 0.0L))
        throw InvalidOperationError("A ratio of breaking stress must be above 0");
    // The stress goes with f², a semitone with 2^(1/12) in f.
    return -6.0L * std::log2(ratio);
}

Band bandOf(std::optional<long double> ratio, long double warningRatio)
{
    if (!ratio)
        return Band::Unknown;
    if (*ratio >= 1.0L)
        return Band::Breaks;
    if (*ratio >= warningRatio)
        return Band::Risky;
    return Band::Safe;
}

std::vector<StringFigures> analyseStrings(std::span<const stringOb> courses,
                                          const SettingsList &settings,
                                          const Conditions &conditions)
{
    std::vector<StringFigures> rows;
    for (std::size_t i = 0; i < courses.size(); ++i) {
        const stringOb &record = courses[i];
        if (!isIndex(record.pitchIdx, kNoteCount) || !isIndex(record.fundMat, kMaterials))
            continue;
        for (const bool octave : {false, true}) {
            if (octave && !isIndex(record.octMat, kMaterials))
                continue;
            StringFigures row;
            row.course = static_cast<int>(i) + 1;
            row.octave = octave;
            row.note = record.pitchIdx;
            row.material = octave ? record.octMat : record.fundMat;
            row.diapason = record.isDiap == 1;
            row.lengthCm = row.diapason ? record.diapLen : record.strLen;
            const int tenths = i < conditions.lengthTenths.size() ? conditions.lengthTenths[i] : 0;
            row.lengthMm = tenths > 0 ? static_cast<long double>(tenths) / 10.0L
                                      : static_cast<long double>(row.lengthCm) * 10.0L;
            try {
                completeFigures(row, record, settings, conditions);
            } catch (const AppError &) {
                row = uncomputed(row);
            }
            rows.push_back(row);
        }
    }
    return rows;
}

int defaultFundamentalStrings(int course, bool hasOctave)
{
    return course == 1 || hasOctave ? 1 : 2;
}

Totals totalsOf(std::span<const StringFigures> rows, std::span<const int> fundamentalStrings)
{
    Totals t;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const StringFigures &row = rows[r];
        const std::size_t course = static_cast<std::size_t>(row.course - 1);
        const int count = row.octave                           ? 1
                          : course < fundamentalStrings.size() ? fundamentalStrings[course]
                                                               : 1;
        t.strings += count;
        if (!row.computed)
            continue;
        t.load = t.load + row.tension * static_cast<long double>(count);
        if (row.ratio && (!t.highestRatio || *row.ratio > *t.highestRatio)) {
            t.highestRatio = row.ratio;
            t.highestRow = static_cast<int>(r);
        }
    }
    return t;
}

long double tensionIn(long double newtons, TensionUnit unit)
{
    switch (unit) {
    case TensionUnit::KilogramForce:
        return newtons / kNewtonsPerKgf;
    case TensionUnit::PoundForce:
        return newtons / kNewtonsPerLbf;
    case TensionUnit::Newton:
        break;
    }
    return newtons;
}

long double tensionFrom(long double value, TensionUnit unit)
{
    switch (unit) {
    case TensionUnit::KilogramForce:
        return value * kNewtonsPerKgf;
    case TensionUnit::PoundForce:
        return value * kNewtonsPerLbf;
    case TensionUnit::Newton:
        break;
    }
    return value;
}

long double diameterIn(long double millimetres, DiameterUnit unit)
{
    switch (unit) {
    case DiameterUnit::Inch:
        return millimetres / kMillimetresPerInch;
    case DiameterUnit::Thou:
        return millimetres / kMillimetresPerInch * 1000.0L;
    case DiameterUnit::Millimetre:
        break;
    }
    return millimetres;
}

int diameterDecimals(DiameterUnit unit)
{
    switch (unit) {
    case DiameterUnit::Inch:
        return 4;
    case DiameterUnit::Thou:
        return 1;
    case DiameterUnit::Millimetre:
        break;
    }
    return 2;
}

QString unitName(TensionUnit unit)
{
    switch (unit) {
    case TensionUnit::KilogramForce:
        return QStringLiteral("kgf");
    case TensionUnit::PoundForce:
        return QStringLiteral("lbf");
    case TensionUnit::Newton:
        break;
    }
    return QStringLiteral("N");
}

QString unitName(DiameterUnit unit)
{
    switch (unit) {
    case DiameterUnit::Inch:
        return QStringLiteral("inch");
    case DiameterUnit::Thou:
        return QStringLiteral("thou");
    case DiameterUnit::Millimetre:
        break;
    }
    return QStringLiteral("mm");
}

} // namespace analysis
