// How a string is made (plain, wound, weighed, published), what each kind
// comes to, and its form in the analysis file.
#include "stringdesign.h"

#include "analysis/bass.h"
#include "physics/errors.h"
#include "physics/numtext.h"

#include <QJsonArray>

#include <charconv>
#include <cmath>

namespace analysis {

namespace {

// Marked noreturn so callers need no return after it. The message is "field: rule.", and with the
// default rule a missing or non-positive number reads "<field>: enter a number above 0.".
[[noreturn]] void refuse(const char *field, const char *rule = "enter a number above 0")
{
    throw InvalidOperationError(std::string(field) + ": " + rule + ".");
}

void requirePositive(long double value, const char *field)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // along with 0 and negatives. The isfinite test also refuses infinity.
    if (!(value > 0.0L) || !std::isfinite(value))
        refuse(field);
}

// A value above 0 and at most \a highest, beyond which no string is made:
// a figure past it would overflow the figures that follow from it, or the
// double the analysis file keeps it in.
void requireRange(long double value, const char *field, long double highest)
{
    // The positive check comes first, so 0 or NaN gets the plain message rather than the range
    // one. For example, with highest 3, a value of 2 passes, while 4 throws with the limit written
    // with no decimals.
    requirePositive(value, field);
    if (value > highest)
        throw InvalidOperationError(std::string(field) + ": enter a number above 0 and at most " +
                                    RealToDotText(highest, 0).toStdString() + ".");
}

// The key or reason given is appended to a fixed prefix, so a reader of the error sees which field
// of the string design was bad.
[[noreturn]] void corrupt(const char *what)
{
    throw FileError(std::string("Analysis file, string design: ") + what);
}

// Accepts only a finite JSON number of at least 0. A missing key yields an undefined value, which
// is not a double, so it is refused here too.
long double number(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < 0.0)
        corrupt(key);
    // The file holds the double nearest to what was typed; its shortest
    // decimal form is what was typed, read back in full precision.
    char text[64];
    // to_chars with no precision writes the shortest text that reads back as the same double, for
    // example "0.1". Parsing that text into a long double gives the long double nearest 0.1 rather
    // than the widened double.
    const auto written = std::to_chars(text, text + sizeof text, v.toDouble());
    long double value = 0.0L;
    std::from_chars(text, written.ptr, value);
    return value;
}

std::optional<long double> optionalNumber(const QJsonObject &o, const char *key)
{
    // A key that is absent or null means "not given". A present key that is not a number still
    // fails in number().
    if (!o.contains(QLatin1String(key)) || o.value(QLatin1String(key)).isNull())
        return std::nullopt;
    return number(o, key);
}

void putOptional(QJsonObject &o, const char *key, const std::optional<long double> &value)
{
    // Only a set value is written, so optionalNumber reads the field back as empty. The value is
    // narrowed to double for the file.
    if (value)
        o.insert(QLatin1String(key), double(*value));
}

// A design whose values no string can have (see checkDesignRanges) is
// refused on reading as any other value out of range.
void checkRead(const StringDesign &design)
{
    // checkDesignRanges reports through InvalidOperationError. Here it becomes a FileError with
    // the same prefix corrupt() uses, so a bad range in a file is reported as a bad file.
    try {
        checkDesignRanges(design);
    } catch (const InvalidOperationError &e) {
        throw FileError(std::string("Analysis file, string design: ") + e.what());
    }
}

QString dot(long double value, int decimals)
{
    return RealToDotText(value, decimals);
}

} // namespace

// These names are the file's "kind" values, and designFromJson matches against them, so changing
// one changes the file format. Plain, and any value outside the four, falls through to "plain".
QString kindName(StringKind kind)
{
    switch (kind) {
    case StringKind::Wound:
        return QStringLiteral("wound");
    case StringKind::Weighed:
        return QStringLiteral("weighed");
    case StringKind::Published:
        return QStringLiteral("published");
    case StringKind::Plain:
        break;
    }
    return QStringLiteral("plain");
}

