// The analysis's choices kept beside a set file ("<set>.analysis.json"):
// the file format, its reading and writing, and the names that go with a set.
#include "choices.h"

#include "physics/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>

namespace analysis {

namespace {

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

// A tension of the profile, as the list could keep it.
long double tension(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble() || !std::isfinite(v.toDouble()) ||
        !isProfileTension(static_cast<long double>(v.toDouble())))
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
    QJsonArray designArray;
    for (const auto &[key, design] : designs)
        designArray.append(QJsonObject{{QStringLiteral("course"), key.first},
                                       {QStringLiteral("octave"), key.second},
                                       {QStringLiteral("design"), analysis::toJson(design)}});
    if (!designArray.isEmpty())
        root.insert(QStringLiteral("designs"), designArray);
    if (bassFigures)
        root.insert(QStringLiteral("bassFigures"), true);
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
    const int version = root.value(QStringLiteral("version")).toInt(-1);
    if (version != 1 && version != kVersion)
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
    c.profile.equalStopped = tension(p, "equalStopped");
    c.profile.equalOctave = tension(p, "equalOctave");
    c.profile.equalDiapason = tension(p, "equalDiapason");
    c.profile.scaledFirst = tension(p, "scaledFirst");
    c.profile.scaledFloor = tension(p, "scaledFloor");
    const QJsonValue step = p.value(QStringLiteral("scaledStep"));
    if (!step.isDouble() || step.toDouble() < 0.0 || step.toDouble() >= 100.0)
        corrupt("scaledStep");
    c.profile.scaledStep = static_cast<long double>(step.toDouble());
    for (const QJsonValue &v : p.value(QStringLiteral("custom")).toArray()) {
        const QJsonObject o = v.toObject();
        const int course = index(o, "course", 1, kCourses);
        c.profile.custom[{course, o.value(QStringLiteral("octave")).toBool()}] =
            tension(o, "tension");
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
    if (version >= 2) {
        const QJsonValue shown = root.value(QStringLiteral("bassFigures"));
        if (!shown.isUndefined() && !shown.isBool())
            corrupt("bassFigures");
        c.bassFigures = shown.toBool(false);
        const QJsonValue list = root.value(QStringLiteral("designs"));
        if (!list.isUndefined() && !list.isArray())
            corrupt("designs");
        for (const QJsonValue &v : list.toArray()) {
            const QJsonObject o = v.toObject();
            const int course = index(o, "course", 1, kCourses);
            const QJsonValue octave = o.value(QStringLiteral("octave"));
            if (!octave.isBool() || !o.value(QStringLiteral("design")).isObject())
                corrupt("designs");
            const StringDesign design =
                designFromJson(o.value(QStringLiteral("design")).toObject());
            if (design.kind != StringKind::Plain)
                c.designs[{course, octave.toBool()}] = design;
        }
    }
    return c;
}

QByteArray Choices::fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        corrupt("cannot be opened");
    // One byte more than taken tells a larger file, whatever its size says.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        corrupt("larger than 1 MiB");
    return bytes;
}

Choices Choices::fromFile(const QString &path)
{
    return fromJson(fileBytes(path));
}

QString changeName(const Choices &before, const Choices &after)
{
    QStringList names;
    const auto differs = [&names](bool changed, const char *name) {
        if (changed && !names.contains(QLatin1String(name)))
            names << QLatin1String(name);
    };
    const Profile &a = before.profile;
    const Profile &b = after.profile;
    differs(before.analysedAt != after.analysedAt, "a'");
    differs(before.retune != after.retune, "Re-pitching");
    differs(a.mode != b.mode, "Profile");
    differs(a.equalStopped != b.equalStopped || a.equalOctave != b.equalOctave ||
                a.equalDiapason != b.equalDiapason || a.scaledFirst != b.scaledFirst ||
                a.scaledStep != b.scaledStep || a.scaledFloor != b.scaledFloor,
            "Profile Tension");
    differs(a.custom != b.custom, "Tension");
    differs(before.strings != after.strings, "Strings");
    differs(before.tensionUnit != after.tensionUnit || before.diameterUnit != after.diameterUnit,
            "Units");
    differs(before.snap != after.snap, "Gauges");
    differs(before.equivalentMaterial != after.equivalentMaterial, "Same String In");
    differs(before.designs != after.designs, "String Design");
    differs(before.bassFigures != after.bassFigures, "Bass Figures");
    // Designing the first string shows the bass figures with it: one step.
    if (names == QStringList{QStringLiteral("String Design"), QStringLiteral("Bass Figures")})
        return names.first();
    return names.size() == 1 ? names.first() : QStringLiteral("Choices");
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
