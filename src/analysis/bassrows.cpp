// The analysis's strings by their weight: constructions, gut-equivalents,
// stiffness, limits at both ends and the warnings that follow.
#include "bassrows.h"

#include "analysis/bass.h"
#include "physics/errors.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

std::optional<long double> densityOf(const MaterialDensities &densities, int material)
{
    if (material < 0 || material >= kMaterials)
        return std::nullopt;
    const std::optional<long double> &d = densities[static_cast<std::size_t>(material)];
    if (!d || !(*d > 0.0L))
        return std::nullopt;
    return d;
}

std::optional<long double> youngsOf(const BassConditions &c, int material, long double stressPa)
{
    if (material < 0 || material >= kMaterials)
        return std::nullopt;
    const Elasticity &e = c.elasticities[static_cast<std::size_t>(material)];
    if (!e.baseGPa)
        return std::nullopt;
    return youngsModulus(*e.baseGPa, e.slope, stressPa);
}

std::optional<long double> breakingIndexOf(const BassConditions &c, int material)
{
    if (material < 0 || material >= kMaterials)
        return std::nullopt;
    const std::optional<long double> &bi =
        c.limits[static_cast<std::size_t>(material)].breakingIndex;
    if (!bi || !(*bi > 0.0L))
        return std::nullopt;
    return bi;
}

bool isLoaded(StringKind kind)
{
    return kind == StringKind::Weighed || kind == StringKind::Published;
}

// The weight per metre (kg/m) of what carries a weighed or published
// string's tension, of its named material: the solid of its outside where
// that is known, else the whole string taken as of that material. Empty
// without a material or its density.
std::optional<long double> loadedCarrier(const StringFigures &row, const BassConditions &c)
{
    if (!isLoaded(row.kind) || row.namedMaterial < 0)
        return std::nullopt;
    if (!row.outerDiameter)
        return row.linearDensity;
    const auto rho = densityOf(c.densities, row.namedMaterial);
    if (!rho)
        return std::nullopt;
    return solidLinearDensity(*row.outerDiameter, *rho * 1000.0L);
}

// A design's tension, diameter and share of breaking: a wound string's
// core's, a weighed or published string's named material's.
void applyDesign(StringFigures &row, const StringDesign &design, const BassConditions &c)
{
    const DesignFigures d = figuresOf(design, c.densities);
    row.kind = design.kind;
    row.coreMaterial = design.kind == StringKind::Wound ? design.coreMaterial : -2;
    row.namedMaterial = isLoaded(design.kind) ? design.material : -1;
    row.linearDensity = d.linearDensity;
    row.tension = siTension(d.linearDensity, analysedCm(row), row.frequency);
    row.outerDiameter = d.outerDiameter;
    row.diameter = d.outerDiameter.value_or(0.0L);
    row.thick = false;
    row.ratio.reset();
    if (design.kind == StringKind::Wound && d.coreDiameter) {
        const auto bi = breakingIndexOf(c, d.coreMaterial);
        const auto rho = densityOf(c.densities, d.coreMaterial);
        row.coreStress = coreStress(row.tension, *d.coreDiameter);
        if (bi && rho)
            row.ratio = *row.coreStress / breakingStress(*rho, *bi);
    }
    const auto carrier = loadedCarrier(row, c);
    if (const auto bi = breakingIndexOf(c, row.namedMaterial); bi && carrier && *carrier > 0.0L) {
        // Its material carries the whole tension: T / (μ·(2·BI)²), the
        // stress over the breaking stress ρ·(2·BI)² with μ = ρ·A.
        row.ratio = row.tension / (*carrier * (2.0L * *bi) * (2.0L * *bi));
    }
    row.margin.reset();
    if (row.ratio && *row.ratio > 0.0L)
        row.margin = marginOfRatio(*row.ratio);
    row.band = bandOf(row.ratio, c.warningRatio);
}