long double coreLinearDensity(const StringDesign &design, const MaterialDensities &densities)
{
    // A negative core material means a multifilament core weighed by its dtex. Its diameter is
    // still checked, because figuresOf winds the first layer on it.
    if (design.coreMaterial < 0) {
        requireRange(design.coreDtex, "Core (dtex)", kMostDtex);
        requireRange(design.coreDiameter, "Core diameter (mm)", kMostDiameterMm);
        return multifilamentLinearDensity(design.coreDtex);
    }
    requireRange(design.coreDiameter, "Core diameter (mm)", kMostDiameterMm);
    const auto m = static_cast<std::size_t>(design.coreMaterial);
    // Refuses an index past the densities array, an unknown density, or a density that is not
    // above 0 (including NaN).
    if (m >= densities.size() || !densities[m] || !(*densities[m] > 0.0L))
        refuse("Core material", "its density is not known");
    // Densities are kept in g/cm³ and multiplied by 1000 to get kg/m³; for example, 1.3 g/cm³
    // becomes 1300 kg/m³.
    return solidLinearDensity(design.coreDiameter, *densities[m] * 1000.0L);
}

std::optional<long double> coreBreakingRatio(const DesignFigures &figures, long double tension,
                                             const MaterialDensities &densities,
                                             const MaterialLimits &limits)
{
    // Empty when there is no core diameter, when the core is multifilament (negative), or when the
    // index reaches kMaterials.
    if (!figures.coreDiameter || figures.coreMaterial < 0 || figures.coreMaterial >= kMaterials)
        return std::nullopt;
    const auto m = static_cast<std::size_t>(figures.coreMaterial);
    const std::optional<long double> bi = limits[m].breakingIndex;
    // Empty when the material's density or breaking index is unknown or not above 0, so no ratio
    // is formed from a missing figure.
    if (!densities[m] || !(*densities[m] > 0.0L) || !bi || !(*bi > 0.0L))
        return std::nullopt;
    // The winding adds weight, not strength: the core carries the whole force.
    return coreStress(tension, *figures.coreDiameter) / breakingStress(*densities[m], *bi);
}

// Plain designs throw because their figures come from elsewhere. Every other kind is range-checked
// as it is computed, so the first bad field found is the one reported.
DesignFigures figuresOf(const StringDesign &design, const MaterialDensities &densities)
{
    DesignFigures f;
    switch (design.kind) {
    case StringKind::Plain:
        throw InvalidOperationError("A plain string is the list's own");
    case StringKind::Wound: {
        f.linearDensity = coreLinearDensity(design, densities);
        // under is the diameter the next layer is wound on. Each layer adds twice its size. For
        // example, a 0.8 mm core with a 0.2 mm wire gives 1.2, and a further 0.15 mm wire gives an
        // outer diameter of 1.5.
        long double under = design.coreDiameter;
        f.coreDiameter = design.coreDiameter;
        f.coreMaterial = design.coreMaterial;
        if (design.layers.empty())
            refuse("Wire (mm)", "a wound string needs a first layer");
        if (design.layers.size() > 2)
            refuse("Second wire (mm)", "two layers at most");
        for (std::size_t i = 0; i < design.layers.size(); ++i) {
            const WireLayer &layer = design.layers[i];
            const char *wire = i == 0 ? "Wire (mm)" : "Second wire (mm)";
            requireRange(layer.size, wire, kMostWireMm);
            requireRange(layer.density, i == 0 ? "Wire metal" : "Second wire metal",
                         kMostMetalDensity);
            if (layer.shape == WireShape::Flat) {
                f.linearDensity += flatWireLinearDensity(layer.size, layer.density, under);
            } else {
                // A pitch below the wire's own size is refused with its own message before the
                // range check. Without a pitch, roundWireLinearDensity receives an empty value.
                if (layer.pitch && !(*layer.pitch >= layer.size))
                    refuse("Winding pitch (mm)", "enter at least the wire's width");
                if (layer.pitch)
                    requireRange(*layer.pitch, "Winding pitch (mm)", kMostPitchMm);
                f.linearDensity +=
                    roundWireLinearDensity(layer.size, layer.density, under, layer.pitch);
            }
            under += 2.0L * layer.size;
        }
        f.outerDiameter = under;
        break;
    }
    case StringKind::Weighed:
        requireRange(design.pieceMass, "Piece mass (g)", kMostPieceMassG);
        requireRange(design.pieceLength, "Piece length (cm)", kMostPieceLengthCm);
        if (design.measuredDiameter)
            requireRange(*design.measuredDiameter, "Outer diameter (mm)", kMostDiameterMm);
        // The piece's mass in g and its length in cm give the density. A measured diameter is
        // optional and is only range-checked and passed through.
        f.linearDensity = weighedLinearDensity(design.pieceMass, design.pieceLength);
        f.outerDiameter = design.measuredDiameter;
        break;
    case StringKind::Published:
        // A gut-equivalent takes precedence over a unit weight when both are set.
        if (design.gutEquivalent) {
            requireRange(*design.gutEquivalent, "Gut-equivalent (mm)", kMostDiameterMm);
            // Checked separately so that a missing reference density gets a message naming the
            // gut-equivalent, before the generic range message.
            if (!(design.referenceDensity > 0.0L))
                refuse("Reference density (g/cm³)", "a gut-equivalent needs its reference density");
            requireRange(design.referenceDensity, "Reference density (g/cm³)",
                         kMostMaterialDensity);
            f.linearDensity =
                linearDensityOfEquivalent(*design.gutEquivalent, design.referenceDensity);
        } else if (design.unitWeight) {
            requireRange(*design.unitWeight, "Unit weight (g/m)", kMostUnitWeight);
            // g/m to kg/m: for example, 2.5 g/m becomes 0.0025 kg/m.
            f.linearDensity = *design.unitWeight * 0.001L;
        } else {
            refuse("Gut-equivalent (mm)", "enter a gut-equivalent or a unit weight");
        }
        break;
    }
    return f;
}

