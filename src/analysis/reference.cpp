// The reference stringing: pinning it, keeping it in JSON, its file's state,
// its strings beside the present ones, and the texts the analysis adds for it.
#include "reference.h"

#include "analysis/study.h"

#include "analysis/profile.h"
#include "instrument/instrument.h"
#include "physics/errors.h"
#include "physics/pitch.h"
#include "setfile/setcodec.h"
#include "settings/settingslist.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace analysis {

namespace {

// Per cents of change are shown to a hundredth: a change of length 60 to 70
// reads -14.29.
constexpr int kChangePercentDecimals = 2;

[[noreturn]] void corrupt(const char *what)
{
    throw FileError(std::string("Analysis file: reference ") + what);
}

QString stringName(bool octave)
{
    return octave ? QStringLiteral("octave string") : QStringLiteral("fundamental");
}

// The lines of the materials, all the analysis reads of the settings.
SettingsList materialLines(const SettingsList &settings)
{
    SettingsList kept;
    const QStringList &lines = settings.lines();
    for (qsizetype k = 0; k < lines.size() && k < setfile::kStoredSettingsLines; ++k)
        kept.append(lines[k]);
    return kept;
}

// The fewest digits that read back to the same long double, "." whatever
// the locale.
QString exactText(long double value)
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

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

QString real6Text(const Real6 &value)
{
    const Real6::Bytes &b = value.bytes();
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size())).toHex());
}

Real6 real6Of(const QJsonObject &o, const char *key)
{
    static const QRegularExpression sixBytes(QStringLiteral("^[0-9a-fA-F]{12}$"));
    const QString text = o.value(QLatin1String(key)).toString();
    if (!sixBytes.match(text).hasMatch())
        corrupt(key);
    Real6::Bytes bytes{};
    const QByteArray raw = QByteArray::fromHex(text.toLatin1());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(raw[qsizetype(i)]);
    return Real6::fromBytes(bytes);
}

qint64 whole(const QJsonObject &o, const char *key, qint64 low, qint64 high)
{
    const QJsonValue v = o.value(QLatin1String(key));
    const double d = v.toDouble();
    if (!v.isDouble() || d != std::floor(d) || d < double(low) || d > double(high))
        corrupt(key);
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
        corrupt(key);
    return v.toString();
}

QJsonObject courseJson(const stringOb &r)
{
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
        corrupt("courses");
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
    return {{"equalStopped", &profile.equalStopped},   {"equalOctave", &profile.equalOctave},
            {"equalDiapason", &profile.equalDiapason}, {"scaledFirst", &profile.scaledFirst},
            {"scaledStep", &profile.scaledStep},       {"scaledFloor", &profile.scaledFloor}};
}

// The choices as the file beside a set keeps them, whose reals are doubles;
// the profile's long doubles are kept exactly beside them.
QJsonObject choicesJson(const Choices &choices)
{
    Profile profile = choices.profile;
    QJsonObject exact;
    for (const auto &[key, value] : profileReals(profile))
        exact.insert(QLatin1String(key), exactText(*value));
    QJsonArray custom;
    for (const auto &entry : profile.custom)
        custom.append(exactText(entry.second));
    exact.insert(QStringLiteral("custom"), custom);
    QJsonObject object = QJsonDocument::fromJson(choices.toJson()).object();
    object.insert(QStringLiteral("exactProfile"), exact);
    return object;
}

// The exact value of a real that the choices read as a double: it must be
// that double once rounded, and within the same range.
void takeExact(long double &slot, const QJsonValue &text, bool tension)
{
    const std::optional<long double> value = exactValue(text);
    if (!value || static_cast<double>(*value) != static_cast<double>(slot) ||
        !(tension ? isProfileTension(*value) : *value >= 0.0L && *value < 100.0L))
        corrupt("exactProfile");
    slot = *value;
}

Choices choicesOf(const QJsonValue &value)
{
    if (!value.isObject())
        corrupt("choices");
    QJsonObject object = value.toObject();
    const QJsonValue exactReals = object.take(QStringLiteral("exactProfile"));
    Choices choices = Choices::fromJson(QJsonDocument(object).toJson(QJsonDocument::Compact));
    if (!exactReals.isObject())
        corrupt("exactProfile");
    const QJsonObject exact = exactReals.toObject();
    // Every one a tension but the step, a per cent.
    for (const auto &[key, slot] : profileReals(choices.profile))
        takeExact(*slot, exact.value(QLatin1String(key)), slot != &choices.profile.scaledStep);
    const QJsonArray custom = exact.value(QStringLiteral("custom")).toArray();
    if (custom.size() != qsizetype(choices.profile.custom.size()))
        corrupt("exactProfile");
    qsizetype i = 0;
    for (auto &entry : choices.profile.custom)
        takeExact(entry.second, custom.at(i++), true);
    return choices;
}

