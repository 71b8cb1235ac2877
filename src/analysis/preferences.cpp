#include "preferences.h"

#include "physics/errors.h"

#include <QSettings>
#include <QStandardPaths>

#include <cmath>
#include <cstdio>

namespace analysis {

namespace {

// Reals are kept as text with every digit a long double holds, "." always.
QString realText(long double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.21Lg", value);
    return QString::fromLatin1(buffer);
}

std::optional<long double> positiveReal(const QSettings &store, const QString &key)
{
    const QString text = store.value(key).toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QByteArray latin = text.toLatin1();
    char *end = nullptr;
    const long double value = std::strtold(latin.constData(), &end);
    if (end != latin.constData() + latin.size() || !std::isfinite(value) || !(value > 0.0L))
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
    p.tensionUnit = enumValue(store, QStringLiteral("tensionUnit"), p.tensionUnit, 3);
    p.diameterUnit = enumValue(store, QStringLiteral("diameterUnit"), p.diameterUnit, 3);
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
    store.setValue(QStringLiteral("warningRatio"), realText(warningRatio));
    store.setValue(QStringLiteral("tensionUnit"), static_cast<int>(tensionUnit));
    store.setValue(QStringLiteral("diameterUnit"), static_cast<int>(diameterUnit));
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