// Stiffness, the limits at both ends and the warnings of a computed row.
void completeRow(StringFigures &row, const StringDesign *design, const BassConditions &c)
{
    const long double si = row.tension;
    // The diameter that bends, its material, and the weight of what carries
    // the tension.
    std::optional<long double> bending;
    int material = row.material;
    long double carrierMu = row.linearDensity;
    if (row.kind == StringKind::Plain) {
        const auto rho = densityOf(c.densities, row.material);
        if (!rho || !(row.diameter > 0.0L))
            return;
        row.linearDensity = solidLinearDensity(row.diameter, *rho * 1000.0L);
        carrierMu = row.linearDensity;
        row.outerDiameter = row.diameter;
        bending = row.diameter;
    } else if (row.kind == StringKind::Wound && design) {
        material = design->coreMaterial;
        bending = design->coreDiameter;
        const auto rho = densityOf(c.densities, material);
        carrierMu = rho ? solidLinearDensity(design->coreDiameter, *rho * 1000.0L) : 0.0L;
    } else if (const auto carrier = loadedCarrier(row, c)) {
        material = row.namedMaterial;
        bending = row.outerDiameter;
        carrierMu = *carrier;
    } else {
        material = -1;
    }
    if (const auto gut = densityOf(c.densities, 0))
        row.gutEquivalent = equivalentDiameterOf(row.linearDensity, *gut);
    if (row.outerDiameter && *row.outerDiameter > 0.0L)
        row.effectiveDensity =
            row.linearDensity /
            (std::acos(-1.0L) * *row.outerDiameter * *row.outerDiameter / 4.0L * 1.0e-6L) / 1000.0L;

    if (bending && si > 0.0L) {
        const long double stress = coreStress(si, *bending);
        if (const auto e = youngsOf(c, material, stress))
            row.stiffnessCents = partialCents(stiffness(*e, *bending, si, analysedCm(row)), 8);
    }
    // The f·L at which the carrying material reaches the warning ratio: its
    // breaking index for a plain string, less by the carrier's share of the
    // weight for a wound or loaded one.
    if (const auto bi = breakingIndexOf(c, material); bi && carrierMu > 0.0L) {
        const long double highest =
            *bi * std::sqrt(c.warningRatio) * std::sqrt(carrierMu / row.linearDensity);
        if (row.lengthMm > 0.0L)
            row.highestFrequency = highest / (analysedCm(row) * 0.01L);
        if (row.frequency > 0.0L)
            row.longestLength = highest / row.frequency * 100.0L;
    }
    row.dull = row.kind == StringKind::Plain && row.stiffnessCents &&
               *row.stiffnessCents >= c.warnings.dullCents;
    row.outsideWindow =
        (row.kind == StringKind::Weighed || row.kind == StringKind::Published) &&
        (row.workingIndex < c.warnings.loadedLowest || row.workingIndex > c.warnings.loadedHighest);
    if (row.kind == StringKind::Plain) {
        row.loadedAdvised = row.workingIndex < c.warnings.loadedBelow;
        row.octaveAdvised = !row.loadedAdvised && row.workingIndex < c.warnings.octaveBelow;
    }
}

} // namespace

Elasticities defaultElasticities()
{
    Elasticities e;
    e[0] = {6.0L, 0.0L};
    e[1] = {4.5L, 39.0L};
    e[2] = {4.5L, 39.0L};
    e[3] = {6.0L, 0.0L};
    return e;
}

void completeBassFigures(std::vector<StringFigures> &rows, const BassConditions &conditions)
{
    for (StringFigures &row : rows) {
        if (!row.computed)
            continue;
        const auto found = conditions.designs.find({row.course, row.octave});
        const StringDesign *design =
            found != conditions.designs.end() && found->second.kind != StringKind::Plain
                ? &found->second
                : nullptr;
        try {
            if (design)
                applyDesign(row, *design, conditions);
            completeRow(row, design, conditions);
        } catch (const AppError &) {
            const StringKind kind = row.kind;
            row = uncomputed(row);
            row.kind = design ? design->kind : kind;
        }
    }
    // A course that has its octave string needs no advice to get one, nor
    // does the octave string itself.
    for (StringFigures &row : rows) {
        if (row.octave || std::any_of(rows.begin(), rows.end(), [&row](const StringFigures &r) {
                return r.course == row.course && r.octave;
            }))
            row.octaveAdvised = false;
    }
}

QString adviceOf(const StringFigures &row)
{
    QStringList words;
    if (row.dull)
        words << QStringLiteral("dull: consider a loaded or wound string");
    if (row.kind == StringKind::Wound) {
        if (row.band == Band::Risky)
            words << QStringLiteral("core risky");
        else if (row.band == Band::Breaks)
            words << QStringLiteral("core breaks");
    } else if (row.kind == StringKind::Plain && row.band == Band::Breaks) {
        // Its f·L alone breaks it, whatever its gauge.
        words << QStringLiteral("breaks at any gauge: a shorter string, a lower pitch or a "
                                "stronger material");
    }
    if (row.outsideWindow)
        words << QStringLiteral("outside the f·L window of loaded strings");
    if (row.octaveAdvised)
        words << QStringLiteral("octave string advised");
    // "dull" has already said it.
    if (row.loadedAdvised && !row.dull)
        words << QStringLiteral("loaded or wound string advised");
    return words.join(QStringLiteral("; "));
}

} // namespace analysis
