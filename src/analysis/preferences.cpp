// The per-user preferences of the analysis, kept in an ini file with "." decimals.
#include "preferences.h"

#include "physics/errors.h"

#include <QSettings>
#include <QStandardPaths>

#include <charconv>
#include <cmath>

namespace analysis {

namespace {

// Reals are kept as text with "." whatever the locale, in the fewest digits
// that read back to the same long double.
QString realText(long double value)
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

// The real in \a text, when it is one whole number and finite. A "," stands
// for the "." where there is no "." at all: an earlier version wrote the
// separator of the locale it ran under.
std::optional<long double> realOf(const QString &text)
{
    QByteArray latin = text.trimmed().toLatin1();
    if (!latin.contains('.') && latin.count(',') == 1)
        latin.replace(',', '.');
    long double value = 0.0L;
    const char *end = latin.constData() + latin.size();
    const auto read = std::from_chars(latin.constData(), end, value);
    if (latin.isEmpty() || read.ec != std::errc() || read.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long double> positiveReal(const QSettings &store, const QString &key)
{
    const auto value = realOf(store.value(key).toString());
    if (!value || !(*value > 0.0L))
        return std::nullopt;
    return value;
}

QString materialKey(int m, const char *name)
{
    return QStringLiteral("materials/%1/%2").arg(m).arg(QLatin1String(name));
}

template <class E> E enumValue(const QSettings &store, const QString &key, E fallback, int count)
{
    bool ok = false;
    const int v = store.value(key).toInt(&ok);
    return ok && v >= 0 && v < count ? static_cast<E>(v) : fallback;
}

// The catalogue kept under \a key ("gauges/0/", "wires/") into \a into; one
// that is not there, or does not hold together, leaves \a into as it was.
void loadCatalogue(const QSettings &store, const QString &key, GaugeCatalogue &into)
{
    if (!store.contains(key + QStringLiteral("explicit")))
        return;
    GaugeCatalogue read;
    read.explicitList = store.value(key + QStringLiteral("explicit")).toBool();
    const auto from = positiveReal(store, key + QStringLiteral("from"));
    const auto to = positiveReal(store, key + QStringLiteral("to"));
    const auto step = positiveReal(store, key + QStringLiteral("step"));
    if (from && to && step) {
        read.from = *from;
        read.to = *to;
        read.step = *step;
    }
    for (const QString &text : store.value(key + QStringLiteral("list")).toStringList()) {
        if (const auto d = realOf(text); d && *d > 0.0L)
            read.list.push_back(*d);
    }
    try {
        (void)read.gauges();
        into = read;
    } catch (const AppError &) {
    }
}

void saveCatalogue(QSettings &store, const QString &key, const GaugeCatalogue &c)
{
    store.setValue(key + QStringLiteral("explicit"), c.explicitList);
    store.setValue(key + QStringLiteral("from"), realText(c.from));
    store.setValue(key + QStringLiteral("to"), realText(c.to));
    store.setValue(key + QStringLiteral("step"), realText(c.step));
    QStringList list;
    for (long double d : c.list)
        list << realText(d);
    store.setValue(key + QStringLiteral("list"), list);
}

} // namespace

Preferences Preferences::load(QSettings &store)
{
    Preferences p;
    for (int m = 0; m < kMaterials; ++m) {
        MaterialLimit &limit = p.limits[static_cast<std::size_t>(m)];
        // A material the user cleared is kept as "none", not as its default.
        if (store.contains(materialKey(m, "breakingIndex")))
            limit.breakingIndex = positiveReal(store, materialKey(m, "breakingIndex"));
        if (store.contains(materialKey(m, "maxDiameter")))
            limit.maxDiameter = positiveReal(store, materialKey(m, "maxDiameter"));
    }
    if (const auto ratio = positiveReal(store, QStringLiteral("warningRatio")); ratio && *ratio < 1)
        p.warningRatio = *ratio;
    // A catalogue that does not hold together keeps the default rule.
    for (int m = 0; m < kMaterials; ++m)
        loadCatalogue(store, QStringLiteral("gauges/%1/").arg(m),
                      p.catalogues[static_cast<std::size_t>(m)]);
    if (store.contains(QStringLiteral("metals/names"))) {
        // A table that does not hold together keeps the default one.
        const QStringList names = store.value(QStringLiteral("metals/names")).toStringList();
        const QStringList densities =
            store.value(QStringLiteral("metals/densities")).toStringList();
        std::vector<Metal> metals;
        for (qsizetype i = 0; i < names.size() && i < densities.size(); ++i) {
            const auto d = realOf(densities.at(i));
            if (names.at(i).trimmed().isEmpty() || !d || !(*d > 0.0L))
                break;
            metals.push_back({names.at(i).trimmed(), *d});
        }
        if (!metals.empty() && metals.size() == static_cast<std::size_t>(names.size()))
            p.metals = std::move(metals);
    }
    for (int m = 0; m < kMaterials; ++m) {
        Elasticity &e = p.elasticities[static_cast<std::size_t>(m)];
        if (store.contains(materialKey(m, "youngsModulus")))
            e.baseGPa = positiveReal(store, materialKey(m, "youngsModulus"));
        if (const auto slope = realOf(store.value(materialKey(m, "youngsSlope")).toString());
            slope && *slope >= 0.0L)
            e.slope = *slope;
    }
    loadCatalogue(store, QStringLiteral("wires/"), p.wireCatalogue);
    for (int m = 0; m < kMaterials; ++m)
        p.stockNames[static_cast<std::size_t>(m)] =
            store.value(QStringLiteral("gauges/%1/catalogue").arg(m)).toString();
    p.wireStockName = store.value(QStringLiteral("wires/catalogue")).toString();
    if (const auto cents = positiveReal(store, QStringLiteral("warnings/dullCents")))
        p.bassWarnings.dullCents = *cents;
    const auto lowest = positiveReal(store, QStringLiteral("warnings/loadedLowest"));
    const auto highest = positiveReal(store, QStringLiteral("warnings/loadedHighest"));
    if (lowest && highest && *lowest < *highest) {
        p.bassWarnings.loadedLowest = *lowest;
        p.bassWarnings.loadedHighest = *highest;
    }
    const auto octaveBelow = positiveReal(store, QStringLiteral("warnings/octaveBelow"));
    const auto loadedBelow = positiveReal(store, QStringLiteral("warnings/loadedBelow"));
    if (octaveBelow && loadedBelow && *loadedBelow <= *octaveBelow) {
        p.bassWarnings.octaveBelow = *octaveBelow;
        p.bassWarnings.loadedBelow = *loadedBelow;
    }
    p.tensionUnit = enumValue(store, QStringLiteral("tensionUnit"), p.tensionUnit, 3);
    p.diameterUnit = enumValue(store, QStringLiteral("diameterUnit"), p.diameterUnit, 3);
    p.chartMeasure = enumValue(store, QStringLiteral("chart/measure"), p.chartMeasure, kMeasures);
    if (const auto a = positiveReal(store, QStringLiteral("chart/feelDistance")))
        p.feelDistanceCm = *a;
    if (const auto jump = positiveReal(store, QStringLiteral("chart/jumpPercent")))
        p.jumpPercent = *jump;
    if (const auto slack = positiveReal(store, QStringLiteral("plan/slackPercent"));
        slack && *slack < 100.0L)
        p.slackPercent = *slack;
    return p;
}

void Preferences::save(QSettings &store) const
{
    for (int m = 0; m < kMaterials; ++m) {
        const MaterialLimit &limit = limits[static_cast<std::size_t>(m)];
        store.setValue(materialKey(m, "breakingIndex"),
                       limit.breakingIndex ? realText(*limit.breakingIndex) : QString());
        store.setValue(materialKey(m, "maxDiameter"),
                       limit.maxDiameter ? realText(*limit.maxDiameter) : QString());
    }
    for (int m = 0; m < kMaterials; ++m)
        saveCatalogue(store, QStringLiteral("gauges/%1/").arg(m),
                      catalogues[static_cast<std::size_t>(m)]);
    QStringList metalNames;
    QStringList metalDensities;
    for (const Metal &metal : metals) {
        metalNames << metal.name;
        metalDensities << realText(metal.density);
    }
    store.setValue(QStringLiteral("metals/names"), metalNames);
    store.setValue(QStringLiteral("metals/densities"), metalDensities);
    for (int m = 0; m < kMaterials; ++m) {
        const Elasticity &e = elasticities[static_cast<std::size_t>(m)];
        store.setValue(materialKey(m, "youngsModulus"),
                       e.baseGPa ? realText(*e.baseGPa) : QString());
        store.setValue(materialKey(m, "youngsSlope"), realText(e.slope));
    }
    saveCatalogue(store, QStringLiteral("wires/"), wireCatalogue);
    for (int m = 0; m < kMaterials; ++m)
        store.setValue(QStringLiteral("gauges/%1/catalogue").arg(m),
                       stockNames[static_cast<std::size_t>(m)]);
    store.setValue(QStringLiteral("wires/catalogue"), wireStockName);
    store.setValue(QStringLiteral("warnings/dullCents"), realText(bassWarnings.dullCents));
    store.setValue(QStringLiteral("warnings/loadedLowest"), realText(bassWarnings.loadedLowest));
    store.setValue(QStringLiteral("warnings/loadedHighest"), realText(bassWarnings.loadedHighest));
    store.setValue(QStringLiteral("warnings/octaveBelow"), realText(bassWarnings.octaveBelow));
    store.setValue(QStringLiteral("warnings/loadedBelow"), realText(bassWarnings.loadedBelow));
    store.setValue(QStringLiteral("warningRatio"), realText(warningRatio));
    store.setValue(QStringLiteral("tensionUnit"), static_cast<int>(tensionUnit));
    store.setValue(QStringLiteral("diameterUnit"), static_cast<int>(diameterUnit));
    store.setValue(QStringLiteral("chart/measure"), static_cast<int>(chartMeasure));
    store.setValue(QStringLiteral("chart/feelDistance"), realText(feelDistanceCm));
    store.setValue(QStringLiteral("chart/jumpPercent"), realText(jumpPercent));
    store.setValue(QStringLiteral("plan/slackPercent"), realText(slackPercent));
    store.sync();
    if (store.status() != QSettings::NoError)
        throw FileError("Cannot write " + store.fileName().toStdString());
}

QString Preferences::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/analysis.ini");
}

} // namespace analysis
