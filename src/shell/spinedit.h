#pragma once

#include <QAbstractSpinBox>

/// A whole-number spin edit that keeps what the user types: the value is
/// the number in the text even outside the range, and the minimum while the
/// text is no whole number. The range is enforced only when the field is
/// left (the text then changes to the nearer bound). The buttons and the
/// arrow keys step and stop at the bounds. changed() follows every change
/// of the text made by the user, by a step or by leaving the field; setValue()
/// from code is silent and tells whether the text changed, so that the
/// caller runs the change handling itself. The typing rules hold for every
/// way text can change by the user: typing, paste, cut, undo, a drop and the
/// field's context menu.
class SpinEdit : public QAbstractSpinBox
{
    Q_OBJECT

public:
    explicit SpinEdit(int minimum, int maximum, int step, int value, QWidget *parent = nullptr);

    int value() const;
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    QString text() const;

    /// Sets the text to \a value without a change signal; true when it changed.
    bool setValue(int value);
    /// Sets the text as if typed, without a change signal; true when it changed.
    bool setText(const QString &text);

    /// At most \a count typed characters (0: no limit); stepping may go beyond.
    void setMaxTypedLength(int count) { m_maxTyped = count; }
    /// Typing off: only the buttons and the arrow keys change the value.
    void setTypingEnabled(bool enabled);

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

signals:
    void changed();

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void enforceRange();
    /// Replaces the text from code (a step, the range on leaving, setText):
    /// the typing rules do not apply to it.
    void putText(const QString &text);

    int m_min;
    int m_max;
    int m_step;
    int m_maxTyped = 0;
    bool m_typing = true;
    bool m_silent = false;
    bool m_fromCode = false;
    /// The text as it stood after the last accepted change.
    QString m_accepted;
};
