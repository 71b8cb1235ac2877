// The instrument of the list window: its inputs, its course records, the
// operations of the list window, and opening and saving string sets.

#include "instrument.h"

#include "physics/errors.h"
#include "physics/numtext.h"
#include "physics/pitch.h"
#include "settings/settingslist.h"

#include <algorithm>
#include <span>

namespace {

// Fill-down steps, in places down the note table from one course to the next.
constexpr int kRenaissanceSteps[] = {5, 5, 4, 5, 5};
constexpr int kBaroqueSteps[] = {3, 5, 4, 3, 5};
constexpr int kGuitarSteps[] = {5, 4, 5, 5, 5};
// Re-entrant: the third course lies above the second (a negative step).
constexpr int kTheorboSteps[] = {5, -7, 4, 5, 5, 2, 2, 1, 2, 2, 1, 2, 2};
constexpr int kThirteenCourseSteps[] = {3, 5, 4, 3, 5, 2, 2, 1, 2, 2, 1, 2};
constexpr int kTenCourseSteps[] = {5, 5, 4, 5, 5, 2, 2, 1, 2};

// The tension texts of a new window: item 0 the mode flag ("0" Suggest).
constexpr int kDefaultDiapasonTension = 35;
constexpr int kDefaultDiapasonOctaveTension = 30;

// A selection of a list with \a count items: -1 or beyond the items is none.
int selectionIn(int index, qsizetype count)
{
    return index >= 0 && index < count ? index : -1;
}

bool isMaterial(int index)
{
    return index >= 0 && index < SettingsList::kMaterialCount;
}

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

bool hasDiapasonBox(int index)
{
    return index + 1 >= kFirstDiapasonCourse;
}

// Sets a flag for as long as it lives and clears it on every way out.
class FlagScope
{
public:
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};

} // namespace

Instrument::Instrument(SettingsList &settings) : m_settings(settings)
{
    for (stringOb &course : m_s.courses)
        course.init();
}

// ---------------------------------------------------------------------------
// Listeners and snapshots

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

// ---------------------------------------------------------------------------
// Creation and activation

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

// ---------------------------------------------------------------------------
// State helpers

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

// ---------------------------------------------------------------------------
// Operations on the table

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

// ---------------------------------------------------------------------------
// Input events

void Instrument::choosePitchStandard(int index)
{
    const Operation operation(*this);
    m_s.pitchStandard = selectionIn(index, PitchStandards().size());
    recalculateAndShow();
}

void Instrument::changeStringLength(int value)
{
    const Operation operation(*this);
    m_s.stringLength = value;
    recalculateAndShow();
}

void Instrument::changeDiapasonLength(int value)
{
    const Operation operation(*this);
    m_s.diapasonLength = value;
    recalculateAndShow();
}

void Instrument::changeAdjust(int value)
{
    const Operation operation(*this);
    m_s.adjust = value;
    recalculateAndShow();
}

void Instrument::choose(List list, int course, int index)
{
    const Operation operation(*this);
    const int i = course - 1;
    int &selected = selection(list, i);
    if (list == List::Note) {
        selected = selectionIn(index, kNoteCount);
    } else {
        selected = selectionIn(index, m_s.listItems.size());
        // An item with an empty text (an unnamed material) counts as none.
        if (selected != -1 && m_s.listItems.at(selected).isEmpty())
            selected = -1;
    }
    recalculateAndShow();
}

void Instrument::keyInList(List list, int course, int shown, bool deleteKey)
{
    const Operation operation(*this);
    selection(list, course - 1) =
        deleteKey ? -1 : selectionIn(shown, list == List::Note ? kNoteCount : m_s.listItems.size());
    recalculateAndShow();
}

void Instrument::changeDiapasonBox(int course, bool checked)
{
    Row &row = rowAt(course - 1);
    if (row.diapason == checked)
        return;
    row.diapason = checked;
    diapasonClicked();
}

void Instrument::diapasonClicked()
{
    // While course 7 is a diapason, every lower course is one too.
    if (rowAt(kFirstDiapasonCourse - 1).diapason) {
        for (int n = kFirstDiapasonCourse; n <= kCourseCount; ++n)
            changeDiapasonBox(n, true);
    }
    recalculateAndShow();
}

