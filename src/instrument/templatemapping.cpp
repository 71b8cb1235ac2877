// The instrument started from a template, and the instrument written as one:
// materials matched by name, lengths in whole centimetres.
#include "templatemapping.h"

#include "instrument/instrumentrules.h"
#include "physics/errors.h"
#include "physics/pitch.h"

#include <algorithm>
#include <cmath>

using namespace instrumentrules;

namespace {

// The lowest and highest a' a template holds.
constexpr int kLowestTemplatePitch = 392;
constexpr int kHighestTemplatePitch = 466;

// True when \a name begins with the word \a word, case ignored: "Gut / gut
// equiv" begins with "gut", "Nylgut" does not begin with "nylon".
bool beginsWithWord(const QString &name, const QString &word)
{
    if (!name.startsWith(word, Qt::CaseInsensitive))
        return false;
    return name.size() == word.size() || !name.at(word.size()).isLetter();
}

[[noreturn]] void refuse(const QString &message)
{
    throw FileError(message.toStdString());
}

} // namespace

int listMaterialFor(const QStringList &listNames, int templateMaterial)
{
    const QStringList &words = templateMaterials();
    if (templateMaterial < 0 || templateMaterial >= words.size())
        return -1;
    // The settings let the user rename every material: the name decides, and
    // the shipped order (gut, nylon, PVF, Nylgut first) only where no name
    // matches.
    for (int m = 0; m < listNames.size() && m < SettingsList::kMaterialCount; ++m) {
        if (beginsWithWord(listNames.at(m), words.at(templateMaterial)))
            return m;
    }
    if (templateMaterial < listNames.size() && !listNames.at(templateMaterial).isEmpty())
        return templateMaterial;
    return -1;
}

int templateMaterialFor(const QStringList &listNames, int listMaterial)
{
    if (listMaterial < 0 || listMaterial >= listNames.size() ||
        listNames.at(listMaterial).isEmpty())
        return -1;
    const QStringList &words = templateMaterials();
    for (int k = 0; k < words.size(); ++k) {
        if (beginsWithWord(listNames.at(listMaterial), words.at(k)))
            return k;
    }
    return listMaterial < words.size() ? listMaterial : -1;
}

int wholeCentimetres(long double mm, Instrument::Range range)
{
    const long double cm = std::round(mm / 10.0L);
    if (!(cm >= range.minimum))
        return range.minimum;
    if (cm > range.maximum)
        return range.maximum;
    return static_cast<int>(cm);
}

void Instrument::startFromTemplate(const InstrumentTemplate &t)
{
    const Operation operation(*this);
    // A new instrument: empty as after Clear All, in Suggest mode.
    for (int i = 0; i < kCourseCount; ++i) {
        Row &row = rowAt(i);
        row = Row{};
        if (!hasDiapasonBox(i))
            m_s.courses[i].isDiap = 0;
    }
    if (m_s.overrideMode)
        switchTensionMode();

    const int courses = std::min(static_cast<int>(t.courses.size()), kCourseCount);
    for (int i = 0; i < courses; ++i) {
        const TemplateCourse &c = t.courses[static_cast<std::size_t>(i)];
        Row &row = rowAt(i);
        row.note = selectionIn(c.note, kNoteCount);
        row.material = listMaterialFor(m_s.listItems, c.material);
        // The list knows an octave string by its material: the course's own.
        row.octaveMaterial = c.octave ? row.material : -1;
        // A course on a longer nut than the fingerboard's is a diapason.
        row.diapason = hasDiapasonBox(i) && c.group > 0;
    }
    if (!t.nutGroups.empty()) {
        m_s.stringLength = wholeCentimetres(t.nutGroups.front().lengthMm, kStringLengthRange);
        if (t.nutGroups.size() > 1)
            m_s.diapasonLength =
                wholeCentimetres(t.nutGroups.back().lengthMm, kDiapasonLengthRange);
    }
    const auto standard = PitchStandards().indexOf(QString::number(t.pitchStandard));
    if (standard >= 0)
        m_s.pitchStandard = static_cast<int>(standard);
    m_s.description = t.name;
    m_s.origin = {t.name, QString()};
    const int lengthSource = t.nutGroups.empty() ? 0 : t.nutGroups.front().source;
    if (lengthSource >= 0 && lengthSource < static_cast<int>(t.sources.size())) {
        const TemplateSource &s = t.sources[static_cast<std::size_t>(lengthSource)];
        m_s.origin.source = s.title + QStringLiteral(", ") + s.address;
    }
    m_setPath.clear();
    recalculateAndShow();
}

