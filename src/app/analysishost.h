#pragma once

#include "workbench/workbenchhost.h"

#include <functional>
#include <vector>

class Instrument;
class SettingsFile;
class Shell;

/// What the string analysis reads of the running program: the instrument,
/// the settings, the platform and the guard; the instrument's changes come
/// from the instrument itself.
class AnalysisHost final : public WorkbenchHost
{
public:
    AnalysisHost(Shell &shell, Instrument &instrument, SettingsFile &settings, bool noteFont);

    std::array<stringOb, kCourses> courses() const override;
    const SettingsList &settings() const override;
    QString description() const override;
    int pitchStandard() const override;
    int stringLength() const override;
    int diapasonLength() const override;
    bool hasNoteFont() const override { return m_noteFont; }
    QString helpFile() const override;
    QString documentsFolder() const override;
    Platform &platform() override;
    void guarded(const std::function<void()> &handler) override;
    Subscription onInstrumentChanged(std::function<void()> listener) override;
    Subscription onSetFile(std::function<void(const QString &path, bool saved)> listener) override;
    QString currentSetPath() const override;

private:
    void setFile(const QString &path, bool saved);

    Shell &m_shell;
    Instrument &m_instrument;
    SettingsFile &m_settings;
    bool m_noteFont;
    QString m_lastSetPath;
    bool m_windowListens = false;
    Subscription m_setFiles;
};
