#pragma once

#include "instrument/instrument.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;
class QUndoStack;

/// The undo of the list window: a QUndoStack of steps, each the instrument's
/// snapshots before and after one operation of the user. The window names
/// the step while its operation runs (Step); the instrument's change
/// notification makes it. Changes made outside a named step are no step:
/// the text being typed into the description or a tension field (it becomes
/// part of the step that takes it); the recalculation that a key in a list,
/// the window's activation or a save makes, and densities and names changed
/// in the main window's dialogs (all kept as they are by the next step). Undo and redo put a
/// snapshot back (Instrument::restore()), settings lines included, and make no step. Saving and
/// opening a set mark the stack clean; nothing empties it.
class InstrumentUndo
{
public:
    /// Runs an undo or a redo under the program's error guard.
    using Guard = std::function<void(const std::function<void()> &)>;

    /// Takes the instrument as it stands as the state before the first step.
    InstrumentUndo(Instrument &instrument, Guard guard);
    ~InstrumentUndo();
    InstrumentUndo(const InstrumentUndo &) = delete;
    InstrumentUndo &operator=(const InstrumentUndo &) = delete;

    QUndoStack &stack() { return *m_stack; }
    /// True when the instrument is as last saved or opened (the stack at
    /// its clean index).
    bool isClean() const;

    /// Names the step that the instrument's changes make while it lives:
    /// all of them are one step. Changes in one run (\a run, a control)
    /// are one step too, until endRun() or another step: a length typed or
    /// stepped in one go. Made without an undo (\a undo null): nothing.
    class Step
    {
    public:
        Step(InstrumentUndo *undo, const QString &name, const QObject *run = nullptr);
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;

    private:
        InstrumentUndo *m_undo;
        QString m_outerName;
        int m_outerId;
    };

    /// The run of changes of one control ends: its next change is a new step.
    void endRun();
    /// The description typed since the last step becomes the step
    /// "Description", when it changed.
    void takeDescription();

private:
    class Command;
    using Shot = std::shared_ptr<const Instrument::Snapshot>;

    void flushDescription();
    void heard();
    void heardSetFile(bool saved);
    /// Takes what changed outside the steps into the state before the next
    /// step, but the texts being typed.
    void settle();
    void push(Shot after, const QString &name, int id);
    void restore(const Shot &snapshot);

    Instrument &m_instrument;
    Guard m_guard;
    std::unique_ptr<QUndoStack> m_stack;
    Shot m_last;    ///< the instrument after the last step (or as first seen)
    QString m_name; ///< the step running, empty for none
    int m_id = -1;  ///< its merge id: one per step or run
    int m_depth = 0;
    int m_nextId = 1;
    const QObject *m_run = nullptr; ///< the run still open, if any
    int m_runId = -1;
    bool m_restoring = false;
    Subscription m_changes;
    Subscription m_setFiles;
};
