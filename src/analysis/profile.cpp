// Tension profiles, the choices kept beside a set file, and the file names
// that go with a set.
#include "profile.h"

#include "physics/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace analysis {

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

QString modeName(ProfileMode m)
{
    switch (m) {
    case ProfileMode::Equal:
        return QStringLiteral("equal");
    case ProfileMode::Scaled:
        return QStringLiteral("scaled");
    case ProfileMode::Custom:
        return QStringLiteral("custom");
    case ProfileMode::AsList:
        break;
    }
    return QStringLiteral("as the list");
}

[[noreturn]] void corrupt(const char *what)
{
    throw FileError(std::string("Analysis file: ") + what);
}

long double positive(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble() || !(v.toDouble() > 0.0) || !std::isfinite(v.toDouble()))
        corrupt(key);
    return static_cast<long double>(v.toDouble());
}

int index(const QJsonObject &o, const char *key, int low, int high)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble() || v.toDouble() != std::floor(v.toDouble()) || v.toDouble() < low ||
        v.toDouble() > high)
        corrupt(key);
    return v.toInt();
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
            r.fundTen = Real6(profile.equalStopped);
            r.octTen = Real6(profile.equalOctave);
            r.diapFundTen = Real6(profile.equalDiapason);
            r.diapOctTen = Real6(profile.equalOctave);
            break;
        case ProfileMode::Scaled: {
            const stringOb listed = r;
            try {
                const int type = n == 1 ? 1 : n == 2 ? 2 : 3;
                const long double fundamental = scaledTension(profile, n);
                const long double octave = fundamental * (r.tension(4, 0) / r.tension(type, 0));
                const long double diapOctave =
                    fundamental * (r.diapOctTen.toLongDouble() / r.diapFundTen.toLongDouble());
                r.fundTen = Real6(fundamental);
                r.octTen = Real6(atLeast(octave, profile.scaledFloor));
                r.diapFundTen = Real6(fundamental);
                if (std::isfinite(diapOctave))
                    r.diapOctTen = Real6(atLeast(diapOctave, profile.scaledFloor));
            } catch (const AppError &) {
                r = listed; // no length to scale by: the list's tensions
            }
            break;
        }
        case ProfileMode::Custom: {
            const bool diap = r.isDiap == 1;
            if (const auto it = profile.custom.find({n, false}); it != profile.custom.end())
                (diap ? r.diapFundTen : r.fundTen) = Real6(it->second);
            if (const auto it = profile.custom.find({n, true}); it != profile.custom.end())
                (diap ? r.diapOctTen : r.octTen) = Real6(it->second);
            break;
        }
        case ProfileMode::AsList:
            break;
        }
    }
    return out;
}

