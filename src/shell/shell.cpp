#include "shell.h"

#include "settings/settingslist.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QWindow>

Shell::Shell(Platform &platform) : m_platform(platform)
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_focusConnection = QObject::connect(app, &QGuiApplication::focusWindowChanged, app,
                                             [this] { focusWindowChanged(); });
    }
}

Shell::~Shell()
{
    QObject::disconnect(m_focusConnection);
}

void Shell::appexception(const std::exception &) noexcept
{
    try {
        AlertSound(m_platform.sound());
        m_platform.messageBox(Platform::Box::Plain, QString(), QStringLiteral("invalid entry"));
    } catch (...) {
        // Nothing more can be reported.
    }
}

Platform::Answer Shell::alertBox(Platform::Box kind, const QString &text, const QString &caption)
{
    AlertSound(m_platform.sound());
    return m_platform.messageBox(kind, caption, text);
}

void Shell::suppressActivationEcho(QWidget *window)
{
    if (!isActivationSuppressed(window))
        m_suppressed.append(window);
}

bool Shell::isActivationSuppressed(QWidget *window) const
{
    return m_suppressed.contains(window);
}

void Shell::focusWindowChanged()
{
    // A real activation needs the user to have gone to another window of
    // ours (not a message box) or to another program first.
    QWidget *active = QApplication::activeWindow();
    const bool box = qobject_cast<QMessageBox *>(active) != nullptr;
    if (box)
        return;
    m_suppressed.removeIf([active](const QPointer<QWidget> &w) { return w.isNull() || w != active; });
}

void Shell::terminate()
{
    QCoreApplication::exit(0);
}

QString Shell::helpFile() const
{
    return programDir() + QStringLiteral("Vardune.hlp");
}
