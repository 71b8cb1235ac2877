#pragma once

#include "workbench/workbenchhost.h"

#include <functional>

class SetDocument;
class Shell;

/// What the string analysis reads of the running program: the analysis
/// session of the document (made when first needed), the program's files
/// and its platform.
class WorkbenchLink final : public WorkbenchHost
{
public:
    /// \a newFromTemplate runs New from Template.
    WorkbenchLink(Shell &shell, SetDocument &document, bool noteFont,
                  std::function<void()> newFromTemplate = {});

    analysis::Study &study() override;
    bool hasNoteFont() const override { return m_noteFont; }
    QString helpFile() const override;
    QString documentsFolder() const override;
    QString currentSetPath() const override;
    Platform &platform() override;
    void guarded(const std::function<void()> &handler) override;
    void startFromTemplate() override;
    QStringList templateFolders() const override;

private:
    Shell &m_shell;
    SetDocument &m_document;
    bool m_noteFont;
    std::function<void()> m_newFromTemplate;
};