QByteArray Choices::toJson() const
{
    QJsonObject profileObject{{QStringLiteral("mode"), modeName(profile.mode)},
                              {QStringLiteral("equalStopped"), double(profile.equalStopped)},
                              {QStringLiteral("equalOctave"), double(profile.equalOctave)},
                              {QStringLiteral("equalDiapason"), double(profile.equalDiapason)},
                              {QStringLiteral("scaledFirst"), double(profile.scaledFirst)},
                              {QStringLiteral("scaledStep"), double(profile.scaledStep)},
                              {QStringLiteral("scaledFloor"), double(profile.scaledFloor)}};
    QJsonArray custom;
    for (const auto &[key, tension] : profile.custom)
        custom.append(QJsonObject{{QStringLiteral("course"), key.first},
                                  {QStringLiteral("octave"), key.second},
                                  {QStringLiteral("tension"), double(tension)}});
    profileObject.insert(QStringLiteral("custom"), custom);
    QJsonArray counts;
    for (const std::optional<int> &c : strings)
        counts.append(c ? QJsonValue(*c) : QJsonValue());
    QJsonObject root{{QStringLiteral("format"), QStringLiteral("mirravo32-analysis")},
                     {QStringLiteral("version"), kVersion},
                     {QStringLiteral("profile"), profileObject},
                     {QStringLiteral("strings"), counts},
                     {QStringLiteral("retune"), int(retune)},
                     {QStringLiteral("tensionUnit"), int(tensionUnit)},
                     {QStringLiteral("diameterUnit"), int(diameterUnit)},
                     {QStringLiteral("snap"), int(snap)},
                     {QStringLiteral("equivalentMaterial"), equivalentMaterial}};
    if (analysedAt)
        root.insert(QStringLiteral("analysedAt"), *analysedAt);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Choices Choices::fromJson(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        corrupt("not JSON");
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String("mirravo32-analysis"))
        corrupt("another format");
    if (root.value(QStringLiteral("version")).toInt(-1) != kVersion)
        corrupt("unknown version");

    Choices c;
    const QJsonObject p = root.value(QStringLiteral("profile")).toObject();
    const QString mode = p.value(QStringLiteral("mode")).toString();
    bool known = false;
    for (ProfileMode m :
         {ProfileMode::AsList, ProfileMode::Equal, ProfileMode::Scaled, ProfileMode::Custom}) {
        if (mode == modeName(m)) {
            c.profile.mode = m;
            known = true;
        }
    }
    if (!known)
        corrupt("profile mode");
    c.profile.equalStopped = positive(p, "equalStopped");
    c.profile.equalOctave = positive(p, "equalOctave");
    c.profile.equalDiapason = positive(p, "equalDiapason");
    c.profile.scaledFirst = positive(p, "scaledFirst");
    c.profile.scaledFloor = positive(p, "scaledFloor");
    const QJsonValue step = p.value(QStringLiteral("scaledStep"));
    if (!step.isDouble() || step.toDouble() < 0.0 || step.toDouble() >= 100.0)
        corrupt("scaledStep");
    c.profile.scaledStep = static_cast<long double>(step.toDouble());
    for (const QJsonValue &v : p.value(QStringLiteral("custom")).toArray()) {
        const QJsonObject o = v.toObject();
        const int course = index(o, "course", 1, kCourses);
        c.profile.custom[{course, o.value(QStringLiteral("octave")).toBool()}] =
            positive(o, "tension");
    }
    const QJsonArray counts = root.value(QStringLiteral("strings")).toArray();
    if (counts.size() > kCourses)
        corrupt("strings");
    for (qsizetype i = 0; i < counts.size(); ++i) {
        if (counts[i].isNull())
            continue;
        const int n = counts[i].toInt(0);
        if (n != 1 && n != 2)
            corrupt("strings");
        c.strings[static_cast<std::size_t>(i)] = n;
    }
    if (root.contains(QStringLiteral("analysedAt")))
        c.analysedAt = index(root, "analysedAt", 300, 600);
    c.retune = static_cast<Retune>(index(root, "retune", 0, 1));
    c.tensionUnit = static_cast<TensionUnit>(index(root, "tensionUnit", 0, 2));
    c.diameterUnit = static_cast<DiameterUnit>(index(root, "diameterUnit", 0, 2));
    c.snap = static_cast<Snap>(index(root, "snap", 0, 2));
    c.equivalentMaterial = index(root, "equivalentMaterial", -1, kMaterials - 1);
    return c;
}

Choices Choices::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        corrupt("cannot be opened");
    // One byte more than taken tells a larger file, whatever its size says.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        corrupt("larger than 1 MiB");
    return fromJson(bytes);
}

QString sidecarPath(const QString &setPath)
{
    const QFileInfo info(setPath);
    QString name = info.fileName();
    if (name.endsWith(QLatin1String(".set"), Qt::CaseInsensitive))
        name.chop(4);
    return info.dir().filePath(name + QStringLiteral(".analysis.json"));
}

QString exportFileName(const QString &setPath, const QString &description, const QString &extension)
{
    QString stem = QFileInfo(setPath).fileName();
    if (stem.endsWith(QLatin1String(".set"), Qt::CaseInsensitive))
        stem.chop(4);
    if (stem.trimmed().isEmpty()) {
        // Blanks for what Linux, Windows or a USB stick refuses in a name.
        stem = description;
        for (QChar &c : stem) {
            if (c.unicode() < 32 || QStringView(u"/\\:*?\"<>|").contains(c))
                c = QLatin1Char(' ');
        }
        stem = stem.simplified().left(64);
        // No hidden file, and no name that ends in a dot.
        while (!stem.isEmpty() && (stem.front() == QLatin1Char('.') || stem.front().isSpace()))
            stem.remove(0, 1);
        while (!stem.isEmpty() && (stem.back() == QLatin1Char('.') || stem.back().isSpace()))
            stem.chop(1);
    }
    if (stem.isEmpty())
        stem = QStringLiteral("analysis");
    return stem + QLatin1Char('.') + extension;
}

} // namespace analysis
