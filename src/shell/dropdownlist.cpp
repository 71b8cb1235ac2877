// A drop-down list whose change event is the user's own.
#include "dropdownlist.h"

#include <QAbstractItemView>
#include <QKeyEvent>

DropDownList::DropDownList(QWidget *parent) : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QComboBox::activated, this, &DropDownList::userChanged);
}

void DropDownList::select(int index)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

void DropDownList::changeEvent(QEvent *event)
{
    // A new font would build the pop-up list at once; while it does not
    // exist yet, it takes the font when it is first needed.
    if (event->type() == QEvent::FontChange && !findChild<QAbstractItemView *>()) {
        QWidget::changeEvent(event);
        updateGeometry();
        return;
    }
    QComboBox::changeEvent(event);
}

void DropDownList::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    emit keyDown(event, &handled);
    if (handled)
        return;
    const bool up = event->key() == Qt::Key_Up;
    const bool down = event->key() == Qt::Key_Down;
    if ((up || down) && !(event->modifiers() & Qt::AltModifier) && !isEditable()) {
        const int next = currentIndex() + (down ? 1 : -1);
        if (next >= 0 && next < count()) {
            setCurrentIndex(next);
            emit activated(next);
        }
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DropDownList::wheelEvent(QWheelEvent *event)
{
    // A turn of the wheel over a list must not change a string by accident.
    event->ignore();
}
