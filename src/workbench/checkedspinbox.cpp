// The analysis's spin box that refuses a text out of range when it is taken.
#include "checkedspinbox.h"

#include "workbenchshared.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

CheckedSpinBox::CheckedSpinBox(WorkbenchHost &host, const QString &what, QWidget *parent)
    : QSpinBox(parent), m_host(host), m_what(what)
{
    lineEdit()->installEventFilter(this);
}

bool CheckedSpinBox::eventFilter(QObject *watched, QEvent *event)
{
    const bool taking = event->type() == QEvent::FocusOut ||
                        (event->type() == QEvent::KeyPress &&
                         (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return ||
                          static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter));
    if (watched == lineEdit() && taking && !checkText())
        return event->type() == QEvent::KeyPress;
    return QSpinBox::eventFilter(watched, event);
}

bool CheckedSpinBox::checkText()
{
    bool ok = false;
    const int v = cleanText().toInt(&ok);
    if (ok && v >= minimum() && v <= maximum())
        return true;
    const int kept = value();
    refuse(m_host, QStringLiteral("%1: enter a whole number from %2 to %3.")
                       .arg(m_what)
                       .arg(minimum())
                       .arg(maximum()));
    lineEdit()->setText(QString::number(kept));
    return false;
}
