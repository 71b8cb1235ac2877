#pragma once

#include <QSpinBox>
#include <QString>

class WorkbenchHost;

/// A spin box whose whole text is checked when it is taken (Enter, leaving):
/// what is no whole number in range is refused with a message naming \a what,
/// and the box shows its value again.
class CheckedSpinBox : public QSpinBox
{
public:
    CheckedSpinBox(WorkbenchHost &host, const QString &what, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool checkText();

    WorkbenchHost &m_host;
    QString m_what;
};
