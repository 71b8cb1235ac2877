#include "analysishost.h"

#include "instrument/instrument.h"
#include "physics/errors.h"
#include "settings/settingsfile.h"
#include "shell/shell.h"
#include "analysis/profile.h"
#include "settings/savefile.h"

#include <QFile>
#include <QFileInfo>

AnalysisHost::AnalysisHost(Shell &shell, Instrument &instrument, SettingsFile &settings,
                           bool noteFont)
    : m_shell(shell), m_instrument(instrument), m_settings(settings), m_noteFont(noteFont)
{
    m_setFiles = m_instrument.listenToSetFiles(
        [this](const QString &path, bool saved) { setFile(path, saved); });
}

std::array<stringOb, WorkbenchHost::kCourses> AnalysisHost::courses() const
{
    return m_instrument.courses();
}

const SettingsList &AnalysisHost::settings() const
{
    return m_settings.list();
}

QString AnalysisHost::description() const
{
    return m_instrument.description();
}

int AnalysisHost::pitchStandard() const
{
    bool ok = false;
    const int hz = m_instrument.pitchStandardText().toInt(&ok);
    return ok ? hz : 0;
}

int AnalysisHost::stringLength() const
{
    return m_instrument.stringLength();
}

int AnalysisHost::diapasonLength() const
{
    return m_instrument.diapasonLength();
}

QString AnalysisHost::helpFile() const
{
    return m_shell.helpFile();
}

QString AnalysisHost::documentsFolder() const
{
    return m_shell.setFileDirectory();
}

Platform &AnalysisHost::platform()
{
    return m_shell.platform();
}

void AnalysisHost::guarded(const std::function<void()> &handler)
{
    m_shell.guarded(handler);
}

Subscription AnalysisHost::onInstrumentChanged(std::function<void()> listener)
{
    return m_instrument.listen(std::move(listener));
}

Subscription AnalysisHost::onSetFile(std::function<void(const QString &, bool)> listener)
{
    m_windowListens = true;
    return m_instrument.listenToSetFiles(std::move(listener));
}

QString AnalysisHost::currentSetPath() const
{
    return m_instrument.setPath();
}

void AnalysisHost::setFile(const QString &path, bool saved)
{
    // Before the analysis was ever opened, a set saved under a new name
    // takes the analysis file of the set it came from along.
    if (saved && !m_windowListens && !m_lastSetPath.isEmpty()) {
        const QString from = analysis::sidecarPath(m_lastSetPath);
        const QString to = analysis::sidecarPath(path);
        QFile file(from);
        if (from != to && QFileInfo(from).isFile() && file.open(QIODevice::ReadOnly)) {
            try {
                saveFileAtomically(to, file.read(1 << 20));
            } catch (const FileError &) {
                m_shell.alertBox(Platform::Box::Warning,
                                 QStringLiteral("The analysis file %1 could not be written; the "
                                                "set itself was saved.")
                                     .arg(QFileInfo(to).fileName()));
            }
        }
    }
    m_lastSetPath = path;
}
