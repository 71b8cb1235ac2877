#pragma once

#include "instrument/instrument.h"
#include "undo/snapshotundo.h"

#include <QString>

#include <functional>

/// The list window's undo: steps of the instrument's snapshots, each one
/// operation of the user. The window names the step while its operation runs
/// (Step). Changes made outside a named step are no step: the text being
/// typed into the description or a tension field (it becomes part of the
/// step that takes it); the recalculation that a key in a list, the window's
/// activation or a save makes, and densities and names changed in the main
/// window's dialogs (all kept as they are by the next step). Undo and redo
/// put a snapshot back (Instrument::restore()), settings lines included, and
/// make no step. Saving and opening a set mark the stack clean; nothing
/// empties it.
class InstrumentUndo
{
public:
    /// Runs an undo or a redo under the program's error guard.
    using Guard = std::function<void(const std::function<void()> &)>;

    /// Takes the instrument as it stands as the state before the first step.
    InstrumentUndo(Instrument &instrument, Guard guard);
    InstrumentUndo(const InstrumentUndo &) = delete;
    InstrumentUndo &operator=(const InstrumentUndo &) = delete;

    QUndoStack &stack() const { return m_undo.stack(); }
    /// True when the instrument is as last saved or opened.
    bool isClean() const { return m_undo.isClean(); }

    /// Names the step that the instrument's changes make while it lives:
    /// all of them are one step. Changes in one run (\a run, a control) are
    /// one step too, until endRun() or another step: a length typed or
    /// stepped in one go. Made without an undo (\a undo null): nothing.
    class Step
    {
    public:
        Step(InstrumentUndo *undo, const QString &name, const void *run = nullptr)
            : m_step(undo ? &undo->m_undo : nullptr, name, run)
        {}

    private:
        SnapshotUndo<Instrument::Snapshot>::Step m_step;
    };

    /// The run of changes of one control ends: its next change is a new step.
    void endRun() { m_undo.endRun(); }
    /// The description typed since the last step becomes the step
    /// "Description", when it changed.
    void takeDescription();

private:
    void flushDescription();
    void heardSetFile(bool saved);
    /// Takes what changed outside the steps into the state before the next
    /// step, but the texts being typed.
    void settle();

    Instrument &m_instrument;
    SnapshotUndo<Instrument::Snapshot> m_undo;
    Subscription m_changes;
    Subscription m_setFiles;
};
