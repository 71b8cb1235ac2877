// The list window's menus, its Edit menu's undo and redo, and the handlers
// of the menu items that show other windows.
#include "list.h"

#include "document/instrumentundo.h"
#include "settings/hintsswitch.h"
#include "shell/shell.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

void TList::buildMenus()
{
    // The handler of a checkable item sets the mark itself, so the mark the
    // item flipped on its own is undone before the handler runs.
    auto action = [this](QMenu *menu, const char *name, const QString &text,
                         const QKeySequence &shortcut = {}) {
        auto *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        if (!shortcut.isEmpty())
            addAction(a); // works while its menu is closed
        return a;
    };
    auto bind = [this](QAction *a, void (TList::*handler)()) {
        connect(a, &QAction::triggered, this,
                [this, handler] { run([&] { (this->*handler)(); }); });
    };

    auto *File1 = menuBar()->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    bind(action(File1, "Open1", QStringLiteral("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O)),
         &TList::Open1Click);
    bind(action(File1, "Save1", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S)),
         &TList::Save1Click);
    Print1 = action(File1, "Print1", QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P));
    bind(Print1, &TList::Print1Click);
    bind(action(File1, "Exit1", QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_X)),
         &TList::Exit1Click);
    File1->addSeparator();
    bind(action(File1, "NewFromTemplate", QStringLiteral("New from &Template...")),
         &TList::NewFromTemplateClick);
    bind(action(File1, "SaveAsTemplate", QStringLiteral("Save as Te&mplate...")),
         &TList::SaveAsTemplateClick);

    buildEditMenu();

    auto *FillDown1 = menuBar()->addMenu(QStringLiteral("F&ill Down"));
    FillDown1->setObjectName(QStringLiteral("FillDown1"));
    auto *Lute1 = FillDown1->addMenu(QStringLiteral("Lute..."));
    Lute1->setObjectName(QStringLiteral("Lute1"));
    N6CourseVT1 = action(Lute1, "N6CourseVT1", QStringLiteral("Ren. Tuning"));
    Lute1->addSeparator()->setObjectName(QStringLiteral("N3"));
    N11courseD1 = action(Lute1, "N11courseD1", QStringLiteral("Baroque Tuning"));
    auto *Guitar1 = FillDown1->addMenu(QStringLiteral("Guitar..."));
    Guitar1->setObjectName(QStringLiteral("Guitar1"));
    N4course1 = action(Guitar1, "N4course1", QStringLiteral("4 course"));
    N5course1 = action(Guitar1, "N5course1", QStringLiteral("5 course"));
    FillDown1->addSeparator();
    TheorboTuning1 = action(FillDown1, "TheorboTuning1", QStringLiteral("Theorbo (re-entrant)"));
    Lute13Tuning1 = action(FillDown1, "Lute13Tuning1", QStringLiteral("13 course lute"));
    Lute10Tuning1 = action(FillDown1, "Lute10Tuning1", QStringLiteral("10 course lute"));
    bind(action(FillDown1, "MaterialAll1", QStringLiteral("Material to all courses")),
         &TList::MaterialAll1Click);
    for (QAction *a : {N6CourseVT1, N11courseD1, N4course1, N5course1, TheorboTuning1,
                       Lute13Tuning1, Lute10Tuning1}) {
        connect(a, &QAction::triggered, this, [this, a] { run([&] { N6CourseVT1Click(a); }); });
    }

    auto *View1 = menuBar()->addMenu(QStringLiteral("&View"));
    View1->setObjectName(QStringLiteral("View1"));
    bind(action(View1, "ShowSinglestringview1", QStringLiteral("Single string view"), Qt::Key_F2),
         &TList::ShowSinglestringview1Click);
    bind(action(View1, "TextVIew1", QStringLiteral("Text VIew"), Qt::Key_F3),
         &TList::TextVIew1Click);
    View1->addSeparator();
    bind(action(View1, "C1", QStringLiteral("Clear All"), QKeySequence(Qt::SHIFT | Qt::Key_Delete)),
         &TList::C1Click);
    bind(action(View1, "Analysis1", QStringLiteral("String &Analysis"), Qt::Key_F4),
         &TList::Analysis1Click);

    auto *Help1 = menuBar()->addMenu(QStringLiteral("Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    bind(action(Help1, "Help2", QStringLiteral("Help"), Qt::Key_F1), &TList::Help2Click);
    bind(action(Help1, "About1", QStringLiteral("About")), &TList::About1Click);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    bind(action(PopupMenu1, "load1", QStringLiteral("Load")), &TList::Open1Click);
    bind(action(PopupMenu1, "Save2", QStringLiteral("Save")), &TList::Save1Click);
    PopupMenu1->addSeparator();
    Hints1 =
        action(PopupMenu1, "Hints1", QStringLiteral("Hints"), QKeySequence(Qt::CTRL | Qt::Key_H));
    Hints1->setCheckable(true);
    connect(Hints1, &QAction::triggered, this, [this](bool checked) {
        Hints1->setChecked(!checked);
        run([this] { Hints1Click(); });
    });
    centralWidget()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(centralWidget(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(centralWidget()->mapToGlobal(pos)); });
}

void TList::buildEditMenu()
{
    auto *Edit1 = menuBar()->addMenu(QStringLiteral("&Edit"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The items name the step: "Undo Fill Down", "Redo Clear All". A text
    // field takes these keys for its own undo while it has the focus.
    Undo1 = m_undo->stack().createUndoAction(Edit1, QStringLiteral("Undo"));
    Undo1->setObjectName(QStringLiteral("Undo1"));
    Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo1 = m_undo->stack().createRedoAction(Edit1, QStringLiteral("Redo"));
    Redo1->setObjectName(QStringLiteral("Redo1"));
    Redo1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction *a : {Undo1, Redo1}) {
        a->setShortcutContext(Qt::WindowShortcut);
        Edit1->addAction(a);
        addAction(a); // works while its menu is closed
    }
}

void TList::showHints(bool on)
{
    for (QWidget *w : m_hinted)
        w->setToolTip(on ? w->property("hintText").toString() : QString());
}

void TList::Hints1Click()
{
    m_hints.toggle();
}

void TList::Exit1Click()
{
    // Closing asks about unsaved changes: the program ends only when it
    // closed, and does not ask again.
    if (close())
        m_shell.terminate();
}

void TList::ShowSinglestringview1Click()
{
    m_links.showMainWindow();
}

void TList::TextVIew1Click()
{
    m_links.showPreview();
}

void TList::Help2Click()
{
    m_shell.platform().showHelp(m_shell.helpFile(), QStringLiteral("introduction"));
}

void TList::Analysis1Click()
{
    if (m_links.showWorkbench)
        m_links.showWorkbench();
}

void TList::NewFromTemplateClick()
{
    if (m_links.newFromTemplate)
        m_links.newFromTemplate();
}

void TList::SaveAsTemplateClick()
{
    if (m_links.saveAsTemplate)
        m_links.saveAsTemplate();
}

void TList::About1Click()
{
    m_links.showAbout();
}
