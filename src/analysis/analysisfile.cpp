// The analysis file beside a set ("<set>.analysis.json"): its one writer
// and its one reader, for the choices and the reference alike.
#include "analysisfile.h"

#include "analysis/profile.h"
#include "physics/errors.h"
#include "physics/pitch.h"
#include "setfile/setcodec.h"
#include "settings/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

namespace analysis {

namespace {

// Every check in the reader ends here. The throw leaves the function, so the caller never gets a
// partly read file. The message names the key or check that failed, after a fixed prefix.
[[noreturn]] void corrupt(const char *what)
{
    throw FileError(std::string("Analysis file: ") + what);
}

// Works like corrupt, but the message names the reference. A fault in the pinned reference can
// then be told apart from one in the file's own choices.
[[noreturn]] void corruptReference(const char *what)
{
    throw FileError(std::string("Analysis file: reference ") + what);
}

// The same text is written and, in choicesFromJson, matched against every mode on reading.
// Renaming one breaks files already written. AsList, and any value the switch does not name, fall
// through to the text after it.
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

// A tension of the profile, as the list could keep it.
long double tension(const QJsonObject &o, const char *key)
{
    // Rejects a missing or non-number value, infinity or NaN, and anything isProfileTension
    // refuses. The value passes through a double, so it holds only double precision; a reference's
    // exact long doubles come from its exactProfile.
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble() || !std::isfinite(v.toDouble()) ||
        !isProfileTension(static_cast<long double>(v.toDouble())))
        corrupt(key);
    return static_cast<long double>(v.toDouble());
}

int index(const QJsonObject &o, const char *key, int low, int high)
{
    // Accepts only a whole number from low to high inclusive. With low 0 and high 2, 2.0 gives 2,
    // 2.5 fails the floor test and 3 fails the range.
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble() || v.toDouble() != std::floor(v.toDouble()) || v.toDouble() < low ||
        v.toDouble() > high)
        corrupt(key);
    return v.toInt();
}

