// The analysis's undo: the session's choices and reference on the snapshot
// undo, a step for each change of them.
#include "studyundo.h"

using namespace analysis;

StudyUndo::StudyUndo(Study &study, QObject *parent)
    : QObject(parent), m_study(study),
      m_undo({[&study] { return study.state(); },
              [&study](const Study::State &state) { study.restore(state); },
              &Study::stepName,
              {}}),
      m_openedSets(study.openedSets())
{
    m_listening = m_study.listen([this] { noteChange(); });
}

void StudyUndo::noteChange()
{
    if (m_undo.isRestoring())
        return;
    if (m_study.openedSets() != m_openedSets) {
        m_openedSets = m_study.openedSets();
        m_undo.clear();
        return;
    }
    // Most changes are the instrument's: nothing to copy then.
    const Study::State &last = m_undo.last();
    if (m_study.choices() == last.choices && m_study.reference() == last.reference)
        return;
    m_undo.changed();
}
