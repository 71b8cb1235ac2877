// The instrument's string sets: saving the current layout and opening a set
// of either layout, all or nothing.
#include "instrument.h"

#include "instrument/instrumentrules.h"
#include "physics/numtext.h"
#include "physics/pitch.h"
#include "settings/settingslist.h"

#include <QScopeGuard>

#include <algorithm>

using namespace instrumentrules;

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
            m_s.loadingSet = true;
            const auto loaded = qScopeGuard([this] { m_s.loadingSet = false; });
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
    m_s.loadingSet = true;
    const auto loaded = qScopeGuard([this] { m_s.loadingSet = false; });
    switch (layout) {
    case setfile::Layout::Current:
        m_s.origin = {};
        ReadCurrentSet(bytes);
        break;
    case setfile::Layout::Legacy:
        m_s.origin = {};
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