// The choices with the file's format name and version: the whole file
// without a reference, and the choices of a reference inside it.
QJsonObject choicesJson(const Choices &c)
{
    // Each long double is narrowed to a double here. For a reference, exactChoicesJson adds the
    // digits the double cannot hold.
    QJsonObject profileObject{{QStringLiteral("mode"), modeName(c.profile.mode)},
                              {QStringLiteral("equalStopped"), double(c.profile.equalStopped)},
                              {QStringLiteral("equalOctave"), double(c.profile.equalOctave)},
                              {QStringLiteral("equalDiapason"), double(c.profile.equalDiapason)},
                              {QStringLiteral("scaledFirst"), double(c.profile.scaledFirst)},
                              {QStringLiteral("scaledStep"), double(c.profile.scaledStep)},
                              {QStringLiteral("scaledFloor"), double(c.profile.scaledFloor)}};
    QJsonArray custom;
    // The map key is the pair (course, octave). Each entry is written as its own object, because
    // JSON keys cannot be pairs.
    for (const auto &[key, tension] : c.profile.custom)
        custom.append(QJsonObject{{QStringLiteral("course"), key.first},
                                  {QStringLiteral("octave"), key.second},
                                  {QStringLiteral("tension"), double(tension)}});
    profileObject.insert(QStringLiteral("custom"), custom);
    QJsonArray counts;
    // One entry per element of c.strings, with null where no count is set. The reader skips nulls,
    // so those stay unset.
    for (const std::optional<int> &n : c.strings)
        counts.append(n ? QJsonValue(*n) : QJsonValue());
    // The version written is always kVersion. A file read back is therefore taken in the current
    // version's convention, whatever version it was first read from.
    QJsonObject root{{QStringLiteral("format"), QStringLiteral("mirravo32-analysis")},
                     {QStringLiteral("version"), AnalysisFile::kVersion},
                     {QStringLiteral("profile"), profileObject},
                     {QStringLiteral("strings"), counts},
                     {QStringLiteral("retune"), int(c.retune)},
                     {QStringLiteral("tensionUnit"), int(c.tensionUnit)},
                     {QStringLiteral("diameterUnit"), int(c.diameterUnit)},
                     {QStringLiteral("snap"), int(c.snap)},
                     {QStringLiteral("equivalentMaterial"), c.equivalentMaterial}};
    // The key is omitted when there is no value. The reader reads it only when the key is present.
    if (c.analysedAt)
        root.insert(QStringLiteral("analysedAt"), *c.analysedAt);
    QJsonArray designArray;
    for (const auto &[key, design] : c.designs)
        designArray.append(QJsonObject{{QStringLiteral("course"), key.first},
                                       {QStringLiteral("octave"), key.second},
                                       {QStringLiteral("design"), analysis::toJson(design)}});
    // Designs, bassFigures, nut groups and plan are written only when not empty or not false. The
    // reader treats each missing key as empty or false, so an empty value and a missing one read
    // the same.
    if (!designArray.isEmpty())
        root.insert(QStringLiteral("designs"), designArray);
    if (c.bassFigures)
        root.insert(QStringLiteral("bassFigures"), true);
    QJsonArray groups;
    for (const NutGroup &group : c.nutGroups) {
        QJsonArray courses;
        for (const int course : group.courses)
            courses.append(course);
        // Lengths are kept in tenths of a millimetre and written in mm. For example, 6285 tenths
        // is written as 628.5, and nutGroupsFromJson multiplies by 10 and rounds back.
        groups.append(QJsonObject{{QStringLiteral("name"), group.name},
                                  {QStringLiteral("lengthMm"), group.tenths / 10.0},
                                  {QStringLiteral("courses"), courses}});
    }
    if (!groups.isEmpty())
        root.insert(QStringLiteral("nutGroups"), groups);
    QJsonArray plan;
    for (const PlanState &state : c.plan) {
        switch (state.kind) {
        case PlanKind::Pitch:
            // Each plan entry holds one key that tells its kind. The reader tests aHz first, then
            // dryCents, and takes anything else as a tuning.
            plan.append(QJsonObject{{QStringLiteral("aHz"), state.aHz}});
            break;
        case PlanKind::DryDay:
            plan.append(QJsonObject{{QStringLiteral("dryCents"), state.cents}});
            break;
        case PlanKind::Tuning: {
            QJsonArray notes;
            // Notes are written by their names in NoteNames, and the reader turns each name back
            // with indexOf. A note therefore reads back as the same note only while the name list
            // keeps the same names.
            for (const int note : state.tuning.notes)
                notes.append(NoteNames().value(note));
            plan.append(QJsonObject{{QStringLiteral("tuning"), state.tuning.name},
                                    {QStringLiteral("notes"), notes}});
            break;
        }
        }
    }
    if (!plan.isEmpty())
        root.insert(QStringLiteral("plan"), plan);
    return root;
}

// The planned states as version 5 keeps them: an a', a dry day's cents, or a
// tuning's name with its notes by name, course 1 first.
PlanStates planFromJson(const QJsonValue &value)
{
    // A file without a plan has no planned states; a plan that is not an array fails.
    if (value.isUndefined())
        return {};
    if (!value.isArray())
        corrupt("plan");
    PlanStates states;
    for (const QJsonValue &v : value.toArray()) {
        // An element that is not an object becomes an empty object. That falls through to the
        // tuning branch and fails there, for want of a name.
        const QJsonObject o = v.toObject();
        PlanState state;
        if (o.contains(QStringLiteral("aHz"))) {
            state.aHz = index(o, "aHz", kLowestAHz, kHighestAHz);
        } else if (o.contains(QStringLiteral("dryCents"))) {
            state.kind = PlanKind::DryDay;
            state.cents = index(o, "dryCents", -kMostDryCents, kMostDryCents);
            // A dry day of zero cents is rejected, even though it lies within the range.
            if (state.cents == 0)
                corrupt("dryCents");
        } else {
            state.kind = PlanKind::Tuning;
            const QJsonValue name = o.value(QStringLiteral("tuning"));
            const QJsonValue notes = o.value(QStringLiteral("notes"));
            // The tuning needs a name that is not blank and between one and kCourses notes.
            if (!name.isString() || name.toString().trimmed().isEmpty() || !notes.isArray() ||
                notes.toArray().isEmpty() || notes.toArray().size() > kCourses)
                corrupt("plan tuning");
            state.tuning.name = name.toString();
            for (const QJsonValue &note : notes.toArray()) {
                const qsizetype at = NoteNames().indexOf(note.toString());
                // A note that is not a string, or a name not in NoteNames, fails the whole file.
                if (!note.isString() || at < 0)
                    corrupt("plan notes");
                state.tuning.notes.push_back(static_cast<int>(at));
            }
        }
        states.push_back(std::move(state));
    }
    return states;
}

