// The string set as a document: its models, its file, whether its work is
// unsaved, and the question before that work is lost.
#include "setdocument.h"

#include "analysis/study.h"
#include "document/instrumentundo.h"
#include "instrument/instrument.h"
#include "settings/settingsfile.h"
#include "shell/shell.h"
#include "templates/instrumenttemplate.h"

#include <QFileInfo>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

namespace {

// The dialog settings of both string-set commands; only the one file-type
// label differs.
Platform::FileDialog setFileDialog(const QString &setDir, const QString &typeLabel)
{
    QString directory = setDir;
    if (directory.size() > 1 && directory.endsWith(QLatin1Char('/')))
        directory.chop(1);
    return {QStringLiteral("*.set"), typeLabel, QStringLiteral("set"), directory};
}

// The template's nut groups at their exact lengths (to 0.1 mm), which the
// list's two whole-centimetre lengths cannot hold, as the analysis's: each
// with the courses the template strings on it; a group with none is left out.
analysis::NutGroups nutGroupsOf(const InstrumentTemplate &t)
{
    analysis::NutGroups groups;
    for (std::size_t g = 0; g < t.nutGroups.size(); ++g) {
        analysis::NutGroup group;
        group.name = t.nutGroups[g].name;
        group.tenths = static_cast<int>(std::lround(t.nutGroups[g].lengthMm * 10.0L));
        for (std::size_t c = 0; c < t.courses.size() && c < std::size_t(kCourseCount); ++c) {
            if (t.courses[c].group == static_cast<int>(g))
                group.courses.push_back(static_cast<int>(c) + 1);
        }
        if (!group.courses.empty())
            groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace

SetDocument::SetDocument(Shell &shell, Instrument &instrument, SettingsFile &settings)
    : m_shell(shell), m_instrument(instrument), m_settings(settings)
{
    m_setFiles = m_instrument.listenToSetFiles(
        [this](const QString &path, bool saved) { setFileEvent(path, saved); });
}

SetDocument::~SetDocument() = default;

analysis::Subject SetDocument::subject() const
{
    return analysis::subjectOf(m_instrument, m_settings.list());
}

analysis::Study &SetDocument::study()
{
    if (!m_study) {
        m_study = std::make_unique<analysis::Study>([this] { return subject(); },
                                                    analysis::Preferences::defaultFile(),
                                                    analysis::userCatalogueFolder());
        m_instrumentChanges = m_instrument.listen([this] { m_study->instrumentChanged(); });
        m_studyChanges = m_study->listen([this] { checkModified(); });
    }
    return *m_study;
}

InstrumentUndo &SetDocument::listUndo()
{
    if (!m_listUndo) {
        m_listUndo = std::make_unique<InstrumentUndo>(
            m_instrument,
            [this](const std::function<void()> &restore) { m_shell.guarded(restore); });
        QUndoStack *steps = &m_listUndo->stack();
        QObject::connect(steps, &QUndoStack::cleanChanged, steps, [this] { checkModified(); });
        QObject::connect(steps, &QUndoStack::indexChanged, steps, [this] { m_discarded = false; });
    }
    return *m_listUndo;
}

QString SetDocument::path() const
{
    return m_instrument.setPath();
}

QString SetDocument::name() const
{
    const QString &path = m_instrument.setPath();
    return path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path).fileName();
}

bool SetDocument::isModified() const
{
    return (m_listUndo && !m_listUndo->isClean()) || (m_study && m_study->hasUnsavedChoices());
}

void SetDocument::checkModified()
{
    const bool modified = isModified();
    if (modified == m_modified)
        return;
    m_modified = modified;
    m_discarded = false;
    m_modifiedTurned.notify();
}

bool SetDocument::askToSaveChanges()
{
    if (m_listUndo)
        m_listUndo->takeDescription(); // a description being typed counts
    if (!isModified() || m_discarded)
        return true;
    switch (m_shell.platform().askToSave(QStringLiteral("Save changes to %1?").arg(name()))) {
    case Platform::SaveChoice::Cancel:
        return false;
    case Platform::SaveChoice::Discard:
        m_discarded = true;
        return true;
    case Platform::SaveChoice::Save:
        break;
    }
    return save();
}

bool SetDocument::save()
{
    const QString path = m_instrument.setPath();
    return path.isEmpty() ? saveAs() : saveTo(path);
}

bool SetDocument::saveAs()
{
    const std::optional<QString> path = m_shell.platform().saveFileName(
        setFileDialog(m_shell.setFileDirectory(), QStringLiteral(".set")));
    if (!path)
        return false;
    if (QFileInfo::exists(*path) &&
        m_shell.platform().messageBox(Platform::Box::QuestionWarning, QString(),
                                      QStringLiteral("Filename already in use. Overwrite?")) !=
            Platform::Answer::Yes)
        return false;
    return saveTo(*path);
}

bool SetDocument::saveTo(const QString &path)
{
    m_analysisFileFailed = false;
    bool written = false;
    m_shell.guarded([&] {
        m_instrument.saveSet(path);
        written = true;
    });
    return written && !m_analysisFileFailed;
}

std::optional<QString> SetDocument::askPathToOpen()
{
    return m_shell.platform().openFileName(
        setFileDialog(m_shell.setFileDirectory(), QStringLiteral("set")));
}

void SetDocument::startFromTemplate(const InstrumentTemplate &t)
{
    {
        const InstrumentUndo::Step step(&listUndo(), QStringLiteral("New from Template"));
        m_instrument.startFromTemplate(t);
    }
    analysis::Study &session = study();
    const int courses = std::min(static_cast<int>(t.courses.size()), kCourseCount);
    for (int i = 0; i < courses; ++i) {
        const TemplateCourse &c = t.courses[static_cast<std::size_t>(i)];
        // An octave string is the list's: the fundamental is single then.
        session.setStrings(i + 1, c.octave ? 1 : c.strings);
    }
    // The list's own a' when it has the template's, else the analysis's.
    session.setAnalysedAt(t.pitchStandard);
    try {
        session.setNutGroups(nutGroupsOf(t));
    } catch (const analysis::Refusal &refusal) {
        // The instrument is taken all the same, at the list's lengths.
        m_shell.alertBox(
            Platform::Box::Warning,
            QStringLiteral("The template's lengths were not taken: %1").arg(refusal.message()));
    }
}

void SetDocument::setFileEvent(const QString &path, bool saved)
{
    m_shell.guarded([&] {
        try {
            study().setFileEvent(path, saved);
        } catch (const analysis::Refusal &refusal) {
            if (saved)
                m_analysisFileFailed = true;
            m_shell.alertBox(Platform::Box::Warning, refusal.message());
        }
        // Saved or opened: the choices are as the set's file holds them.
        checkModified();
    });
}
