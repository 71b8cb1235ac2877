// What the string analysis reads of the running program.

#include "workbenchlink.h"

#include "document/setdocument.h"
#include "shell/shell.h"
#include "templates/instrumenttemplate.h"

WorkbenchLink::WorkbenchLink(Shell &shell, SetDocument &document, bool noteFont,
                             std::function<void()> newFromTemplate)
    : m_shell(shell), m_document(document), m_noteFont(noteFont),
      m_newFromTemplate(std::move(newFromTemplate))
{}

analysis::Study &WorkbenchLink::study()
{
    return m_document.study();
}

QString WorkbenchLink::helpFile() const
{
    return m_shell.helpFile();
}

QStringList WorkbenchLink::templateFolders() const
{
    return ::templateFolders(m_shell.programDirectory());
}

QString WorkbenchLink::documentsFolder() const
{
    return m_shell.setFileDirectory();
}

QString WorkbenchLink::currentSetPath() const
{
    return m_document.path();
}

Platform &WorkbenchLink::platform()
{
    return m_shell.platform();
}

void WorkbenchLink::guarded(const std::function<void()> &handler)
{
    m_shell.guarded(handler);
}

void WorkbenchLink::startFromTemplate()
{
    if (m_newFromTemplate)
        m_newFromTemplate();
}