// The nut groups as version 4 keeps them: name, length in mm to 0.1 mm and
// courses, each checked as the session checks them.
NutGroups nutGroupsFromJson(const QJsonValue &value)
{
    if (value.isUndefined())
        return {};
    // A missing key gives no groups. A key that is present must hold a non-empty array of at most
    // kMostNutGroups, and the writer never writes an empty one.
    if (!value.isArray() || value.toArray().isEmpty() || value.toArray().size() > kMostNutGroups)
        corrupt("nutGroups");
    NutGroups groups;
    for (const QJsonValue &v : value.toArray()) {
        const QJsonObject o = v.toObject();
        NutGroup group;
        const QJsonValue name = o.value(QStringLiteral("name"));
        if (!name.isString() || name.toString().trimmed().isEmpty())
            corrupt("nutGroups name");
        group.name = name.toString();
        // A tenth of a millimetre, as written from one.
        const QJsonValue length = o.value(QStringLiteral("lengthMm"));
        // The length is checked in tenths so that the mm text's binary fraction is absorbed. For
        // example, 628.5 gives 6285 within 1e-6 and is kept, while 628.55 gives about 6285.5 and
        // fails. The bounds of 0.5 and kLongestNutTenths + 0.5 leave 1 to kLongestNutTenths after
        // rounding.
        const double tenths = length.toDouble() * 10.0;
        if (!length.isDouble() || !std::isfinite(tenths) || tenths < 0.5 ||
            tenths > kLongestNutTenths + 0.5 || std::abs(tenths - std::round(tenths)) > 1e-6)
            corrupt("nutGroups lengthMm");
        group.tenths = static_cast<int>(std::lround(tenths));
        const QJsonValue courses = o.value(QStringLiteral("courses"));
        if (!courses.isArray())
            corrupt("nutGroups courses");
        for (const QJsonValue &c : courses.toArray()) {
            const double course = c.toDouble();
            // Courses must be whole, from 1 to kCourses, and strictly rising. [1, 3, 3] fails at
            // the second 3, and [3, 1] fails at 1. An empty list passes these checks.
            if (!c.isDouble() || course != std::floor(course) || course < 1 || course > kCourses ||
                (!group.courses.empty() && course <= group.courses.back()))
                corrupt("nutGroups courses");
            group.courses.push_back(static_cast<int>(course));
        }
        groups.push_back(std::move(group));
    }
    // Names alike, or a course in two groups.
    if (!nutGroupsFault(groups).isEmpty())
        corrupt("nutGroups");
    return groups;
}