void checkDesignRanges(const StringDesign &design)
{
    if (design.kind == StringKind::Plain)
        return;
    // Every check of the figures but the one of a material's density.
    MaterialDensities known;
    // With every density set to 1, coreLinearDensity's density check always passes. This leaves
    // only the range checks, so a design can be checked without the real material densities.
    known.fill(1.0L);
    (void)figuresOf(design, known);
}

QJsonObject toJson(const StringDesign &d)
{
    // The kind is always written; each case then writes only the fields designFromJson reads back
    // for that kind.
    QJsonObject o{{QStringLiteral("kind"), kindName(d.kind)}};
    switch (d.kind) {
    case StringKind::Plain:
        break;
    case StringKind::Wound: {
        o.insert(QStringLiteral("coreMaterial"), d.coreMaterial);
        o.insert(QStringLiteral("coreDiameter"), double(d.coreDiameter));
        // coreDtex is written only for a multifilament core, matching designFromJson, which reads
        // it only then.
        if (d.coreMaterial < 0)
            o.insert(QStringLiteral("coreDtex"), double(d.coreDtex));
        QJsonArray layers;
        for (const WireLayer &l : d.layers) {
            QJsonObject layer{{QStringLiteral("metal"), l.metal},
                              {QStringLiteral("density"), double(l.density)},
                              {QStringLiteral("shape"), l.shape == WireShape::Flat
                                                            ? QStringLiteral("flat")
                                                            : QStringLiteral("round")},
                              {QStringLiteral("size"), double(l.size)}};
            putOptional(layer, "pitch", l.pitch);
            layers.append(layer);
        }
        o.insert(QStringLiteral("layers"), layers);
        break;
    }
    case StringKind::Weighed:
        o.insert(QStringLiteral("pieceMass"), double(d.pieceMass));
        o.insert(QStringLiteral("pieceLength"), double(d.pieceLength));
        putOptional(o, "measuredDiameter", d.measuredDiameter);
        break;
    case StringKind::Published:
        putOptional(o, "gutEquivalent", d.gutEquivalent);
        if (d.gutEquivalent)
            o.insert(QStringLiteral("referenceDensity"), double(d.referenceDensity));
        putOptional(o, "unitWeight", d.unitWeight);
        break;
    }
    // The material is written only for weighed and published strings, and only when one is set
    // (not negative).
    if ((d.kind == StringKind::Weighed || d.kind == StringKind::Published) && d.material >= 0)
        o.insert(QStringLiteral("material"), d.material);
    return o;
}