void putInstrumentIntoTemplate(const Instrument &instrument, const FundamentalStrings &strings,
                               InstrumentTemplate &t)
{
    int count = 0;
    for (int n = 1; n <= kCourseCount; ++n) {
        if (instrument.row(n).note != -1)
            count = n;
    }
    if (count == 0)
        refuse(QStringLiteral("The list has no course with a note: enter the notes first."));

    t.courses.clear();
    bool anyDiapason = false;
    for (int n = 1; n <= count; ++n) {
        const Instrument::Row &row = instrument.row(n);
        if (row.note == -1)
            refuse(QStringLiteral("Course %1 has no note: a template's courses follow one "
                                  "another from course 1.")
                       .arg(n));
        TemplateCourse c;
        c.note = row.note;
        c.material = templateMaterialFor(instrument.materialItems(), row.material);
        if (c.material == -1)
            refuse(QStringLiteral("Course %1: a template's material is gut, nylon, PVF or "
                                  "Nylgut.")
                       .arg(n));
        c.octave = row.octaveMaterial != -1;
        c.strings = c.octave ? 2 : std::clamp(strings[static_cast<std::size_t>(n - 1)], 1, 2);
        const bool diapason = hasDiapasonBox(n - 1) && row.diapason;
        if (anyDiapason && !diapason)
            refuse(QStringLiteral("Course %1 is not a diapason, but a course above it is: a "
                                  "template's diapasons are its lowest courses.")
                       .arg(n));
        anyDiapason = anyDiapason || diapason;
        c.group = diapason ? 1 : 0;
        t.courses.push_back(c);
    }

    t.nutGroups = {{QStringLiteral("Fingerboard"), instrument.stringLength() * 10.0L, 0}};
    if (anyDiapason) {
        if (instrument.diapasonLength() <= instrument.stringLength())
            refuse(QStringLiteral("Diapason String Length: a template's diapasons are longer "
                                  "than its String Length."));
        t.nutGroups.push_back(
            {QStringLiteral("Diapasons"), instrument.diapasonLength() * 10.0L, 0});
    }

    bool ok = false;
    const int aHz = instrument.pitchStandardText().toInt(&ok);
    if (!ok)
        refuse(QStringLiteral("Pitch Standard: choose the a' in the list window."));
    if (aHz < kLowestTemplatePitch || aHz > kHighestTemplatePitch)
        refuse(QStringLiteral("Pitch Standard: a template's a' is %1 to %2 Hz.")
                   .arg(kLowestTemplatePitch)
                   .arg(kHighestTemplatePitch));
    t.pitchStandard = aHz;
    t.pitchSource = 0;
    t.tuningSource = 0;
}

QString templateFileName(const QString &name)
{
    QString stem;
    bool gap = false;
    for (const QChar c : name.normalized(QString::NormalizationForm_KD)) {
        if (c.unicode() < 128 && c.isLetterOrNumber()) {
            if (gap && !stem.isEmpty())
                stem += QLatin1Char('-');
            stem += c.toLower();
            gap = false;
        } else if (!c.isMark()) {
            gap = true;
        }
    }
    if (stem.isEmpty())
        stem = QStringLiteral("template");
    return stem + QStringLiteral(".json");
}