// The choices as the file holds them; \a version is set to the version
// they were written in (their tensions follow its convention).
Choices choicesFromJson(const QJsonObject &root, int &version)
{
    // The format name is checked first, so another JSON file fails before any of its fields are
    // read.
    if (root.value(QStringLiteral("format")).toString() != QLatin1String("mirravo32-analysis"))
        corrupt("another format");
    // A missing or non-number version reads as -1 and fails. So does a version newer than this
    // code writes.
    version = root.value(QStringLiteral("version")).toInt(-1);
    if (version < 1 || version > AnalysisFile::kVersion)
        corrupt("unknown version");

    Choices c;
    const QJsonObject p = root.value(QStringLiteral("profile")).toObject();
    const QString mode = p.value(QStringLiteral("mode")).toString();
    bool known = false;
    // Each of the four modes is tried. The four names differ, so at most one matches.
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
    // The step is a percentage, not a tension, so it is checked on its own range, from 0 up to but
    // not including 100, rather than by tension().
    const QJsonValue step = p.value(QStringLiteral("scaledStep"));
    if (!step.isDouble() || step.toDouble() < 0.0 || step.toDouble() >= 100.0)
        corrupt("scaledStep");
    c.profile.scaledStep = static_cast<long double>(step.toDouble());
    // A custom list that is not an array reads as no entries. A missing octave reads as false. A
    // later entry with the same course and octave replaces an earlier one.
    for (const QJsonValue &v : p.value(QStringLiteral("custom")).toArray()) {
        const QJsonObject o = v.toObject();
        const int course = index(o, "course", 1, kCourses);
        c.profile.custom[{course, o.value(QStringLiteral("octave")).toBool()}] =
            tension(o, "tension");
    }
    // Up to kCourses counts are read. Where there are fewer, or an entry is null, that element
    // keeps the value Choices is built with.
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
        c.analysedAt = index(root, "analysedAt", kLowestAHz, kHighestAHz);
    // Each enum is read by its number within the range its type allows. equivalentMaterial may
    // also be -1, below the first material index.
    c.retune = static_cast<Retune>(index(root, "retune", 0, 1));
    c.tensionUnit = static_cast<TensionUnit>(index(root, "tensionUnit", 0, 2));
    c.diameterUnit = static_cast<DiameterUnit>(index(root, "diameterUnit", 0, 2));
    c.snap = static_cast<Snap>(index(root, "snap", 0, 2));
    c.equivalentMaterial = index(root, "equivalentMaterial", -1, kMaterials - 1);
    // Version 1 files had neither key, so they read with no bass figures and no designs.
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
            // Only non-plain designs are kept, so the map holds only strings that differ from
            // plain.
            if (design.kind != StringKind::Plain)
                c.designs[{course, octave.toBool()}] = design;
        }
    }
    // Before version 4 the analysis took the list's lengths.
    if (version >= 4)
        c.nutGroups = nutGroupsFromJson(root.value(QStringLiteral("nutGroups")));
    // Before version 5 no change was planned.
    if (version >= 5)
        c.plan = planFromJson(root.value(QStringLiteral("plan")));
    return c;
}

// Versions before 3 kept the profile's tensions as the list window states
// them (its formula gives the string for 10 / 9.81 of them): converted once,
// on reading, to the physical tension of the same strings. \a toDouble: as
// the file's doubles hold them, so that what is written reads back the same.
void makePhysical(Choices &c, int version, bool toDouble)
{
    // Files of version 3 and later already hold physical tensions and are left alone. The scaled
    // step is a percentage and is never converted.
    if (version >= 3)
        return;
    const auto physical = [toDouble](long double &slot) {
        slot = slot / kListPerPhysicalTension;
        if (toDouble)
            slot = static_cast<long double>(static_cast<double>(slot));
        // What could not be kept as it is now written is no tension.
        if (!isProfileTension(slot))
            corrupt("tension");
    };
    for (long double *slot :
         {&c.profile.equalStopped, &c.profile.equalOctave, &c.profile.equalDiapason,
          &c.profile.scaledFirst, &c.profile.scaledFloor})
        physical(*slot);
    for (auto &entry : c.profile.custom)
        physical(entry.second);
}

// The fewest digits that read back to the same long double, "." whatever
// the locale.
QString exactText(long double value)
{
    // from_chars in exactValue reads this text back. A reference's exact reals thus survive a save
    // and a read unchanged.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

// The whole string must parse as one finite number. Text with anything after the number, or NaN or
// infinity, gives no value, and takeExact turns that into an error.
std::optional<long double> exactValue(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QByteArray latin = value.toString().toLatin1();
    const char *end = latin.constData() + latin.size();
    long double read = 0.0L;
    const auto parsed = std::from_chars(latin.constData(), end, read);
    if (latin.isEmpty() || parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(read))
        return std::nullopt;
    return read;
}

// The six-byte real is written as hex digits of its raw bytes, so it is kept bit for bit rather
// than converted to a decimal.
QString real6Text(const Real6 &value)
{
    const Real6::Bytes &b = value.bytes();
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size())).toHex());
}