void Instrument::clickDiapason(int course, bool checked)
{
    const Operation operation(*this);
    if (course < kFirstDiapasonCourse || course > kCourseCount)
        return;
    rowAt(course - 1).diapason = checked;
    diapasonClicked();
}

void Instrument::setDescription(const QString &text)
{
    const Operation operation(*this);
    m_s.description = text;
}

// ---------------------------------------------------------------------------
// Tension modes

void Instrument::switchTensionMode()
{
    const Operation operation(*this);
    if (!m_s.overrideMode) {
        setTensionText(0, QStringLiteral("1"));
        m_s.tenDecimals = 2;
        m_s.overrideMode = true;
        // The values on show become the entered ones; nothing is recalculated.
        ReadTensionFields();
    } else {
        setTensionText(0, QStringLiteral("0"));
        m_s.tenDecimals = 0;
        m_s.overrideMode = false;
        recalculateAndShow();
    }
}

void Instrument::typeTension(int field, const QString &text, bool typed)
{
    const Operation operation(*this);
    Field &f = m_s.fields.at(static_cast<std::size_t>(field));
    f.text = text;
    f.typed = typed;
}

void Instrument::confirmTension(int field, bool typed)
{
    // Resetting the adjust recalculates and rewrites the six fields from the
    // stored tensions; what the user typed into this field is put back, so
    // that it takes effect now and not only on a second entry.
    const QString text = tensionField(field).text;
    if (setSpinValue(m_s.adjust, 0)) {
        recalculateAndShow();
        if (typed)
            setField(field, text);
    }
    ReadTensionFields();
    recalculateAndShow();
}

bool Instrument::enterTension(int field, const std::function<void()> &invalidEntry)
{
    const Operation operation(*this);
    if (field < kStoppedTensionFields && !m_s.overrideMode)
        return false;
    bool typed = tensionField(field).typed;
    if (textToNumber(tensionField(field).text) <= 0.0L) {
        setField(field, QStringLiteral("1"));
        typed = true;
        if (invalidEntry)
            invalidEntry();
    }
    confirmTension(field, typed);
    return true;
}

bool Instrument::leaveTensionField(int field)
{
    const Operation operation(*this);
    if (field < kStoppedTensionFields && !m_s.overrideMode)
        return false;
    confirmTension(field, tensionField(field).typed);
    return true;
}

// ---------------------------------------------------------------------------
// Fill-down tunings and Clear All

bool Instrument::fillDown(Tuning tuning)
{
    const Operation operation(*this);
    if (rowAt(0).note == -1)
        return false;
    std::span<const int> steps;
    switch (tuning) {
    case Tuning::Renaissance:
        steps = kRenaissanceSteps;
        break;
    case Tuning::Baroque:
        steps = kBaroqueSteps;
        break;
    case Tuning::FourCourseGuitar:
        steps = std::span<const int>(kGuitarSteps).first(3);
        break;
    case Tuning::FiveCourseGuitar:
        steps = std::span<const int>(kGuitarSteps).first(4);
        break;
    case Tuning::Theorbo:
        steps = kTheorboSteps;
        break;
    case Tuning::ThirteenCourse:
        steps = kThirteenCourseSteps;
        break;
    case Tuning::TenCourse:
        steps = kTenCourseSteps;
        break;
    }
    // Once a course runs past the last note, it and the courses after it in
    // this fill are left without a note.
    bool pastTheEnd = false;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const int next = m_s.rows[k].note + steps[k];
        pastTheEnd = pastTheEnd || next >= kNoteCount || next < 0;
        m_s.rows[k + 1].note = pastTheEnd ? -1 : next;
    }
    recalculateAndShow();
    return true;
}

