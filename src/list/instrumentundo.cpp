// The list window's undo: steps of instrument snapshots on a QUndoStack.
#include "instrumentundo.h"

#include <QUndoStack>

#include <utility>

/// One step: the snapshots before and after it. Commands of one step or one
/// run share an id, which no other command has, so the stack merges exactly
/// them.
class InstrumentUndo::Command final : public QUndoCommand
{
public:
    Command(InstrumentUndo &owner, Shot before, Shot after, const QString &name, int id)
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
        // Pushed once its operation has run: the instrument holds it already.
        if (m_pushed)
            m_owner.restore(m_after);
        m_pushed = true;
    }

private:
    InstrumentUndo &m_owner;
    Shot m_before;
    Shot m_after;
    int m_id;
    bool m_pushed = false;
};

InstrumentUndo::InstrumentUndo(Instrument &instrument, Guard guard)
    : m_instrument(instrument), m_guard(std::move(guard)), m_stack(std::make_unique<QUndoStack>()),
      m_last(std::make_shared<const Instrument::Snapshot>(instrument.snapshot()))
{
    m_changes = m_instrument.listen([this] { heard(); });
    m_setFiles =
        m_instrument.listenToSetFiles([this](const QString &, bool saved) { heardSetFile(saved); });
}

InstrumentUndo::~InstrumentUndo()
{
    // The stack empties itself as it goes and would say so to the window,
    // which is going too.
    m_stack->blockSignals(true);
}

bool InstrumentUndo::isClean() const
{
    return m_stack->isClean();
}

InstrumentUndo::Step::Step(InstrumentUndo *undo, const QString &name, const QObject *run)
    : m_undo(undo)
{
    if (!m_undo)
        return;
    m_outerName = m_undo->m_name;
    m_outerId = m_undo->m_id;
    if (m_undo->m_depth++ == 0) {
        m_undo->flushDescription();
        m_undo->settle();
    }
    // A run goes on while no other step came between.
    if (!run || run != m_undo->m_run) {
        m_undo->m_run = run;
        m_undo->m_runId = m_undo->m_nextId++;
    }
    m_undo->m_name = name;
    m_undo->m_id = m_undo->m_runId;
}

InstrumentUndo::Step::~Step()
{
    if (!m_undo)
        return;
    --m_undo->m_depth;
    m_undo->m_name = m_outerName;
    m_undo->m_id = m_outerId;
}

void InstrumentUndo::endRun()
{
    m_run = nullptr;
}

void InstrumentUndo::takeDescription()
{
    // While a step runs, the description it changes belongs to it.
    if (m_depth == 0)
        flushDescription();
}

void InstrumentUndo::flushDescription()
{
    if (m_restoring || m_instrument.description() == m_last->state.description)
        return;
    settle();
    auto after = std::make_shared<Instrument::Snapshot>(*m_last);
    after->state.description = m_instrument.description();
    m_run = nullptr;
    push(std::move(after), QStringLiteral("Description"), m_nextId++);
}

void InstrumentUndo::heard()
{
    if (m_restoring || m_name.isEmpty())
        return;
    auto now = std::make_shared<const Instrument::Snapshot>(m_instrument.snapshot());
    if (*now != *m_last)
        push(std::move(now), m_name, m_id);
}

void InstrumentUndo::heardSetFile(bool saved)
{
    if (saved)
        takeDescription();
    // What was saved or opened is where the next step starts from.
    m_last = std::make_shared<const Instrument::Snapshot>(m_instrument.snapshot());
    m_stack->setClean();
}

void InstrumentUndo::settle()
{
    Instrument::Snapshot now = m_instrument.snapshot();
    now.state.description = m_last->state.description;
    for (std::size_t k = 0; k < now.state.fields.size(); ++k) {
        if (now.state.fields[k].typed)
            now.state.fields[k] = m_last->state.fields[k];
    }
    if (now != *m_last)
        m_last = std::make_shared<const Instrument::Snapshot>(std::move(now));
}

void InstrumentUndo::push(Shot after, const QString &name, int id)
{
    auto command = std::make_unique<Command>(*this, m_last, after, name, id);
    m_last = std::move(after);
    m_stack->push(command.release()); // the stack owns its commands
}

void InstrumentUndo::restore(const Shot &snapshot)
{
    m_run = nullptr;
    m_restoring = true;
    m_guard([&] { m_instrument.restore(*snapshot); });
    m_restoring = false;
    m_last = snapshot;
}
