// The analysis's undo: a step for each change of its choices or reference.
#include "studyundo.h"

#include <QUndoStack>

using namespace analysis;

namespace {

// One change of the analysis's choices or reference: the state before and
// after it.
class ChoicesStep : public QUndoCommand
{
public:
    ChoicesStep(StudyUndo &undo, Study::State before, Study::State after)
        : QUndoCommand(Study::stepName(before, after)), m_undo(undo), m_before(std::move(before)),
          m_after(std::move(after))
    {}
    void undo() override { m_undo.restore(m_before); }
    void redo() override
    {
        // Pushed once the change is made.
        if (m_done)
            m_undo.restore(m_after);
        m_done = true;
    }

private:
    StudyUndo &m_undo;
    Study::State m_before;
    Study::State m_after;
    bool m_done = false;
};

} // namespace

StudyUndo::StudyUndo(Study &study, QObject *parent)
    : QObject(parent), m_study(study), m_stack(new QUndoStack(this)), m_last(study.state()),
      m_openedSets(study.openedSets())
{
    m_listening = m_study.listen([this] { noteChange(); });
}

void StudyUndo::noteChange()
{
    // Most changes are the instrument's: nothing to copy then.
    if (m_restoring ||
        (m_study.openedSets() == m_openedSets && m_study.choices() == m_last.choices &&
         m_study.reference() == m_last.reference))
        return;
    Study::State now = m_study.state();
    if (m_study.openedSets() != m_openedSets) {
        m_openedSets = m_study.openedSets();
        m_stack->clear();
    } else if (now != m_last) {
        m_stack->push(new ChoicesStep(*this, m_last, now));
    }
    m_last = std::move(now);
}

void StudyUndo::restore(const Study::State &state)
{
    m_restoring = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_restoring};
    m_study.restore(state);
    m_last = m_study.state();
}