Real6 real6Of(const QJsonObject &o, const char *key)
{
    // Only exactly twelve hex digits pass, in either case, so the decoded bytes are always
    // complete.
    static const QRegularExpression sixBytes(QStringLiteral("^[0-9a-fA-F]{12}$"));
    const QString text = o.value(QLatin1String(key)).toString();
    if (!sixBytes.match(text).hasMatch())
        corruptReference(key);
    Real6::Bytes bytes{};
    const QByteArray raw = QByteArray::fromHex(text.toLatin1());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(raw[qsizetype(i)]);
    return Real6::fromBytes(bytes);
}

qint64 whole(const QJsonObject &o, const char *key, qint64 low, qint64 high)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // Works like index, but with 64-bit bounds and a reference error. For int32Of, the bounds are
    // the int32 range, so the cast below cannot wrap.
    const double d = v.toDouble();
    if (!v.isDouble() || d != std::floor(d) || d < double(low) || d > double(high))
        corruptReference(key);
    return static_cast<qint64>(d);
}

std::int32_t int32Of(const QJsonObject &o, const char *key)
{
    return static_cast<std::int32_t>(whole(o, key, std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max()));
}

QString textOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString())
        corruptReference(key);
    return v.toString();
}

QJsonObject courseJson(const stringOb &r)
{
    // Every stringOb field is written, and courseOf reads the same keys back in the same form.
    return {{QStringLiteral("strLen"), r.strLen},
            {QStringLiteral("diapLen"), r.diapLen},
            {QStringLiteral("aHz"), r.aHz},
            {QStringLiteral("pitchIdx"), r.pitchIdx},
            {QStringLiteral("fundMat"), r.fundMat},
            {QStringLiteral("octMat"), r.octMat},
            {QStringLiteral("isDiap"), int(r.isDiap)},
            {QStringLiteral("fundTen"), real6Text(r.fundTen)},
            {QStringLiteral("octTen"), real6Text(r.octTen)},
            {QStringLiteral("diapFundTen"), real6Text(r.diapFundTen)},
            {QStringLiteral("diapOctTen"), real6Text(r.diapOctTen)}};
}

stringOb courseOf(const QJsonValue &value)
{
    if (!value.isObject())
        corruptReference("courses");
    // Any missing or mistyped field fails the whole reference. Nothing is defaulted.
    const QJsonObject o = value.toObject();
    stringOb r;
    r.strLen = int32Of(o, "strLen");
    r.diapLen = int32Of(o, "diapLen");
    r.aHz = int32Of(o, "aHz");
    r.pitchIdx = int32Of(o, "pitchIdx");
    r.fundMat = int32Of(o, "fundMat");
    r.octMat = int32Of(o, "octMat");
    r.isDiap = static_cast<std::uint8_t>(whole(o, "isDiap", 0, 255));
    r.fundTen = real6Of(o, "fundTen");
    r.octTen = real6Of(o, "octTen");
    r.diapFundTen = real6Of(o, "diapFundTen");
    r.diapOctTen = real6Of(o, "diapOctTen");
    return r;
}

// The reals of \a profile but its custom tensions, by their names in the file.
std::vector<std::pair<const char *, long double *>> profileReals(Profile &profile)
{
    // The pointers point into the profile passed in. They are valid only while that profile lives,
    // and the profile must be non-const.
    return {{"equalStopped", &profile.equalStopped},   {"equalOctave", &profile.equalOctave},
            {"equalDiapason", &profile.equalDiapason}, {"scaledFirst", &profile.scaledFirst},
            {"scaledStep", &profile.scaledStep},       {"scaledFloor", &profile.scaledFloor}};
}

// The choices of a reference, whose reals the file keeps as doubles: the
// profile's long doubles are kept exactly beside them.
QJsonObject exactChoicesJson(const Choices &choices)
{
    // A copy is taken because profileReals needs a non-const profile and the choices are const.
    Profile profile = choices.profile;
    QJsonObject exact;
    for (const auto &[key, value] : profileReals(profile))
        exact.insert(QLatin1String(key), exactText(*value));
    QJsonArray custom;
    // Custom tensions are written in the map's order, without their keys. choicesOf pairs them by
    // position with the custom map it reads back. That map has the same keys, so it has the same
    // order.
    for (const auto &entry : profile.custom)
        custom.append(exactText(entry.second));
    exact.insert(QStringLiteral("custom"), custom);
    // The exact values sit beside the rounded doubles that choicesJson writes. A reader that
    // ignores exactProfile still gets the double form.
    QJsonObject object = choicesJson(choices);
    object.insert(QStringLiteral("exactProfile"), exact);
    return object;
}