bool Instrument::giveMaterialToAll()
{
    const Operation operation(*this);
    const Row &first = rowAt(0);
    if (first.note == -1 || !isMaterial(first.material))
        return false;
    int octave = -1;
    for (int i = 0; i < kCourseCount; ++i) {
        Row &row = rowAt(i);
        if (octave == -1 && isMaterial(row.octaveMaterial))
            octave = row.octaveMaterial;
        if (row.note == -1)
            continue;
        row.material = first.material;
        if (octave != -1)
            row.octaveMaterial = octave;
    }
    recalculateAndShow();
    return true;
}

void Instrument::clearAll()
{
    const Operation operation(*this);
    for (int i = 0; i < kCourseCount; ++i) {
        Row &row = rowAt(i);
        row.note = -1;
        row.material = -1;
        row.octaveMaterial = -1;
        row.diameter.clear();
        row.octaveDiameter.clear();
        if (hasDiapasonBox(i))
            changeDiapasonBox(i + 1, false);
    }
    m_s.description.clear();
    if (m_s.overrideMode)
        switchTensionMode();
    recalculateAndShow();
}

// ---------------------------------------------------------------------------
// String sets

void Instrument::saveSet(const QString &path)
{
    {
        const Operation operation(*this);
        ReadTensionFields();
        // Every text is converted before the file is touched, and the file is
        // replaced as a whole: a failed save leaves the previous file as it was.
        setfile::saveCurrentSet(path, m_s.courses, m_s.tensionList, m_settings, m_s.description);
    }
    m_setPath = path;
    m_setFiles.notify(path, true);
}

Instrument::OpenResult Instrument::openSet(const QString &path,
                                           const std::function<void()> &incompatible)
{
    const OpenResult opened = openWith(
        [&](QByteArray &bytes) {
            const setfile::Layout layout = setfile::detectFileLayout(path);
            if (layout != setfile::Layout::Incompatible)
                bytes = setfile::readSetFileBytes(path);
            return layout;
        },
        incompatible);
    if (opened.layout != setfile::Layout::Incompatible) {
        m_setPath = path;
        m_setFiles.notify(path, false);
    }
    return opened;
}

Instrument::OpenResult Instrument::openSetBytes(const QByteArray &bytes,
                                                const std::function<void()> &incompatible)
{
    return openWith(
        [&](QByteArray &read) {
            read = bytes;
            return setfile::layoutForSize(bytes.size());
        },
        incompatible);
}

Instrument::OpenResult
Instrument::openWith(const std::function<setfile::Layout(QByteArray &)> &read,
                     const std::function<void()> &incompatible)
{
    const Operation operation(*this);
    // All or nothing: an error puts back the instrument and the settings as
    // they were, so that a corrupt set never leaves a half-loaded table.
    const State before = m_s;
    const SettingsList settingsBefore = m_settings;
    try {
        // The mode is left before anything is read, whatever the file holds.
        {
            const FlagScope loading(m_s.loadingSet);
            if (m_s.overrideMode)
                switchTensionMode();
        }
        QByteArray bytes;
        const setfile::Layout layout = read(bytes);
        return putSet(layout, bytes, incompatible);
    } catch (...) {
        m_s = before;
        m_settings = settingsBefore;
        throw;
    }
}

Instrument::OpenResult Instrument::putSet(setfile::Layout layout, const QByteArray &bytes,
                                          const std::function<void()> &incompatible)
{
    // While the set is put in, its changes must not copy the inputs into the
    // records; cleared on every way out.
    const FlagScope loading(m_s.loadingSet);
    switch (layout) {
    case setfile::Layout::Current:
        ReadCurrentSet(bytes);
        break;
    case setfile::Layout::Legacy:
        ReadLegacySet(bytes);
        break;
    case setfile::Layout::Incompatible:
        if (incompatible)
            incompatible();
        break;
    }
    ApplyLoadedSet();
    ShowDiameters();
    return {layout, layout != setfile::Layout::Incompatible && namesUnknownEntries()};
}

