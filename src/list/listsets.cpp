// The list window's string sets (open and save), the question before
// unsaved changes are lost with the title's modified mark, and what it hands
// to the reports: the text report and the printed list.

#include "list.h"

#include "document/instrumentundo.h"
#include "document/setdocument.h"
#include "report/reportactions.h"
#include "shell/shell.h"

#include <QCloseEvent>

void TList::Open1Click()
{
    OpenStringSet();
}

void TList::Save1Click()
{
    m_document.saveAs();
}

void TList::OpenStringSet()
{
    if (!askToSaveChanges())
        return;
    const std::optional<QString> path = m_document.askPathToOpen();
    if (!path)
        return;
    Instrument::OpenResult opened;
    {
        // Opening is a step too: undone, it brings back the courses and the
        // densities and names the set replaced.
        const InstrumentUndo::Step step(m_undo, QStringLiteral("Open"));
        opened = m_instrument.openSet(*path, [this] {
            showInstrument();
            m_shell.alertBox(Platform::Box::Error, QStringLiteral("Incompatible File"));
        });
    }
    showInstrument();
    if (opened.unknownEntries) {
        m_shell.alertBox(Platform::Box::Warning,
                         QStringLiteral("Some courses of this set name notes or materials that "
                                        "this program does not have; they were left empty."));
    }
}

bool TList::hasUnsavedChanges() const
{
    return m_document.isModified();
}

void TList::showModifiedMark()
{
    // Qt shows the mark in place of "[*]"; without changes the title is the
    // window's plain title.
    const bool modified = hasUnsavedChanges();
    if (modified == isWindowModified())
        return;
    if (modified) {
        setWindowTitle(listTitle() + QStringLiteral("[*]"));
        setWindowModified(true);
    } else {
        setWindowModified(false);
        setWindowTitle(listTitle());
    }
}

bool TList::askToSaveChanges()
{
    return m_document.askToSaveChanges();
}

void TList::closeEvent(QCloseEvent *event)
{
    bool goOn = false;
    m_shell.guarded([&] { goOn = askToSaveChanges(); });
    if (goOn)
        event->accept();
    else
        event->ignore();
}

void TList::CopyTextReport()
{
    copyReportToClipboard(m_shell.platform(), reportInput());
}

void TList::Print1Click()
{
    printStringList(m_shell.platform(), reportInput(), m_noteFont);
}
