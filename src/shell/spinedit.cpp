// A whole-number spin edit that keeps what the user types until it is left.
#include "spinedit.h"

#include "physics/errors.h"
#include "physics/numtext.h"

#include <QKeyEvent>
#include <QLineEdit>

SpinEdit::SpinEdit(int minimum, int maximum, int step, int value, QWidget *parent)
    : QAbstractSpinBox(parent), m_min(minimum), m_max(maximum), m_step(step)
{
    setKeyboardTracking(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    // Dropped text would bypass the typing rules' intent: no drops at all.
    setAcceptDrops(false);
    lineEdit()->setAcceptDrops(false);
    putText(QString::number(value));
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
        m_accepted = text;
        if (!m_silent)
            emit changed();
    });
}

QString SpinEdit::text() const
{
    return lineEdit()->text();
}

int SpinEdit::value() const
{
    try {
        return textToWholeNumber(lineEdit()->text());
    } catch (const ConversionError &) {
        return m_min;
    }
}

bool SpinEdit::setText(const QString &text)
{
    if (lineEdit()->text() == text)
        return false;
    m_silent = true;
    putText(text);
    m_silent = false;
    return true;
}

void SpinEdit::setTypingEnabled(bool enabled)
{
    m_typing = enabled;
    // Read-only text still steps by the buttons and the arrow keys, but
    // paste, cut, undo, drops and the context menu's edits are off.
    lineEdit()->setReadOnly(!enabled);
}

void SpinEdit::putText(const QString &text)
{
    m_fromCode = true;
    lineEdit()->setText(text);
    m_fromCode = false;
    m_accepted = lineEdit()->text();
}

bool SpinEdit::setValue(int value)
{
    return setText(QString::number(value));
}

void SpinEdit::stepBy(int steps)
{
    const long long next = static_cast<long long>(value()) + static_cast<long long>(steps) * m_step;
    const int bounded = static_cast<int>(std::clamp<long long>(next, m_min, m_max));
    putText(QString::number(bounded)); // a user's change: signals
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const
{
    StepEnabled e = StepNone;
    if (value() < m_max)
        e |= StepUpEnabled;
    if (value() > m_min)
        e |= StepDownEnabled;
    return e;
}

QValidator::State SpinEdit::validate(QString &input, int &) const
{
    // Every change the user makes passes here, however it is made; a
    // rejected one is undone by the line edit before anything hears of it.
    if (m_fromCode || input == m_accepted)
        return QValidator::Acceptable;
    if (!m_typing)
        return QValidator::Invalid;
    if (m_maxTyped > 0 && input.size() > m_maxTyped)
        return QValidator::Invalid;
    // Any mix of signs, digits and the decimal separator may stand while typing.
    const QChar separator = decimalSeparator();
    for (const QChar c : input) {
        if (!(c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == separator))
            return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

void SpinEdit::fixup(QString &) const {}

void SpinEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (!m_typing)
            return;
        if (m_maxTyped > 0 &&
            lineEdit()->text().size() - lineEdit()->selectedText().size() >= m_maxTyped)
            return;
    }
    if (!m_typing && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete))
        return;
    QAbstractSpinBox::keyPressEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent *event)
{
    enforceRange();
    QAbstractSpinBox::focusOutEvent(event);
}

void SpinEdit::enforceRange()
{
    int number = 0;
    try {
        number = textToWholeNumber(lineEdit()->text());
    } catch (const ConversionError &) {
        return; // no whole number: left as it stands
    }
    if (number < m_min)
        putText(QString::number(m_min));
    else if (number > m_max)
        putText(QString::number(m_max));
}