void Instrument::ReadCurrentSet(const QByteArray &bytes)
{
    for (int k = 0; k < kCourseCount; ++k) {
        stringOb &course = m_s.courses[k];
        course.init();
        const setfile::SetRecord r = setfile::readSetRecord(bytes, k);
        course = r.course;
        // Courses without a diapason box are never computed as diapasons.
        if (!hasDiapasonBox(k))
            course.isDiap = 0;
        if (k < setfile::kTensionTextCount) {
            setTensionText(k, RealToText(r.tension.toLongDouble(), m_s.tenDecimals));
            if (k == 0 && setfile::isOverrideFlag(r.tension))
                switchTensionMode();
        }
        if (k == setfile::kDescriptionRecord)
            m_s.description = r.text;
        if (k < setfile::kStoredSettingsLines)
            m_settings.setLine(k, r.text);
    }
}

void Instrument::ReadLegacySet(const QByteArray &bytes)
{
    const setfile::LegacyInstrument inst =
        setfile::applyLegacyInstrument(setfile::readLegacySetRecord(bytes, 0), m_s.courses[0]);
    m_s.description = inst.description;
    if (inst.overrideMode)
        switchTensionMode();
    for (int r = 1; r <= kCourseCount; ++r) {
        const setfile::LegacySetRecord rec = setfile::readLegacySetRecord(bytes, r);
        if (r <= 1 + Diapasons)
            setTensionText(r, rec.texts[3]);
        if (r == setfile::kLegacyDiapasonLengthRecord)
            m_s.courses[0].diapLen = textToWholeNumber(rec.texts[3]);
        stringOb &course = m_s.courses[r - 1];
        setfile::applyLegacyCourse(rec, course);
        if (!hasDiapasonBox(r - 1))
            course.isDiap = 0;
    }
    for (int k = 0; k < kCourseCount; ++k)
        setfile::completeLegacyCourse(m_s.courses[k], k, m_s.tensionList, m_s.courses[0]);
}

void Instrument::ApplyLoadedSet()
{
    const stringOb &first = m_s.courses[0];
    takeMaterialNames();
    FillMaterialLists();

    const int standard = static_cast<int>(PitchStandards().indexOf(QString::number(first.aHz)));
    if (standard >= 0)
        m_s.pitchStandard = standard;

    // The spin edits keep within their ranges; a changed value runs its
    // change handling, which only shows the diameters while loading.
    if (setSpinValue(m_s.stringLength, std::clamp(first.strLen, kStringLengthRange.minimum,
                                                  kStringLengthRange.maximum)))
        recalculateAndShow();
    if (setSpinValue(m_s.diapasonLength, std::clamp(first.diapLen, kDiapasonLengthRange.minimum,
                                                    kDiapasonLengthRange.maximum)))
        recalculateAndShow();

    if (!m_s.overrideMode) {
        for (int type = 1; type <= 4; ++type)
            setField(type - 1, RealToText(first.tension(type, m_s.adjust), 0));
        setField(Diapasons, RealToText(first.diapFundTen.toLongDouble(), 0));
        setField(DiapasonOctaves, RealToText(first.diapOctTen.toLongDouble(), 0));
    } else {
        for (int j = 1; j <= kTensionFieldCount; ++j)
            setField(j - 1, RealToText(adjustedTension(j), m_s.tenDecimals));
    }

    // A note or material outside the lists leaves its list without a selection.
    for (int i = 0; i < kCourseCount; ++i) {
        const stringOb &r = m_s.courses[i];
        Row &row = rowAt(i);
        row.material = selectionIn(r.fundMat, m_s.listItems.size());
        row.octaveMaterial = selectionIn(r.octMat, m_s.listItems.size());
        row.note = selectionIn(r.pitchIdx, kNoteCount);
        if (hasDiapasonBox(i))
            changeDiapasonBox(i + 1, r.isDiap != 0);
    }
    m_s.loadingSet = false;
}

bool Instrument::namesUnknownEntries() const
{
    const auto outside = [](int index, int count) { return index < -1 || index >= count; };
    return std::any_of(m_s.courses.begin(), m_s.courses.end(), [&](const stringOb &r) {
        return outside(r.pitchIdx, kNoteCount) ||
               outside(r.fundMat, SettingsList::kMaterialCount) ||
               outside(r.octMat, SettingsList::kMaterialCount);
    });
}

// ---------------------------------------------------------------------------
// Reports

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