QString figure(const std::optional<long double> &value, int decimals, const TableOptions &options)
{
    return value ? tableNumber(*value, decimals, options) : QString();
}

// Decimals of a tension, as the table's tension columns show it.
int tensionDecimals(TensionUnit unit)
{
    return unit == TensionUnit::Newton ? 1 : 2;
}

} // namespace

bool operator==(const Reference &a, const Reference &b)
{
    const Subject &s = a.subject;
    const Subject &t = b.subject;
    return a.path == b.path && s.courses == t.courses && s.settings.lines() == t.settings.lines() &&
           s.description == t.description && s.pitchStandard == t.pitchStandard &&
           s.stringLength == t.stringLength && s.diapasonLength == t.diapasonLength &&
           a.choices == b.choices && a.pinnedAt == b.pinnedAt && a.fingerprint == b.fingerprint;
}

Subject subjectOf(const Instrument &instrument, const SettingsList &settings)
{
    Subject s;
    s.courses = instrument.courses();
    s.settings = settings;
    s.description = instrument.description();
    bool ok = false;
    const int hz = instrument.pitchStandardText().toInt(&ok);
    s.pitchStandard = ok ? hz : 0;
    s.stringLength = instrument.stringLength();
    s.diapasonLength = instrument.diapasonLength();
    return s;
}

Reference referenceFromSetFile(const QString &path, const SettingsList &settings,
                               QStringList *warnings, const QDateTime &pinnedAt)
{
    const QString name = QFileInfo(path).fileName();
    const auto refusal = [&name](const QString &sentence) {
        return FileError(sentence.arg(name).toStdString());
    };
    const FileError notASet = refusal(QStringLiteral("The reference file %1 is not a string set."));
    if (!QFileInfo::exists(path))
        throw refusal(QStringLiteral("The reference file %1 was not found."));

    // Sized before it is read, as the list window opens a set: a folder, a
    // pipe or a file of another size is not read at all.
    setfile::Layout layout = setfile::Layout::Incompatible;
    QByteArray bytes;
    try {
        layout = setfile::detectFileLayout(path);
        if (layout != setfile::Layout::Incompatible)
            bytes = setfile::readSetFileBytes(path);
    } catch (const FileError &) {
        throw refusal(QStringLiteral("The reference file %1 could not be read."));
    }
    if (layout == setfile::Layout::Incompatible)
        throw notASet;

    // A list window of its own, started as the program starts one, on a
    // copy of the settings that the set's lines replace.
    SettingsList held = settings;
    Instrument instrument(held);
    instrument.create();
    bool incompatible = false;
    Instrument::OpenResult opened;
    try {
        opened = instrument.openSetBytes(bytes, [&incompatible] { incompatible = true; });
    } catch (const AppError &) {
        throw notASet;
    }
    if (incompatible)
        throw notASet;

    Reference reference;
    reference.path = QFileInfo(path).absoluteFilePath();
    reference.subject = subjectOf(instrument, held);
    reference.subject.settings = materialLines(held);
    reference.pinnedAt = pinnedAt.toUTC();
    reference.fingerprint = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    QStringList said;
    if (opened.unknownEntries)
        said << QStringLiteral("Some courses of the reference set %1 name notes or materials that "
                               "this program does not have; they were left empty.")
                    .arg(name);
    const QString sidecar = sidecarPath(path);
    if (QFileInfo(sidecar).isFile()) {
        try {
            reference.choices = Choices::fromFile(sidecar);
        } catch (const FileError &) {
            said << QStringLiteral("The analysis file %1 beside the reference could not be read "
                                   "and was ignored; the reference shows the set as the list has "
                                   "it.")
                        .arg(QFileInfo(sidecar).fileName());
        }
    }
    if (warnings)
        *warnings << said;
    return reference;
}

