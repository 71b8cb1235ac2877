// The instrument of the list window: its state, its snapshots and listeners,
// creation and activation, the recalculation of the table, and the reports.
#include "instrument.h"

#include "physics/errors.h"
#include "physics/numtext.h"
#include "physics/pitch.h"
#include "instrument/instrumentrules.h"
#include "settings/settingslist.h"

#include <algorithm>

using namespace instrumentrules;

namespace {

// The tension texts of a new window: item 0 the mode flag ("0" Suggest).
constexpr int kDefaultDiapasonTension = 35;
constexpr int kDefaultDiapasonOctaveTension = 30;

bool isNote(int index)
{
    return index >= 0 && index < kNoteCount;
}

// Course type of the suggested-tension rule for the fundamental of course
// index \a i (0 based): 1 first course, 2 second, 3 every other.
int courseType(int i)
{
    return i == 0 ? 1 : i == 1 ? 2 : 3;
}

} // namespace

Instrument::Instrument(SettingsList &settings) : m_settings(settings)
{
    for (stringOb &course : m_s.courses)
        course.init();
}

Instrument::Operation::Operation(Instrument &instrument) : m_instrument(instrument)
{
    if (m_instrument.m_depth++ == 0)
        m_instrument.m_before = m_instrument.snapshot();
}

Instrument::Operation::~Operation()
{
    if (--m_instrument.m_depth == 0 && m_instrument.snapshot() != m_instrument.m_before)
        m_instrument.m_changed.notify();
}

Instrument::Snapshot Instrument::snapshot() const
{
    Snapshot s;
    s.state = m_s;
    s.settingsLines = m_settings.lines().mid(0, setfile::kStoredSettingsLines);
    return s;
}

void Instrument::restore(const Snapshot &snapshot)
{
    const Operation operation(*this);
    m_s = snapshot.state;
    m_s.loadingSet = false;
    for (int k = 0; k < snapshot.settingsLines.size() && k < m_settings.count(); ++k)
        m_settings.setLine(k, snapshot.settingsLines[k]);
}

void Instrument::create()
{
    const Operation operation(*this);
    m_s.loadingSet = false;
    m_s.overrideMode = false;
    m_s.tensionList.clear();
    m_s.matNames.clear();
    takeMaterialNames();
    FillMaterialLists();
    SetDefaultTensions();
    m_s.pitchStandard = kDefaultPitchStandardIndex;
    for (stringOb &course : m_s.courses)
        course.init();
    RecalcCourses();
}

void Instrument::takeMaterialNames()
{
    for (int m = 0; m < SettingsList::kMaterialCount; ++m) {
        const QString &name = m_settings.materialName(m);
        if (m < m_s.matNames.size())
            m_s.matNames[m] = name;
        else
            m_s.matNames.append(name);
    }
}

void Instrument::activate()
{
    const Operation operation(*this);
    takeMaterialNames();
    FillMaterialLists();
    for (int i = 0; i < kCourseCount; ++i) {
        Row &row = rowAt(i);
        row.material = selectionIn(m_s.courses[i].fundMat, m_s.listItems.size());
        row.octaveMaterial = selectionIn(m_s.courses[i].octMat, m_s.listItems.size());
    }
    ShowDiameters();
}

QString Instrument::pitchStandardText() const
{
    return m_s.pitchStandard >= 0 ? PitchStandards().at(m_s.pitchStandard) : QString();
}

const Instrument::Field &Instrument::tensionField(int field) const
{
    return m_s.fields.at(static_cast<std::size_t>(field));
}

void Instrument::setField(int field, const QString &text)
{
    Field &f = m_s.fields[static_cast<std::size_t>(field)];
    f.text = text;
    f.typed = false;
}

const QString &Instrument::tensionText(int k) const
{
    if (k < 0 || k >= m_s.tensionList.size())
        throw ListIndexError("tension list index out of bounds");
    return m_s.tensionList[k];
}

void Instrument::setTensionText(int k, const QString &text)
{
    if (k < 0 || k >= m_s.tensionList.size())
        throw ListIndexError("tension list index out of bounds");
    m_s.tensionList[k] = text;
}

long double Instrument::adjustedTension(int k) const
{
    const long double factor = static_cast<long double>(static_cast<long long>(m_s.adjust) + 100);
    return textToNumber(tensionText(k)) * factor * 0.01L;
}

bool Instrument::setSpinValue(int &value, int newValue)
{
    if (value == newValue)
        return false;
    value = newValue;
    return true;
}

int &Instrument::selection(List list, int index)
{
    Row &row = rowAt(index);
    switch (list) {
    case List::Note:
        return row.note;
    case List::Material:
        return row.material;
    case List::OctaveMaterial:
        break;
    }
    return row.octaveMaterial;
}

