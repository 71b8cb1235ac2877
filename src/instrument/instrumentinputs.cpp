// The instrument's inputs changed as the user changes them: the lists, the
// lengths and boxes of the courses, the tension group, the fill-down tunings
// and Clear All.
#include "instrument.h"

#include "instrument/instrumentrules.h"
#include "physics/numtext.h"
#include "physics/pitch.h"

#include <span>

using namespace instrumentrules;

namespace {

// Fill-down steps, in places down the note table from one course to the next.
constexpr int kRenaissanceSteps[] = {5, 5, 4, 5, 5};
constexpr int kBaroqueSteps[] = {3, 5, 4, 3, 5};
constexpr int kGuitarSteps[] = {5, 4, 5, 5, 5};
// Re-entrant: the third course lies above the second (a negative step).
constexpr int kTheorboSteps[] = {5, -7, 4, 5, 5, 2, 2, 1, 2, 2, 1, 2, 2};
constexpr int kThirteenCourseSteps[] = {3, 5, 4, 3, 5, 2, 2, 1, 2, 2, 1, 2};
constexpr int kTenCourseSteps[] = {5, 5, 4, 5, 5, 2, 2, 1, 2};

} // namespace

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
    m_s.origin = {};
    if (m_s.overrideMode)
        switchTensionMode();
    recalculateAndShow();
}