Reference pinnedReference(const Subject &subject, const Choices &choices, const QDateTime &pinnedAt)
{
    Reference reference;
    reference.subject = subject;
    reference.subject.settings = materialLines(subject.settings);
    reference.choices = choices;
    reference.pinnedAt = pinnedAt.toUTC();
    return reference;
}

QJsonObject toJson(const Reference &reference)
{
    const Subject &s = reference.subject;
    QJsonArray courses;
    for (const stringOb &r : s.courses)
        courses.append(courseJson(r));
    return {{QStringLiteral("path"), reference.path},
            {QStringLiteral("pinnedAt"), reference.pinnedAt.toUTC().toString(Qt::ISODateWithMs)},
            {QStringLiteral("fingerprint"), QString::fromLatin1(reference.fingerprint.toHex())},
            {QStringLiteral("description"), s.description},
            {QStringLiteral("pitchStandard"), s.pitchStandard},
            {QStringLiteral("stringLength"), s.stringLength},
            {QStringLiteral("diapasonLength"), s.diapasonLength},
            {QStringLiteral("materials"), QJsonArray::fromStringList(s.settings.lines())},
            {QStringLiteral("courses"), courses},
            {QStringLiteral("choices"), choicesJson(reference.choices)}};
}

Reference referenceFromJson(const QJsonObject &object)
{
    Reference reference;
    reference.path = textOf(object, "path");
    reference.pinnedAt = QDateTime::fromString(textOf(object, "pinnedAt"), Qt::ISODateWithMs);
    if (!reference.pinnedAt.isValid())
        corrupt("pinnedAt");
    reference.pinnedAt = reference.pinnedAt.toUTC();
    const QString fingerprint = textOf(object, "fingerprint");
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
    if (reference.path.isEmpty() ? !fingerprint.isEmpty() : !sha256.match(fingerprint).hasMatch())
        corrupt("fingerprint");
    reference.fingerprint = QByteArray::fromHex(fingerprint.toLatin1());

    Subject &s = reference.subject;
    s.description = textOf(object, "description");
    s.pitchStandard = static_cast<int>(whole(object, "pitchStandard", 0, kHighestAHz));
    if (s.pitchStandard != 0 && !PitchStandards().contains(QString::number(s.pitchStandard)))
        corrupt("pitchStandard");
    // The lengths as the list held them when it was pinned, in its range or
    // not (a field emptied, a length still being typed): shown, never
    // computed with.
    constexpr auto low = std::numeric_limits<int>::min();
    constexpr auto high = std::numeric_limits<int>::max();
    s.stringLength = static_cast<int>(whole(object, "stringLength", low, high));
    s.diapasonLength = static_cast<int>(whole(object, "diapasonLength", low, high));
    const QJsonValue materials = object.value(QStringLiteral("materials"));
    if (!materials.isArray() || materials.toArray().size() > setfile::kStoredSettingsLines)
        corrupt("materials");
    for (const QJsonValue &line : materials.toArray()) {
        if (!line.isString())
            corrupt("materials");
        s.settings.append(line.toString());
    }
    const QJsonArray courses = object.value(QStringLiteral("courses")).toArray();
    if (courses.size() != kCourses)
        corrupt("courses");
    for (qsizetype i = 0; i < courses.size(); ++i)
        s.courses[static_cast<std::size_t>(i)] = courseOf(courses.at(i));
    reference.choices = choicesOf(object.value(QStringLiteral("choices")));
    return reference;
}

ReferenceFile referenceFileState(const Reference &reference)
{
    if (reference.path.isEmpty())
        return ReferenceFile::FromInstrument;
    // Not opened unless it is a file: a pipe put there would never end.
    if (!QFileInfo(reference.path).isFile())
        return ReferenceFile::Missing;
    QFile file(reference.path);
    if (!file.open(QIODevice::ReadOnly))
        return ReferenceFile::Missing;
    // A set is never larger; a larger file is another one.
    const QByteArray bytes = file.read(setfile::kLargestAcceptedSize + 1);
    if (file.error() != QFileDevice::NoError)
        return ReferenceFile::Missing;
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) == reference.fingerprint
               ? ReferenceFile::Same
               : ReferenceFile::Changed;
}

