#pragma once

#include "analysis/study.h"
#include "instrument/notifier.h"

#include <QObject>

class QUndoStack;

/// The analysis's own undo and redo: each change of the session's choices or
/// reference is one step, the state before and after it, named by what
/// changed. The choices that come with an opened set are no step of the
/// user's: an opened set starts the steps afresh.
class StudyUndo : public QObject
{
    Q_OBJECT

public:
    StudyUndo(analysis::Study &study, QObject *parent);

    QUndoStack &stack() const { return *m_stack; }
    /// Gives back \a state as a step of the stack does.
    void restore(const analysis::Study::State &state);

private:
    /// After each change of the session.
    void noteChange();

    analysis::Study &m_study;
    QUndoStack *m_stack = nullptr;
    analysis::Study::State m_last;
    int m_openedSets = 0;
    bool m_restoring = false;
    Subscription m_listening;
};
