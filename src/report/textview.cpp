#include "textview.h"

#include "shell/shell.h"
#include "single/form1.h"

TTextView::TTextView(Shell &shell, QWidget *parent) : QDialog(parent), m_shell(shell)
{
    setObjectName(QStringLiteral("TextView"));
    setWindowTitle(appTitle());
}

void TTextView::FormCreate()
{
    m_shell.form1->ApplyStoredHints();
}