QString referenceFileMessage(const Reference &reference, ReferenceFile state)
{
    const QString name = QFileInfo(reference.path).fileName();
    switch (state) {
    case ReferenceFile::Changed:
        return QStringLiteral("The reference file %1 has changed since it was pinned; the "
                              "reference shows it as it was then.")
            .arg(name);
    case ReferenceFile::Missing:
        return QStringLiteral("The reference file %1 is no longer where it was pinned from; the "
                              "reference shows it as it was then.")
            .arg(name);
    case ReferenceFile::FromInstrument:
    case ReferenceFile::Same:
        break;
    }
    return QString();
}

std::vector<StringComparison> compareStrings(std::span<const StringFigures> present,
                                             std::span<const StringFigures> reference)
{
    std::map<StringKey, int> found;
    for (std::size_t r = 0; r < reference.size(); ++r)
        found.emplace(StringKey{reference[r].course, reference[r].octave}, static_cast<int>(r));
    std::vector<StringComparison> out;
    for (std::size_t r = 0; r < present.size(); ++r) {
        const StringFigures &now = present[r];
        StringComparison c;
        c.row = static_cast<int>(r);
        const auto match = found.find({now.course, now.octave});
        if (match != found.end()) {
            c.referenceRow = match->second;
            const StringFigures &then = reference[static_cast<std::size_t>(match->second)];
            if (then.computed) {
                c.referenceTension = then.tension;
                c.referenceDiameter = then.diameter;
            }
            if (then.computed && now.computed) {
                c.tensionChange = now.tension - then.tension;
                c.diameterChange = now.diameter - then.diameter;
                if (then.tension != 0.0L)
                    c.tensionRatio = now.tension / then.tension - 1.0L;
                if (then.diameter != 0.0L)
                    c.diameterRatio = now.diameter / then.diameter - 1.0L;
            }
        }
        out.push_back(c);
    }
    return out;
}

std::vector<int> referenceOnlyRows(std::span<const StringComparison> comparison,
                                   std::size_t referenceRows)
{
    std::vector<bool> matched(referenceRows, false);
    for (const StringComparison &c : comparison) {
        if (c.referenceRow && *c.referenceRow >= 0 &&
            static_cast<std::size_t>(*c.referenceRow) < referenceRows)
            matched[static_cast<std::size_t>(*c.referenceRow)] = true;
    }
    std::vector<int> out;
    for (std::size_t r = 0; r < referenceRows; ++r) {
        if (!matched[r])
            out.push_back(static_cast<int>(r));
    }
    return out;
}

int appendComparisonColumns(Table &table, std::span<const StringComparison> comparison,
                            const TableOptions &options)
{
    const TensionUnit tUnit = options.tensionUnit;
    const DiameterUnit dUnit = options.diameterUnit;
    const int tDecimals = tensionDecimals(tUnit);
    const int dDecimals = diameterDecimals(dUnit);
    const int first = static_cast<int>(table.headers.size());
    table.headers << QStringLiteral("Reference tension (%1)").arg(unitName(tUnit))
                  << QStringLiteral("Tension change (%1)").arg(unitName(tUnit))
                  << QStringLiteral("Tension change (%)")
                  << QStringLiteral("Reference diameter (%1)").arg(unitName(dUnit))
                  << QStringLiteral("Diameter change (%1)").arg(unitName(dUnit))
                  << QStringLiteral("Diameter change (%)");
    const auto inTension = [tUnit](const std::optional<long double> &newtons) {
        return newtons ? std::optional(tensionIn(*newtons, tUnit)) : std::nullopt;
    };
    const auto inDiameter = [dUnit](const std::optional<long double> &millimetres) {
        return millimetres ? std::optional(diameterIn(*millimetres, dUnit)) : std::nullopt;
    };
    const auto percent = [](const std::optional<long double> &ratio) {
        return ratio ? std::optional(*ratio * 100.0L) : std::nullopt;
    };
    for (std::size_t r = 0; r < table.cells.size(); ++r) {
        QStringList &cells = table.cells[r];
        if (r >= comparison.size()) {
            cells << QString() << QString() << QString() << QString() << QString() << QString();
            continue;
        }
        const StringComparison &c = comparison[r];
        if (!c.referenceRow) {
            cells << QStringLiteral("none") << QString() << QString() << QStringLiteral("none")
                  << QString() << QString();
            continue;
        }
        cells << figure(inTension(c.referenceTension), tDecimals, options)
              << figure(inTension(c.tensionChange), tDecimals, options)
              << figure(percent(c.tensionRatio), kChangePercentDecimals, options)
              << figure(inDiameter(c.referenceDiameter), dDecimals, options)
              << figure(inDiameter(c.diameterChange), dDecimals, options)
              << figure(percent(c.diameterRatio), kChangePercentDecimals, options);
    }
    return first;
}