// The exact value of a real that the choices read as a double: it must be
// that double once rounded, and within the same range.
void takeExact(long double &slot, const QJsonValue &text, bool tension)
{
    // The exact text must round to the very double already read, and it must stay in range: a
    // profile tension, or a step from 0 up to but not including 100. If the exact text rounds to a
    // double other than the one the choices hold, the two values disagree and the reference fails.
    const std::optional<long double> value = exactValue(text);
    if (!value || static_cast<double>(*value) != static_cast<double>(slot) ||
        !(tension ? isProfileTension(*value) : *value >= 0.0L && *value < 100.0L))
        corruptReference("exactProfile");
    slot = *value;
}

Choices choicesOf(const QJsonValue &value)
{
    if (!value.isObject())
        corruptReference("choices");
    QJsonObject object = value.toObject();
    // The exact values are taken out before the choices are parsed and applied after. This lets
    // each one be checked against its rounded double.
    const QJsonValue exactReals = object.take(QStringLiteral("exactProfile"));
    int version = 0;
    Choices choices = choicesFromJson(object, version);
    if (!exactReals.isObject())
        corruptReference("exactProfile");
    const QJsonObject exact = exactReals.toObject();
    // Every one a tension but the step, a per cent.
    for (const auto &[key, slot] : profileReals(choices.profile))
        takeExact(*slot, exact.value(QLatin1String(key)), slot != &choices.profile.scaledStep);
    const QJsonArray custom = exact.value(QStringLiteral("custom")).toArray();
    // The count must match the custom map exactly. Otherwise the positional pairing below would
    // give a tension to the wrong string.
    if (custom.size() != qsizetype(choices.profile.custom.size()))
        corruptReference("exactProfile");
    qsizetype i = 0;
    for (auto &entry : choices.profile.custom)
        takeExact(entry.second, custom.at(i++), true);
    makePhysical(choices, version, false);
    return choices;
}

} // namespace

QString analysisFilePath(const QString &setPath)
{
    // For example, "/a/Lute.SET" gives "/a/Lute.analysis.json", and "/a/x.txt" gives
    // "/a/x.txt.analysis.json". The suffix match ignores case, and the file always lands in the
    // set's folder.
    const QFileInfo info(setPath);
    QString name = info.fileName();
    if (name.endsWith(QLatin1String(".set"), Qt::CaseInsensitive))
        name.chop(4);
    return info.dir().filePath(name + QStringLiteral(".analysis.json"));
}

QByteArray analysisFileJson(const AnalysisFile &file)
{
    // The choices form the root, and a pinned reference sits under its own key beside them.
    QJsonObject root = choicesJson(file.choices);
    if (file.reference)
        root.insert(QStringLiteral("reference"), toJson(*file.reference));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

AnalysisFile analysisFileFromJson(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Text that is not JSON, or JSON whose root is not an object, fails before any field is read.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        corrupt("not JSON");
    const QJsonObject root = doc.object();
    AnalysisFile file;
    int version = 0;
    file.choices = choicesFromJson(root, version);
    makePhysical(file.choices, version, true);
    if (root.contains(QStringLiteral("reference")))
        file.reference = referenceFromJson(root.value(QStringLiteral("reference")).toObject());
    return file;
}

AnalysisFile readAnalysisFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        corrupt("cannot be opened");
    // One byte more than taken tells a larger file, whatever its size says.
    const QByteArray bytes = file.read(AnalysisFile::kMaxBytes + 1);
    if (bytes.size() > AnalysisFile::kMaxBytes)
        corrupt("larger than 1 MiB");
    return analysisFileFromJson(bytes);
}

void writeAnalysisFile(const QString &path, const AnalysisFile &file)
{
    saveFileAtomically(path, analysisFileJson(file));
}

