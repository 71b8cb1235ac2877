#pragma once

#include "analysis/study.h"
#include "instrument/notifier.h"
#include "undo/snapshotundo.h"

#include <QObject>

/// The analysis's own undo and redo: each change of the session's choices or
/// reference is one step, the state before and after it, named by what
/// changed; a run of changes of one control (the a' stepped or typed in one
/// go) is one step. The choices that come with an opened set are no step of
/// the user's: an opened set starts the steps afresh.
class StudyUndo : public QObject
{
    Q_OBJECT

public:
    StudyUndo(analysis::Study &study, QObject *parent);

    QUndoStack &stack() const { return m_undo.stack(); }

    /// The changes made while it lives are one step, named by what changed;
    /// those of one run (\a run, a control) too, until endRun() or another
    /// step.
    class Step
    {
    public:
        Step(StudyUndo *undo, const void *run = nullptr)
            : m_step(undo ? &undo->m_undo : nullptr, QString(), run)
        {}

    private:
        SnapshotUndo<analysis::Study::State>::Step m_step;
    };
    /// The run of changes of one control ends: its next change is a new step.
    void endRun() { m_undo.endRun(); }

private:
    /// After each change of the session.
    void noteChange();

    analysis::Study &m_study;
    SnapshotUndo<analysis::Study::State> m_undo;
    int m_openedSets = 0;
    Subscription m_listening;
};
