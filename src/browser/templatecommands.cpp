// New from Template and Save as Template: the dialogs made when first used,
// and the document started from a template or written as one.
#include "templatecommands.h"

#include "analysis/study.h"
#include "browser/savetemplatedialog.h"
#include "browser/templatebrowser.h"
#include "document/setdocument.h"
#include "instrument/templatemapping.h"
#include "physics/errors.h"
#include "settings/savefile.h"
#include "shell/shell.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

TemplateCommands::TemplateCommands(Shell &shell, SetDocument &document)
    : m_shell(shell), m_document(document)
{}

TemplateCommands::~TemplateCommands() = default;

QStringList TemplateCommands::folders() const
{
    return templateFolders(m_shell.programDirectory());
}

void TemplateCommands::newFromTemplate()
{
    if (!m_browser)
        m_browser = std::make_unique<TemplateBrowser>();
    m_browser->setLibrary(loadTemplates(folders()));
    m_shell.platform().execModal(*m_browser);
    const InstrumentTemplate *taken = m_browser->taken();
    if (!taken || !m_document.askToSaveChanges())
        return;
    m_document.startFromTemplate(*taken);
}

void TemplateCommands::saveAsTemplate()
{
    if (!m_saveDialog)
        m_saveDialog =
            std::make_unique<SaveTemplateDialog>(m_shell.platform(), [this](InstrumentTemplate t) {
                return writeTemplate(std::move(t));
            });
    m_saveDialog->prepare();
    m_shell.platform().execModal(*m_saveDialog);
}

bool TemplateCommands::writeTemplate(InstrumentTemplate t)
{
    // The strings on each fundamental are the analysis's choice.
    FundamentalStrings strings{};
    const auto &counts = m_document.study().stringCounts();
    std::copy_n(counts.begin(), std::min(counts.size(), strings.size()), strings.begin());
    putInstrumentIntoTemplate(m_document.instrument(), strings, t);

    const QString folder = folders().constLast();
    const QString fileName = templateFileName(t.name);
    const QByteArray bytes = templateJson(t);
    // What the browser would refuse is not written.
    templateFromJson(bytes, fileName);
    const QString path = QDir(folder).filePath(fileName);
    if (QFileInfo::exists(path) &&
        m_shell.platform().messageBox(
            Platform::Box::QuestionWarning, QString(),
            QStringLiteral("A template file %1 is already in %2. Replace it?")
                .arg(fileName, QDir::toNativeSeparators(folder))) != Platform::Answer::Yes)
        return false;
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("The templates folder %1 could not be made.")
                            .arg(QDir::toNativeSeparators(folder))
                            .toStdString());
    saveFileAtomically(path, bytes);
    m_shell.platform().messageBox(
        Platform::Box::Plain, QString(),
        QStringLiteral("The template is saved as %1.").arg(QDir::toNativeSeparators(path)));
    return true;
}
