// What the string analysis reads of the running program, and the analysis
// session that follows the instrument and its set files.

#include "workbenchlink.h"

#include "analysis/reference.h"
#include "analysis/study.h"
#include "instrument/instrument.h"
#include "settings/settingsfile.h"
#include "shell/shell.h"

WorkbenchLink::WorkbenchLink(Shell &shell, Instrument &instrument, SettingsFile &settings,
                             bool noteFont)
    : m_shell(shell), m_instrument(instrument), m_settings(settings), m_noteFont(noteFont)
{
    m_setFiles = m_instrument.listenToSetFiles(
        [this](const QString &path, bool saved) { setFile(path, saved); });
}

WorkbenchLink::~WorkbenchLink() = default;

analysis::Subject WorkbenchLink::subject() const
{
    return analysis::subjectOf(m_instrument, m_settings.list());
}

analysis::Study &WorkbenchLink::study()
{
    if (!m_study) {
        m_study = std::make_unique<analysis::Study>([this] { return subject(); },
                                                    analysis::Preferences::defaultFile());
        m_instrumentChanges = m_instrument.listen([this] { m_study->instrumentChanged(); });
        m_studyChanges = m_study->listen([this] { tellUnsaved(); });
    }
    return *m_study;
}

void WorkbenchLink::tellUnsaved()
{
    const bool unsaved = hasUnsavedChoices();
    if (unsaved == m_unsaved)
        return;
    m_unsaved = unsaved;
    if (m_unsavedTurned)
        m_unsavedTurned();
}

void WorkbenchLink::setFile(const QString &path, bool saved)
{
    m_shell.guarded([&] {
        try {
            study().setFileEvent(path, saved);
        } catch (const analysis::Refusal &refusal) {
            m_shell.alertBox(Platform::Box::Warning, refusal.message());
        }
        // Saved or opened: the choices are as the set's file holds them.
        tellUnsaved();
    });
}

QString WorkbenchLink::helpFile() const
{
    return m_shell.helpFile();
}

QString WorkbenchLink::documentsFolder() const
{
    return m_shell.setFileDirectory();
}

QString WorkbenchLink::currentSetPath() const
{
    return m_instrument.setPath();
}

Platform &WorkbenchLink::platform()
{
    return m_shell.platform();
}

void WorkbenchLink::guarded(const std::function<void()> &handler)
{
    m_shell.guarded(handler);
}
