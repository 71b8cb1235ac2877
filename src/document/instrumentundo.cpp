// The list window's undo: the instrument's snapshots on the snapshot undo,
// with the description and the tension fields taken as they are typed.
#include "instrumentundo.h"

InstrumentUndo::InstrumentUndo(Instrument &instrument, Guard guard)
    : m_instrument(instrument),
      m_undo({[&instrument] { return instrument.snapshot(); },
              [&instrument](const Instrument::Snapshot &shot) { instrument.restore(shot); },
              {},
              std::move(guard)})
{
    m_undo.onStepBegins([this] {
        flushDescription();
        settle();
    });
    m_changes = m_instrument.listen([this] { m_undo.changed(); });
    m_setFiles =
        m_instrument.listenToSetFiles([this](const QString &, bool saved) { heardSetFile(saved); });
}

void InstrumentUndo::takeDescription()
{
    // While a step runs, the description it changes belongs to it.
    if (!m_undo.isInStep())
        flushDescription();
}

void InstrumentUndo::flushDescription()
{
    if (m_undo.isRestoring() || m_instrument.description() == m_undo.last().state.description)
        return;
    settle();
    Instrument::Snapshot after = m_undo.last();
    after.state.description = m_instrument.description();
    m_undo.push(std::move(after), QStringLiteral("Description"));
}

void InstrumentUndo::heardSetFile(bool saved)
{
    if (saved)
        takeDescription();
    // What was saved or opened is where the next step starts from.
    m_undo.setClean();
}

void InstrumentUndo::settle()
{
    const Instrument::Snapshot &last = m_undo.last();
    Instrument::Snapshot now = m_instrument.snapshot();
    now.state.description = last.state.description;
    for (std::size_t k = 0; k < now.state.fields.size(); ++k) {
        if (now.state.fields[k].typed)
            now.state.fields[k] = last.state.fields[k];
    }
    m_undo.settle(std::move(now));
}
