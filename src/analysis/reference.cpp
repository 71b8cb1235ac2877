// The reference stringing: pinning it, its file's state, its strings beside
// the present ones, and the texts the analysis adds for it.
#include "reference.h"

#include "analysis/analysisfile.h"
#include "instrument/instrument.h"
#include "physics/errors.h"
#include "physics/pitch.h"
#include "setfile/setcodec.h"
#include "settings/settingslist.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace analysis {

namespace {

// Per cents of change are shown to a hundredth: a change of length 60 to 70
// reads -14.29.
constexpr int kChangePercentDecimals = 2;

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
    s.templateName = instrument.origin().name;
    s.templateSource = instrument.origin().source;
    return s;
}

Reference referenceFromSetFile(const QString &path, const SettingsList &settings,
                               QStringList *warnings, const QDateTime &pinnedAt,
                               const QString &role)
{
    const QString name = QFileInfo(path).fileName();
    const auto refusal = [&name, &role](const QString &sentence) {
        return FileError(sentence.arg(role, name).toStdString());
    };
    const FileError notASet = refusal(QStringLiteral("The %1 %2 is not a string set."));
    if (!QFileInfo::exists(path))
        throw refusal(QStringLiteral("The %1 %2 was not found."));

    // Sized before it is read, as the list window opens a set: a folder, a
    // pipe or a file of another size is not read at all.
    setfile::Layout layout = setfile::Layout::Incompatible;
    QByteArray bytes;
    try {
        layout = setfile::detectFileLayout(path);
        if (layout != setfile::Layout::Incompatible)
            bytes = setfile::readSetFileBytes(path);
    } catch (const FileError &) {
        throw refusal(QStringLiteral("The %1 %2 could not be read."));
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
    const QString analysisFile = analysisFilePath(path);
    if (QFileInfo(analysisFile).isFile()) {
        try {
            reference.choices = readAnalysisFile(analysisFile).choices;
        } catch (const FileError &) {
            said << QStringLiteral("The analysis file %1 beside the reference could not be read "
                                   "and was ignored; the reference shows the set as the list has "
                                   "it.")
                        .arg(QFileInfo(analysisFile).fileName());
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
            // A string whose outside is not known (published, weighed
            // without a measure) has no diameter to compare: 0 stands for it.
            const bool thenSized = then.diameter > 0.0L;
            const bool nowSized = now.diameter > 0.0L;
            if (then.computed) {
                c.referenceTension = then.tension;
                if (thenSized)
                    c.referenceDiameter = then.diameter;
            }
            if (then.computed && now.computed) {
                c.tensionChange = now.tension - then.tension;
                if (then.tension != 0.0L)
                    c.tensionRatio = now.tension / then.tension - 1.0L;
                if (thenSized && nowSized) {
                    c.diameterChange = now.diameter - then.diameter;
                    c.diameterRatio = now.diameter / then.diameter - 1.0L;
                }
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
