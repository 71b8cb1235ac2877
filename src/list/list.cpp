#include "list.h"

#include "shell/shell.h"

#include <QAction>

TList::TList(Shell &shell, QWidget *parent) : QMainWindow(parent), m_shell(shell)
{
    setObjectName(QStringLiteral("List"));
    setWindowTitle(QStringLiteral("Mirravo32 List view"));
    Hints1 = new QAction(QStringLiteral("Hints"), this);
    Hints1->setObjectName(QStringLiteral("Hints1"));
    Hints1->setCheckable(true);
}

void TList::FormCreate() {}

void TList::setHintsChecked(bool checked)
{
    Hints1->setChecked(checked);
}

void TList::setHints(bool) {}

void TList::CopyTextReport() {}

void TList::DrawStringList(QObject *) {}
