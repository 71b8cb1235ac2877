#pragma once

#include <QProxyStyle>

/// The program's style: the platform's own, except that the pictures of the
/// menu bar's and tool bar's overflow buttons are read from the style's
/// files when first painted. Every menu bar makes such a button, and reading
/// its picture loads Qt's image plugins, a noticeable part of the start-up.
class ProgramStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    ProgramStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

/// Makes ProgramStyle the application's style. Call once the QApplication
/// exists and before the first window is made.
void useProgramStyle();