bool Instrument::AnyDiapason() const
{
    return std::any_of(m_s.courses.begin(), m_s.courses.end(),
                       [](const stringOb &course) { return course.isDiap == 1; });
}

void Instrument::FillMaterialLists()
{
    const Operation operation(*this);
    m_s.listItems = m_s.matNames;
    for (Row &row : m_s.rows) {
        row.material = -1;
        row.octaveMaterial = -1;
    }
}

void Instrument::SetDefaultTensions()
{
    const Operation operation(*this);
    for (int k = 0; k <= kTensionFieldCount; ++k)
        m_s.tensionList.append(QString::number(k));
    m_s.tensionList[1 + Diapasons] = QString::number(kDefaultDiapasonTension);
    m_s.tensionList[1 + DiapasonOctaves] = QString::number(kDefaultDiapasonOctaveTension);
}

void Instrument::ReadTensionFields()
{
    const Operation operation(*this);
    for (int k = 1; k <= kTensionFieldCount; ++k)
        setTensionText(k, m_s.fields[static_cast<std::size_t>(k - 1)].text);
}

void Instrument::RecalcCourses()
{
    const Operation operation(*this);
    if (m_s.loadingSet)
        return;

    for (int i = 0; i < kCourseCount; ++i) {
        stringOb &r = m_s.courses[i];
        const Row &row = rowAt(i);
        r.strLen = m_s.stringLength;
        r.diapLen = m_s.diapasonLength;
        r.aHz = textToWholeNumber(pitchStandardText());

        if (!m_s.overrideMode) {
            r.fundTen = Real6(r.tension(courseType(i), m_s.adjust));
            r.octTen = Real6(r.tension(4, m_s.adjust));
        } else {
            r.fundTen = Real6(adjustedTension(courseType(i)));
            r.octTen = Real6(adjustedTension(1 + Octaves));
        }
        r.diapFundTen = Real6(adjustedTension(1 + Diapasons));
        r.diapOctTen = Real6(adjustedTension(1 + DiapasonOctaves));

        r.pitchIdx = row.note;
        r.fundMat = row.material;
        r.octMat = row.octaveMaterial;
        // Courses 1 to 6 have no box: their flag stays as it is.
        if (hasDiapasonBox(i))
            r.isDiap = row.diapason ? 1 : 0;
    }

    if (!m_s.overrideMode) {
        // Every record holds the same length: any course would give the same.
        const stringOb &second = m_s.courses[1];
        for (int type = 1; type <= 4; ++type)
            setField(type - 1, RealToText(second.tension(type, m_s.adjust), 0));
        setField(Diapasons, RealToText(adjustedTension(1 + Diapasons), 0));
        setField(DiapasonOctaves, RealToText(adjustedTension(1 + DiapasonOctaves), 0));
    } else {
        for (int k = 1; k <= kTensionFieldCount; ++k)
            setField(k - 1, RealToText(adjustedTension(k), m_s.tenDecimals));
    }
}

void Instrument::ShowDiameters()
{
    const Operation operation(*this);
    // A note or material outside the lists (only an odd string-set file can
    // give one) has no selection to show and counts as none.
    for (int i = 0; i < kCourseCount; ++i) {
        const stringOb &r = m_s.courses[i];
        rowAt(i).diameter = isMaterial(r.fundMat) && isNote(r.pitchIdx)
                                ? RealToText(r.Diam(m_settings), 2)
                                : QString();
    }
    for (int i = 0; i < kCourseCount; ++i) {
        const stringOb &r = m_s.courses[i];
        rowAt(i).octaveDiameter = isMaterial(r.octMat) && isNote(r.pitchIdx)
                                      ? RealToText(r.Odiam(m_settings), 2)
                                      : QString();
    }
}

void Instrument::recalculateAndShow()
{
    RecalcCourses();
    ShowDiameters();
}

ReportInput Instrument::reportInput() const
{
    ReportInput in;
    in.description = m_s.description;
    in.pitchStandard = pitchStandardText();
    in.stringLength = m_s.stringLength;
    in.diapasonLength = m_s.diapasonLength;
    for (int i = 0; i < kCourseCount; ++i) {
        const Row &row = m_s.rows[static_cast<std::size_t>(i)];
        ReportCourse &c = in.courses[static_cast<std::size_t>(i)];
        c.hasNote = row.note != -1;
        c.noteText = c.hasNote ? NoteNames().at(row.note) : QString();
        c.fundMatText = row.material != -1 ? m_s.listItems.at(row.material) : QString();
        c.hasOctave = row.octaveMaterial != -1;
        c.octMatText = c.hasOctave ? m_s.listItems.at(row.octaveMaterial) : QString();
        c.fundDiamText = row.diameter;
        c.octDiamText = row.octaveDiameter;
        c.record = m_s.courses[i];
    }
    in.anyDiapason = AnyDiapason();
    return in;
}
