#pragma once

#include "templates/instrumenttemplate.h"

#include <QString>
#include <QStringList>

#include <memory>

class SaveTemplateDialog;
class SetDocument;
class Shell;
class TemplateBrowser;

/// New from Template and Save as Template, for the list window's File menu
/// and the empty analysis: the browser and the save dialog, each made the
/// first time it is used, and what taking or saving a template does to the
/// document. The templates are read afresh each time the browser is shown,
/// so that a template just saved is there.
class TemplateCommands
{
public:
    TemplateCommands(Shell &shell, SetDocument &document);
    ~TemplateCommands();
    TemplateCommands(const TemplateCommands &) = delete;
    TemplateCommands &operator=(const TemplateCommands &) = delete;

    /// The browser over the library; a template taken is started from once
    /// the user let go of unsaved work (SetDocument::askToSaveChanges()).
    void newFromTemplate();
    /// The save dialog; OK writes the instrument with the typed name, kind
    /// and provenance into the user's templates folder.
    void saveAsTemplate();

    /// The folders the browser reads, the user's own last.
    QStringList folders() const;
    /// The browser, once it was made (for tests).
    TemplateBrowser *browser() const { return m_browser.get(); }

private:
    /// Writes \a t, its instrument's part taken from the document, as
    /// "<user's folder>/<templateFileName()>": true once written, false when
    /// the user would not replace a file of that name. Throws FileError.
    bool writeTemplate(InstrumentTemplate t);

    Shell &m_shell;
    SetDocument &m_document;
    std::unique_ptr<TemplateBrowser> m_browser;
    std::unique_ptr<SaveTemplateDialog> m_saveDialog;
};
