// The list window's string sets (open and save), the question before
// unsaved changes are lost with the title's modified mark, and what it hands
// to the reports: the text report and the printed list.

#include "list.h"

#include "list/instrumentundo.h"
#include "report/reportactions.h"
#include "shell/shell.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QUndoStack>

namespace {

// The dialog settings of both string-set commands; only the one file-type
// label differs.
Platform::FileDialog setFileDialog(const QString &setDir, const QString &typeLabel)
{
    QString directory = setDir;
    if (directory.size() > 1 && directory.endsWith(QLatin1Char('/')))
        directory.chop(1);
    return {QStringLiteral("*.set"), typeLabel, QStringLiteral("set"), directory};
}

} // namespace

void TList::Open1Click()
{
    OpenStringSet();
}

void TList::Save1Click()
{
    SaveStringSet();
}

bool TList::SaveStringSet()
{
    const std::optional<QString> path = m_shell.platform().saveFileName(
        setFileDialog(m_shell.setFileDirectory(), QStringLiteral(".set")));
    if (!path)
        return false;
    if (QFileInfo::exists(*path) &&
        m_shell.platform().messageBox(Platform::Box::QuestionWarning, QString(),
                                      QStringLiteral("Filename already in use. Overwrite?")) !=
            Platform::Answer::Yes)
        return false;
    m_instrument.saveSet(*path);
    return true;
}

void TList::OpenStringSet()
{
    if (!askToSaveChanges())
        return;
    const std::optional<QString> path = m_shell.platform().openFileName(
        setFileDialog(m_shell.setFileDirectory(), QStringLiteral("set")));
    if (!path)
        return;
    Instrument::OpenResult opened;
    {
        // Opening is a step too: undone, it brings back the courses and the
        // densities and names the set replaced.
        const InstrumentUndo::Step step(m_undo.get(), QStringLiteral("Open"));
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

QString TList::setName() const
{
    const QString &path = m_instrument.setPath();
    return path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path).fileName();
}

bool TList::hasUnsavedChanges() const
{
    return (m_undo && !m_undo->isClean()) ||
           (m_links.hasOtherUnsavedChanges && m_links.hasOtherUnsavedChanges());
}

void TList::showModified()
{
    m_discardedAt.reset();
    showModifiedMark();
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
    if (m_undo)
        m_undo->takeDescription(); // a description being typed counts
    const int index = m_undo ? m_undo->stack().index() : 0;
    if (!hasUnsavedChanges() || m_discardedAt == index)
        return true;
    switch (m_shell.platform().askToSave(QStringLiteral("Save changes to %1?").arg(setName()))) {
    case Platform::SaveChoice::Cancel:
        return false;
    case Platform::SaveChoice::Discard:
        m_discardedAt = index;
        return true;
    case Platform::SaveChoice::Save:
        break;
    }
    bool saved = false;
    m_shell.guarded([&] {
        const QString path = m_instrument.setPath();
        if (path.isEmpty()) {
            saved = SaveStringSet();
        } else {
            m_instrument.saveSet(path);
            saved = true;
        }
    });
    return saved;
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
