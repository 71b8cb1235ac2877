#pragma once

#include <QScopeGuard>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <utility>

/// Undo and redo of a model by whole snapshots of its state, on a
/// QUndoStack: each step holds the model before and after it. The model
/// offers a small face: take a snapshot, restore one, and name the step
/// between two (for changes made outside a named step).
///
/// A step is what the model's changes make while a Step lives (all of them
/// one step), or, when the face names steps, each change heard outside one.
/// Changes in one run (a control typed or stepped in one go) are one step
/// until endRun() or another step; a run that ends where it began is no step.
/// Undo and redo restore a snapshot and make no step. setClean() marks the
/// model as saved; clear() starts afresh (a new document).
///
/// \a Snapshot is a value type with ==; it is held shared, never copied by a
/// step.
template <class Snapshot> class SnapshotUndo
{
public:
    using Shot = std::shared_ptr<const Snapshot>;

    struct Face
    {
        /// The model's state as it is now.
        std::function<Snapshot()> take;
        /// Puts \a snapshot back; the model tells its listeners once.
        std::function<void(const Snapshot &)> restore;
        /// The name of the step from \a before to \a after made outside a
        /// named step; empty: changes outside a step are no step, they
        /// become part of the state the next step starts from.
        std::function<QString(const Snapshot &before, const Snapshot &after)> name;
        /// Runs an undo or a redo (from a menu) under the program's error
        /// guard; empty: run as it is.
        std::function<void(const std::function<void()> &)> guard;
    };

    explicit SnapshotUndo(Face face)
        : m_face(std::move(face)), m_stack(std::make_unique<QUndoStack>()),
          m_last(std::make_shared<const Snapshot>(m_face.take()))
    {}
    ~SnapshotUndo()
    {
        // The stack empties itself as it goes and would say so to windows
        // that may be going too.
        m_stack->blockSignals(true);
    }
    SnapshotUndo(const SnapshotUndo &) = delete;
    SnapshotUndo &operator=(const SnapshotUndo &) = delete;

    QUndoStack &stack() const { return *m_stack; }
    /// True when the model is as last marked clean (saved or opened).
    bool isClean() const { return m_stack->isClean(); }
    /// True while a step puts a snapshot back.
    bool isRestoring() const { return m_restoring; }
    /// True while a Step lives.
    bool isInStep() const { return m_depth > 0; }
    /// The state the next step starts from.
    const Snapshot &last() const { return *m_last; }

    /// Names the step that the model's changes make while it lives: all of
    /// them are one step. Changes of one run (\a run, a control) are one
    /// step too, until endRun() or another step. \a name empty: the face
    /// names it. Made without an undo (\a undo null): nothing.
    class Step
    {
    public:
        Step(SnapshotUndo *undo, const QString &name, const void *run = nullptr) : m_undo(undo)
        {
            if (!m_undo)
                return;
            m_outerName = m_undo->m_name;
            m_outerId = m_undo->m_id;
            if (m_undo->m_depth++ == 0 && m_undo->m_beforeStep)
                m_undo->m_beforeStep();
            // A run goes on while no other step came between.
            if (!run || run != m_undo->m_run) {
                m_undo->m_run = run;
                m_undo->m_runId = m_undo->m_nextId++;
            }
            m_undo->m_name = name;
            m_undo->m_id = m_undo->m_runId;
        }
        ~Step()
        {
            if (!m_undo)
                return;
            --m_undo->m_depth;
            m_undo->m_name = m_outerName;
            m_undo->m_id = m_outerId;
        }
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;

    private:
        SnapshotUndo *m_undo;
        QString m_outerName;
        int m_outerId = -1;
    };

    /// Runs before the outermost step begins: the user of the undo settles
    /// what changed outside the steps (settle(), push()).
    void onStepBegins(std::function<void()> beforeStep) { m_beforeStep = std::move(beforeStep); }

    /// The model told a change: a step takes it (merged into its run), or,
    /// outside a step, a step named by the face, or nothing when the face
    /// names none. A change that leaves the state as it was is no step.
    void changed()
    {
        if (m_restoring)
            return;
        if (m_depth == 0 && !m_face.name)
            return;
        auto now = std::make_shared<const Snapshot>(m_face.take());
        if (*now == *m_last)
            return;
        if (m_depth > 0) {
            push(std::move(now), m_name, m_id);
        } else {
            m_run = nullptr;
            push(std::move(now), QString(), m_nextId++);
        }
    }

    /// The run of changes of one control ends: its next change is a new step.
    void endRun() { m_run = nullptr; }

    /// \a now becomes the state the next step starts from, without a step:
    /// what changed outside the steps.
    void settle(Snapshot now)
    {
        if (now != *m_last)
            m_last = std::make_shared<const Snapshot>(std::move(now));
    }

    /// A step of its own from last() to \a after, named \a name (empty: the
    /// face names it).
    void push(Snapshot after, const QString &name)
    {
        m_run = nullptr;
        push(std::make_shared<const Snapshot>(std::move(after)), name, m_nextId++);
    }

    /// The model as it is now was saved or opened: where the next step
    /// starts from, and the stack's clean state. Nothing is emptied.
    void setClean()
    {
        m_last = std::make_shared<const Snapshot>(m_face.take());
        m_run = nullptr;
        m_stack->setClean();
    }

    /// Starts afresh from the model as it is now: no step to undo or redo.
    void clear()
    {
        m_stack->clear();
        m_last = std::make_shared<const Snapshot>(m_face.take());
        m_run = nullptr;
    }

private:
    /// One step: the snapshots before and after it. Commands of one step or
    /// one run share an id that no other command has, so the stack merges
    /// exactly them.
    class Command final : public QUndoCommand
    {
    public:
        Command(SnapshotUndo &owner, Shot before, Shot after, const QString &name, int id)
            : QUndoCommand(name), m_owner(owner), m_before(std::move(before)),
              m_after(std::move(after)), m_id(id)
        {}

        int id() const override { return m_id; }

        bool mergeWith(const QUndoCommand *other) override
        {
            m_after = static_cast<const Command *>(other)->m_after;
            // A run that ends where it began is no step.
            setObsolete(*m_after == *m_before);
            return true;
        }

        void undo() override { m_owner.restore(m_before); }

        void redo() override
        {
            // Pushed once its change was made: the model holds it already.
            if (m_pushed)
                m_owner.restore(m_after);
            m_pushed = true;
        }

    private:
        SnapshotUndo &m_owner;
        Shot m_before;
        Shot m_after;
        int m_id;
        bool m_pushed = false;
    };

    void push(Shot after, const QString &name, int id)
    {
        const QString text = name.isEmpty() && m_face.name ? m_face.name(*m_last, *after) : name;
        auto command = std::make_unique<Command>(*this, m_last, after, text, id);
        m_last = std::move(after);
        m_stack->push(command.release()); // the stack owns its commands
    }

    void restore(const Shot &snapshot)
    {
        m_run = nullptr;
        m_restoring = true;
        const auto done = qScopeGuard([this, &snapshot] {
            m_restoring = false;
            m_last = snapshot;
        });
        const auto put = [&] { m_face.restore(*snapshot); };
        if (m_face.guard)
            m_face.guard(put);
        else
            put();
    }

    Face m_face;
    std::function<void()> m_beforeStep;
    std::unique_ptr<QUndoStack> m_stack;
    Shot m_last;    ///< the model after the last step (or as first seen)
    QString m_name; ///< the step running
    int m_id = -1;  ///< its merge id: one per step or run
    int m_depth = 0;
    int m_nextId = 1;
    const void *m_run = nullptr; ///< the run still open, if any
    int m_runId = -1;
    bool m_restoring = false;
};
