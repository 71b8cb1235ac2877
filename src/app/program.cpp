// Start-up: the settings, the instrument and the windows made and wired, and
// the windows shown on request.
#include "program.h"

#include "document/setdocument.h"
#include "instrument/instrument.h"
#include "list/list.h"
#include "report/textview.h"
#include "settings/hintsswitch.h"
#include "settings/settingsfile.h"
#include "shell/about.h"
#include "shell/shell.h"
#include "shell/windowframe.h"
#include "single/dens.h"
#include "single/form1.h"
#include "single/udset.h"
#include "app/workbenchlink.h"
#include "browser/templatecommands.h"
#include "physics/errors.h"
#include "workbench/workbenchhost.h"
#include "workbench/workbenchloader.h"

#include <QWidget>

static void initResources()
{
    // The pictures are compiled into the GUI library, a static library.
    Q_INIT_RESOURCE(resources);
}

Program::Program(Shell &shell)
    : settings(std::make_unique<SettingsFile>(shell.settingsFile())),
      hints(std::make_unique<HintsSwitch>(*settings)),
      instrument(std::make_unique<Instrument>(settings->list())),
      document(std::make_unique<SetDocument>(shell, *instrument, *settings)),
      templates(std::make_unique<TemplateCommands>(shell, *document)), m_shell(shell)
{
    initResources();
    const auto modal = [this](auto &dialog) { m_shell.platform().execModal(*dialog); };

    {
        // The main window's fields are made in its face: the start-up loads
        // no face the window does not show.
        const DesignFaceWhileBuilding designFace;
        form1 = std::make_unique<TForm1>(
            shell, *settings, *hints,
            TForm1::Links{[this] { showList(); }, [this, modal] { modal(dens); },
                          [this, modal] { modal(udset); }, [this, modal] { modal(about); },
                          [this] { return document->askToSaveChanges(); }});
    }
    shell.guarded([this] { form1->FormCreate(); });

    // The note lists and the printed page follow the main window's note face.
    const bool noteFont = form1->hasNoteFont();
    workbenchLink = std::make_unique<WorkbenchLink>(shell, *document, noteFont,
                                                    [this] { templates->newFromTemplate(); });
    list = std::make_unique<TList>(shell, *document, *hints, noteFont,
                                   TList::Links{[this] { showMain(); }, [this] { showPreview(); },
                                                [this, modal] { modal(about); },
                                                [this] { showWorkbench(); },
                                                [this] { templates->newFromTemplate(); },
                                                [this] { templates->saveAsTemplate(); }});
    shell.guarded([this] { list->FormCreate(); });

    const auto showSettings = [this] { form1->ShowSettingsLabels(); };
    dens.setMaker([this, showSettings] {
        auto dialog = std::make_unique<TDens>(m_shell, *settings, showSettings);
        m_shell.guarded([&] { dialog->FormCreate(); });
        return dialog;
    });
    udset.setMaker([this, showSettings] {
        auto dialog = std::make_unique<TUDSet>(m_shell, *settings, showSettings);
        m_shell.guarded([&] { dialog->FormCreate(); });
        return dialog;
    });
    about.setMaker([this] {
        auto dialog = std::make_unique<Tabout>(m_shell);
        m_shell.guarded([&] { dialog->FormCreate(); });
        return dialog;
    });
    textView.setMaker([this, noteFont] {
        auto preview = std::make_unique<TTextView>(m_shell, *instrument, noteFont);
        m_shell.guarded([&] { preview->FormCreate(); });
        return preview;
    });

    // Both windows that show hints exist now: the stored switch is applied.
    shell.guarded([this] { hints->applyStored(); });
}

Program::~Program()
{
    workbench.reset();
    textView.reset();
    about.reset();
    udset.reset();
    dens.reset();
    list.reset();
    form1.reset();
    workbenchLink.reset();
    templates.reset();
    document.reset();
}

void Program::showMainWindow()
{
    centreOnScreen(*form1);
    form1->show();
}

void Program::showList()
{
    list->showNormal();
    list->raise();
    list->activateWindow();
}

void Program::showMain()
{
    if (form1->isMinimized())
        form1->showNormal();
    else
        form1->show();
    form1->raise();
    form1->activateWindow();
}

void Program::showWorkbench()
{
    if (!workbench) {
        if (!m_module)
            m_module = std::make_unique<WorkbenchModule>(m_shell.programDirectory());
        WorkbenchFactory *factory = nullptr;
        try {
            factory = &m_module->factory();
        } catch (const AppError &) {
            // An installation without the module: say what is missing.
            m_shell.alertBox(Platform::Box::Error,
                             QStringLiteral("The string analysis could not be loaded: %1 is "
                                            "missing or damaged.")
                                 .arg(WorkbenchModule::file(m_shell.programDirectory())));
            return;
        }
        // The module is there: what goes wrong in making the window (a value
        // of a data file) is reported as itself, never as the installation's.
        workbench.reset(factory->createWorkbench(*workbenchLink));
    }
    workbench->show();
    workbench->raise();
    workbench->activateWindow();
}

void Program::showPreview()
{
    textView->show();
    textView->raise();
    textView->activateWindow();
}
