// The list window's string sets (open and save) and what it hands to the
// reports: the text report and the printed list.

#include "list.h"

#include "report/reportactions.h"
#include "shell/shell.h"

#include <QFileInfo>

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

void TList::SaveStringSet()
{
    const std::optional<QString> path = m_shell.platform().saveFileName(
        setFileDialog(m_shell.setFileDirectory(), QStringLiteral(".set")));
    if (!path)
        return;
    if (QFileInfo::exists(*path) &&
        m_shell.platform().messageBox(Platform::Box::QuestionWarning, QString(),
                                      QStringLiteral("Filename already in use. Overwrite?")) !=
            Platform::Answer::Yes)
        return;
    m_instrument.saveSet(*path);
}

void TList::OpenStringSet()
{
    const std::optional<QString> path = m_shell.platform().openFileName(
        setFileDialog(m_shell.setFileDirectory(), QStringLiteral("set")));
    if (!path)
        return;
    const Instrument::OpenResult opened = m_instrument.openSet(*path, [this] {
        showInstrument();
        m_shell.alertBox(Platform::Box::Error, QStringLiteral("Incompatible File"));
    });
    showInstrument();
    if (opened.unknownEntries) {
        m_shell.alertBox(Platform::Box::Warning,
                         QStringLiteral("Some courses of this set name notes or materials that "
                                        "this program does not have; they were left empty."));
    }
}

void TList::CopyTextReport()
{
    copyReportToClipboard(m_shell.platform(), reportInput());
}

void TList::Print1Click()
{
    printStringList(m_shell.platform(), reportInput(), m_noteFont);
}
