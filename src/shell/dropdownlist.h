#pragma once

#include <QComboBox>

/// A drop-down list with fixed items whose change event is the user's:
/// userChanged() follows a choice made with the mouse or the keyboard, never
/// a selection set from code. Up and Down move one item with any modifier
/// but Alt. keyDown() comes first for every key, before the list's own
/// handling; a handler may set \a handled to keep the key from the list.
class DropDownList : public QComboBox
{
    Q_OBJECT

public:
    explicit DropDownList(QWidget *parent = nullptr);

    /// Selects \a index (-1 or beyond the items: no selection) without a change event.
    void select(int index);

signals:
    void userChanged();
    void keyDown(QKeyEvent *event, bool *handled);

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};