void removeAnalysisFile(const QString &path)
{
    // A path that names no file is not an error. Only a failed removal throws.
    if (QFileInfo(path).isFile() && !QFile::remove(path))
        corrupt("cannot be removed");
}

QJsonObject toJson(const Reference &reference)
{
    const Subject &s = reference.subject;
    QJsonArray courses;
    for (const stringOb &r : s.courses)
        courses.append(courseJson(r));
    // pinnedAt is written in UTC with milliseconds, and the fingerprint is written as lowercase
    // hex, which the reader's pattern requires.
    return {{QStringLiteral("path"), reference.path},
            {QStringLiteral("pinnedAt"), reference.pinnedAt.toUTC().toString(Qt::ISODateWithMs)},
            {QStringLiteral("fingerprint"), QString::fromLatin1(reference.fingerprint.toHex())},
            {QStringLiteral("description"), s.description},
            {QStringLiteral("pitchStandard"), s.pitchStandard},
            {QStringLiteral("stringLength"), s.stringLength},
            {QStringLiteral("diapasonLength"), s.diapasonLength},
            {QStringLiteral("materials"), QJsonArray::fromStringList(s.settings.lines())},
            {QStringLiteral("courses"), courses},
            {QStringLiteral("choices"), exactChoicesJson(reference.choices)}};
}

Reference referenceFromJson(const QJsonObject &object)
{
    Reference reference;
    reference.path = textOf(object, "path");
    // Text that is not a valid ISO date and time fails. The time is then moved to UTC, as it is
    // written.
    reference.pinnedAt = QDateTime::fromString(textOf(object, "pinnedAt"), Qt::ISODateWithMs);
    if (!reference.pinnedAt.isValid())
        corruptReference("pinnedAt");
    reference.pinnedAt = reference.pinnedAt.toUTC();
    const QString fingerprint = textOf(object, "fingerprint");
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
    // An empty path must come with an empty fingerprint. Any other path needs exactly 64 lowercase
    // hex digits.
    if (reference.path.isEmpty() ? !fingerprint.isEmpty() : !sha256.match(fingerprint).hasMatch())
        corruptReference("fingerprint");
    reference.fingerprint = QByteArray::fromHex(fingerprint.toLatin1());

    Subject &s = reference.subject;
    s.description = textOf(object, "description");
    s.pitchStandard = static_cast<int>(whole(object, "pitchStandard", 0, kHighestAHz));
    // A zero pitch standard is accepted as it is. Any other value must appear, as its decimal
    // text, in PitchStandards.
    if (s.pitchStandard != 0 && !PitchStandards().contains(QString::number(s.pitchStandard)))
        corruptReference("pitchStandard");
    // The lengths as the list held them when it was pinned, in its range or
    // not (a field emptied, a length still being typed): shown, never
    // computed with.
    constexpr auto low = std::numeric_limits<int>::min();
    constexpr auto high = std::numeric_limits<int>::max();
    s.stringLength = static_cast<int>(whole(object, "stringLength", low, high));
    s.diapasonLength = static_cast<int>(whole(object, "diapasonLength", low, high));
    const QJsonValue materials = object.value(QStringLiteral("materials"));
    // At most kStoredSettingsLines lines are allowed, and each one must be a string. They are
    // appended in order.
    if (!materials.isArray() || materials.toArray().size() > setfile::kStoredSettingsLines)
        corruptReference("materials");
    for (const QJsonValue &line : materials.toArray()) {
        if (!line.isString())
            corruptReference("materials");
        s.settings.append(line.toString());
    }
    const QJsonArray courses = object.value(QStringLiteral("courses")).toArray();
    // There must be exactly kCourses courses. A missing or non-array key reads as none and fails.
    if (courses.size() != kCourses)
        corruptReference("courses");
    for (qsizetype i = 0; i < courses.size(); ++i)
        s.courses[static_cast<std::size_t>(i)] = courseOf(courses.at(i));
    // The reference's choices are read last. They carry exact reals, and choicesOf converts them
    // without rounding them to doubles.
    reference.choices = choicesOf(object.value(QStringLiteral("choices")));
    return reference;
}

} // namespace analysis