QString referenceTotalsText(const Totals &present, const Totals &reference,
                            const TableOptions &options)
{
    const TensionUnit unit = options.tensionUnit;
    QString text =
        QStringLiteral("Reference strings: %1    Reference load: %2 %3    Change: %4 %3")
            .arg(reference.strings)
            .arg(tableNumber(tensionIn(reference.load, unit), 1, options), unitName(unit),
                 tableNumber(tensionIn(present.load - reference.load, unit), 1, options));
    if (reference.load != 0.0L)
        text += QStringLiteral(" (%1 %)").arg(tableNumber(
            (present.load / reference.load - 1.0L) * 100.0L, kChangePercentDecimals, options));
    return text;
}

QString referenceOnlyText(std::span<const StringFigures> reference, std::span<const int> rows)
{
    QStringList strings;
    for (const int r : rows) {
        if (r < 0 || static_cast<std::size_t>(r) >= reference.size())
            continue;
        const StringFigures &s = reference[static_cast<std::size_t>(r)];
        strings << QStringLiteral("course %1 %2").arg(s.course).arg(stringName(s.octave));
    }
    if (strings.isEmpty())
        return QString();
    return QStringLiteral("Only in the reference: ") + strings.join(QStringLiteral(", "));
}

std::vector<std::pair<QString, QString>> referenceHeader(const Reference &reference,
                                                         ReferenceFile state)
{
    const Subject &s = reference.subject;
    const Choices &c = reference.choices;
    std::vector<std::pair<QString, QString>> h = {
        {QStringLiteral("Reference"), reference.path.isEmpty()
                                          ? QStringLiteral("the list as pinned")
                                          : QFileInfo(reference.path).fileName()},
        {QStringLiteral("Reference pinned"),
         reference.pinnedAt.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"))},
    };
    if (state == ReferenceFile::Changed)
        h.push_back({QStringLiteral("Reference file"), QStringLiteral("changed since pinned")});
    else if (state == ReferenceFile::Missing)
        h.push_back({QStringLiteral("Reference file"), QStringLiteral("no longer there")});
    h.push_back({QStringLiteral("Reference description"), s.description});
    h.push_back({QStringLiteral("Reference pitch standard a' (Hz)"),
                 s.pitchStandard > 0 ? QString::number(s.pitchStandard) : QString()});
    h.push_back({QStringLiteral("Reference string length (cm)"), QString::number(s.stringLength)});
    h.push_back(
        {QStringLiteral("Reference diapason length (cm)"), QString::number(s.diapasonLength)});
    // As the analysis of the reference took it, when not as the list.
    if (c.analysedAt && s.pitchStandard > 0 && *c.analysedAt != s.pitchStandard) {
        h.push_back(
            {QStringLiteral("Reference analysed at a' (Hz)"), QString::number(*c.analysedAt)});
        h.push_back({QStringLiteral("Reference retuning"),
                     retuneNames().at(c.retune == Retune::KeepGauges ? 1 : 0)});
    }
    if (c.profile.mode != ProfileMode::AsList)
        h.push_back({QStringLiteral("Reference tension profile"),
                     profileModeNames().at(static_cast<int>(c.profile.mode))});
    return h;
}

std::vector<QStringList> referenceTail(const Totals &present, const Totals &reference,
                                       const QString &referenceOnly, const TableOptions &options)
{
    const TensionUnit unit = options.tensionUnit;
    const QString name = unitName(unit);
    std::vector<QStringList> t = {
        {QStringLiteral("Reference strings"), QString::number(reference.strings)},
        {QStringLiteral("Reference total load (%1)").arg(name),
         tableNumber(tensionIn(reference.load, unit), 1, options)},
        {QStringLiteral("Load change (%1)").arg(name),
         tableNumber(tensionIn(present.load - reference.load, unit), 1, options)},
    };
    if (reference.load != 0.0L)
        t.push_back({QStringLiteral("Load change (%)"),
                     tableNumber((present.load / reference.load - 1.0L) * 100.0L,
                                 kChangePercentDecimals, options)});
    if (!referenceOnly.isEmpty())
        t.push_back({referenceOnly});
    return t;
}

} // namespace analysis