StringDesign designFromJson(const QJsonObject &o)
{
    StringDesign d;
    // A missing or non-string kind reads as an empty string, which matches no name and is refused.
    const QString kind = o.value(QStringLiteral("kind")).toString();
    bool known = false;
    for (StringKind k :
         {StringKind::Plain, StringKind::Wound, StringKind::Weighed, StringKind::Published}) {
        if (kind == kindName(k)) {
            d.kind = k;
            known = true;
        }
    }
    if (!known)
        corrupt("kind");
    switch (d.kind) {
    case StringKind::Plain:
        break;
    case StringKind::Wound: {
        const QJsonValue material = o.value(QStringLiteral("coreMaterial"));
        // toInt(-2) returns -2 for a non-integer number, so a fractional index is refused along
        // with anything outside -1 to kMaterials-1.
        if (!material.isDouble() || material.toInt(-2) < -1 || material.toInt(-2) >= kMaterials)
            corrupt("coreMaterial");
        d.coreMaterial = material.toInt();
        d.coreDiameter = number(o, "coreDiameter");
        if (d.coreMaterial < 0)
            d.coreDtex = number(o, "coreDtex");
        // A missing "layers" reads as an empty array. Reading it is refused later by checkRead's
        // "needs a first layer" rule, while more than two layers are refused here before any are
        // read.
        const QJsonArray layers = o.value(QStringLiteral("layers")).toArray();
        if (layers.size() > 2)
            corrupt("layers");
        for (const QJsonValue &v : layers) {
            // A layer that is not an object reads as empty, so number() refuses its missing
            // density. The metal name is taken as given, without checks.
            const QJsonObject lo = v.toObject();
            WireLayer l;
            l.metal = lo.value(QStringLiteral("metal")).toString();
            l.density = number(lo, "density");
            const QString shape = lo.value(QStringLiteral("shape")).toString();
            if (shape != QLatin1String("round") && shape != QLatin1String("flat"))
                corrupt("shape");
            l.shape = shape == QLatin1String("flat") ? WireShape::Flat : WireShape::Round;
            l.size = number(lo, "size");
            l.pitch = optionalNumber(lo, "pitch");
            d.layers.push_back(l);
        }
        break;
    }
    case StringKind::Weighed:
        d.pieceMass = number(o, "pieceMass");
        d.pieceLength = number(o, "pieceLength");
        d.measuredDiameter = optionalNumber(o, "measuredDiameter");
        break;
    case StringKind::Published:
        d.gutEquivalent = optionalNumber(o, "gutEquivalent");
        if (d.gutEquivalent)
            d.referenceDensity = number(o, "referenceDensity");
        d.unitWeight = optionalNumber(o, "unitWeight");
        break;
    }
    if ((d.kind == StringKind::Weighed || d.kind == StringKind::Published) &&
        o.contains(QStringLiteral("material"))) {
        const QJsonValue material = o.value(QStringLiteral("material"));
        // Unlike the core, this material may not be -1: it must be 0 to kMaterials-1.
        if (!material.isDouble() || material.toInt(-2) < 0 || material.toInt(-2) >= kMaterials)
            corrupt("material");
        d.material = material.toInt();
    }
    // The range checks run only after every field is read, so a design with all the right fields
    // but impossible values still fails as a file error.
    if (d.kind != StringKind::Plain)
        checkRead(d);
    return d;
}

// Returns an empty string for a plain string, and for a published one with neither a
// gut-equivalent nor a unit weight.
QString describe(const StringDesign &d, const QStringList &materialNames)
{
    switch (d.kind) {
    case StringKind::Plain:
        break;
    case StringKind::Wound: {
        const QString core = d.coreMaterial < 0
                                 ? QStringLiteral("multifilament %1 dtex").arg(dot(d.coreDtex, 0))
                                 : materialNames.value(d.coreMaterial);
        QStringList layers;
        // Layers are listed outermost first. With layers [inner, outer], the text reads "outer …
        // over inner … on <core> <diameter>". A flat wire shows " flat" in place of a pitch.
        for (auto it = d.layers.rbegin(); it != d.layers.rend(); ++it) {
            QString layer = it->metal + QLatin1Char(' ') + dot(it->size, 2);
            if (it->shape == WireShape::Flat)
                layer += QStringLiteral(" flat");
            else if (it->pitch)
                layer += QStringLiteral(" at %1").arg(dot(*it->pitch, 2));
            layers << layer;
        }
        return layers.join(QStringLiteral(" over ")) +
               QStringLiteral(" on %1 %2").arg(core, dot(d.coreDiameter, 2));
    }
    case StringKind::Weighed:
        return QStringLiteral("%1 g on %2 cm").arg(dot(d.pieceMass, 3), dot(d.pieceLength, 1));
    case StringKind::Published:
        if (d.gutEquivalent)
            return QStringLiteral("gut-equivalent %1 at %2")
                .arg(dot(*d.gutEquivalent, 2), dot(d.referenceDensity, 2));
        if (d.unitWeight)
            return QStringLiteral("%1 g/m").arg(dot(*d.unitWeight, 2));
        break;
    }
    return QString();
}

} // namespace analysis
