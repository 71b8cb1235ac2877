// The analysis's choices: the names they are shown with, the name of the
// undo step that changed them, and the name the exports propose.
#include "choices.h"

#include <QFileInfo>

namespace analysis {

QStringList retuneNames()
{
    return {QStringLiteral("keep tensions"), QStringLiteral("keep gauges")};
}

QStringList profileModeNames()
{
    return {QStringLiteral("as the list"), QStringLiteral("equal"), QStringLiteral("scaled"),
            QStringLiteral("custom")};
}

QStringList snapNames()
{
    return {QStringLiteral("nearest"), QStringLiteral("next thicker"),
            QStringLiteral("next thinner")};
}

QStringList tensionUnitNames()
{
    return {unitName(TensionUnit::Newton), unitName(TensionUnit::KilogramForce),
            unitName(TensionUnit::PoundForce)};
}

QStringList diameterUnitNames()
{
    return {unitName(DiameterUnit::Millimetre), unitName(DiameterUnit::Inch),
            unitName(DiameterUnit::Thou)};
}

QString profileFieldCaption(ProfileField field)
{
    switch (field) {
    case ProfileField::EqualStopped:
        return QStringLiteral("Stopped (N)");
    case ProfileField::EqualOctave:
        return QStringLiteral("Octaves (N)");
    case ProfileField::EqualDiapason:
        return QStringLiteral("Diapasons (N)");
    case ProfileField::ScaledFirst:
        return QStringLiteral("Course 1 (N)");
    case ProfileField::ScaledStep:
        return QStringLiteral("Less per course (%)");
    case ProfileField::ScaledFloor:
        break;
    }
    return QStringLiteral("Floor (N)");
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
    differs(before.nutGroups != after.nutGroups, "Nut Groups");
    differs(before.plan != after.plan, "Plan");
    // Designing the first string shows the bass figures with it: one step.
    if (names == QStringList{QStringLiteral("String Design"), QStringLiteral("Bass Figures")})
        return names.first();
    return names.size() == 1 ? names.first() : QStringLiteral("Choices");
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
