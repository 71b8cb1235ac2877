#pragma once

#include "instrument/notifier.h"
#include "analysis/study.h"
#include "workbench/workbenchhost.h"

#include <functional>

#include <memory>

class Instrument;
class SettingsFile;
class Shell;
namespace analysis {
struct Subject;
}

/// What the string analysis reads of the running program. It holds the
/// analysis session, made when first needed (the analysis shown, or a set
/// opened or saved), which follows the instrument and keeps its choices
/// beside the set files.
class WorkbenchLink final : public WorkbenchHost
{
public:
    WorkbenchLink(Shell &shell, Instrument &instrument, SettingsFile &settings, bool noteFont);
    ~WorkbenchLink() override;

    analysis::Study &study() override;
    bool hasNoteFont() const override { return m_noteFont; }
    QString helpFile() const override;
    QString documentsFolder() const override;
    QString currentSetPath() const override;
    Platform &platform() override;
    void guarded(const std::function<void()> &handler) override;

    /// True when the analysis's choices or reference changed since the set
    /// was last opened or saved: kept beside it only when it is saved.
    bool hasUnsavedChoices() const { return m_study && m_study->hasUnsavedChoices(); }
    /// \a listener is called when hasUnsavedChoices() turns.
    void onUnsavedChoices(std::function<void()> listener) { m_unsavedTurned = std::move(listener); }

private:
    /// Tells the listener when the answer of hasUnsavedChoices() turned.
    void tellUnsaved();
    analysis::Subject subject() const;
    void setFile(const QString &path, bool saved);

    Shell &m_shell;
    Instrument &m_instrument;
    SettingsFile &m_settings;
    bool m_noteFont;
    std::unique_ptr<analysis::Study> m_study;
    Subscription m_instrumentChanges;
    Subscription m_setFiles;
    Subscription m_studyChanges;
    std::function<void()> m_unsavedTurned;
    bool m_unsaved = false;
};
