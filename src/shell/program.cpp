#include "program.h"

#include "list/list.h"
#include "report/textview.h"
#include "settings/dens.h"
#include "settings/udset.h"
#include "shell/about.h"
#include "shell/shell.h"
#include "single/form1.h"
#include "shell/windowframe.h"

static void initResources()
{
    // The pictures are compiled into the GUI library, a static library.
    Q_INIT_RESOURCE(resources);
}

Program::Program(Shell &shell) : m_shell(shell)
{
    initResources();
    form1 = std::make_unique<TForm1>(shell);
    shell.form1 = form1.get();
    shell.guarded([this] { form1->FormCreate(); });

    list = std::make_unique<TList>(shell);
    shell.list = list.get();
    shell.guarded([this] { list->FormCreate(); });

    dens = std::make_unique<TDens>(shell);
    shell.dens = dens.get();
    shell.guarded([this] { dens->FormCreate(); });

    udset = std::make_unique<TUDSet>(shell);
    shell.udset = udset.get();
    shell.guarded([this] { udset->FormCreate(); });

    about = std::make_unique<Tabout>(shell);
    shell.about = about.get();
    shell.guarded([this] { about->FormCreate(); });

    textView = std::make_unique<TTextView>(shell);
    shell.textView = textView.get();
    shell.guarded([this] { textView->FormCreate(); });
}

Program::~Program()
{
    textView.reset();
    m_shell.textView = nullptr;
    about.reset();
    m_shell.about = nullptr;
    udset.reset();
    m_shell.udset = nullptr;
    dens.reset();
    m_shell.dens = nullptr;
    list.reset();
    m_shell.list = nullptr;
    form1.reset();
    m_shell.form1 = nullptr;
}

void Program::showMainWindow()
{
    centreOnScreen(*form1);
    form1->show();
}
