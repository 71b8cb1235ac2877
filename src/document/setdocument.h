#pragma once

#include "instrument/notifier.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Instrument;
class InstrumentUndo;
class SettingsFile;
class Shell;
struct InstrumentTemplate;
namespace analysis {
class Study;
struct Subject;
} // namespace analysis

/// The string set as a document: the instrument, its analysis session, the
/// set file they are kept in (with the analysis file beside it), and whether
/// any of that work is unsaved. It asks the question before unsaved work is
/// lost and saves as Save does; the list window and the analysis read it,
/// start-up makes it. The list's undo and the analysis session are made when
/// first asked for, so that the start-up pays for neither.
class SetDocument
{
public:
    SetDocument(Shell &shell, Instrument &instrument, SettingsFile &settings);
    ~SetDocument();
    SetDocument(const SetDocument &) = delete;
    SetDocument &operator=(const SetDocument &) = delete;

    Instrument &instrument() { return m_instrument; }
    /// The analysis session of the instrument, made now when it was not yet.
    analysis::Study &study();
    bool hasStudy() const { return m_study != nullptr; }
    /// The undo of the list window's operations, made now when it was not yet.
    InstrumentUndo &listUndo();

    /// The set file last opened or saved, empty before any.
    QString path() const;
    /// Its file name, or "Untitled".
    QString name() const;

    /// True while the instrument changed since the set was last saved or
    /// opened (a step of the list's undo), or the analysis's choices or
    /// reference did (kept in the analysis file only when the set is saved).
    bool isModified() const;
    /// \a listener is called when isModified() turns.
    [[nodiscard]] Subscription listenToModified(std::function<void()> listener)
    {
        return m_modifiedTurned.listen(std::move(listener));
    }

    /// Before unsaved work would be lost (closing, Exit, Open, Clear All):
    /// asks "Save changes to <set>?" and, answered Save, saves as save()
    /// does. False when the user cancelled (the name dialog included) or any
    /// part of the work could not be written; true otherwise, and without a
    /// question when nothing is unsaved or the user answered Discard to these
    /// very changes before.
    bool askToSaveChanges();
    /// Save: to the set's own file, or under a name asked for when it has none.
    bool save();
    /// Save As: asks for a name (and before overwriting a file) and saves
    /// there. False when cancelled or not all was written.
    bool saveAs();
    /// Writes the set and its analysis file at \a path; each part that could
    /// not be written is reported to the user by name. True when all was.
    bool saveTo(const QString &path);
    /// The set file the user chooses to open; empty when cancelled.
    std::optional<QString> askPathToOpen();

    /// New from Template, once the user chose \a t and let go of unsaved
    /// work: the instrument is started from it as one step of the list's
    /// undo, "New from Template" (Instrument::startFromTemplate(); the set
    /// is untitled then, with unsaved changes), and the analysis takes the
    /// strings on each course's fundamental, the template's a' (the list's
    /// own when the list has it) and the template's nut groups.
    void startFromTemplate(const InstrumentTemplate &t);

private:
    analysis::Subject subject() const;
    void setFileEvent(const QString &path, bool saved);
    /// Tells the listeners when isModified() turned; a Discard answered is
    /// then forgotten.
    void checkModified();

    Shell &m_shell;
    Instrument &m_instrument;
    SettingsFile &m_settings;
    std::unique_ptr<analysis::Study> m_study;
    std::unique_ptr<InstrumentUndo> m_listUndo;
    Notifier<> m_modifiedTurned;
    bool m_modified = false;
    /// The user answered Discard to the changes as they stand.
    bool m_discarded = false;
    /// The analysis file of the last save could not be written.
    bool m_analysisFileFailed = false;
    Subscription m_setFiles;
    Subscription m_instrumentChanges;
    Subscription m_studyChanges;
};
