// What the windows share: the platform, the error guard, the program's folder.
#include "shell.h"

#include "settings/settingslist.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

// Sees every activation of a window of the program, before the window
// itself, and the program losing the focus to another one. It listens only
// while an echo is suppressed: an application-wide filter is asked about
// every event of every object, and start-up alone sends a few thousand.
class Shell::ActivationWatcher : public QObject
{
public:
    explicit ActivationWatcher(Shell &shell) : m_shell(shell) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && w->isWindow())
                m_shell.activated(w);
        } else if (event->type() == QEvent::ApplicationDeactivate) {
            m_shell.activated(nullptr);
        }
        return false;
    }

private:
    Shell &m_shell;
};

Shell::Shell(Platform &platform, const QString &dir)
    : m_platform(platform), m_programDir(dir.isEmpty() ? programDir() : dir),
      m_locations(resolveFileLocations(m_programDir)),
      m_watcher(std::make_unique<ActivationWatcher>(*this))
{}

Shell::~Shell()
{
    watchActivations(false);
}

void Shell::watchActivations(bool on)
{
    if (on == m_watching || !QCoreApplication::instance())
        return;
    if (on)
        QCoreApplication::instance()->installEventFilter(m_watcher.get());
    else
        QCoreApplication::instance()->removeEventFilter(m_watcher.get());
    m_watching = on;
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
    watchActivations(true);
}

bool Shell::isActivationSuppressed(QWidget *window) const
{
    return m_suppressed.contains(window);
}

void Shell::activated(QWidget *window)
{
    // A real activation needs the user to have gone to another window of
    // ours (not a message box) or to another program first.
    if (qobject_cast<QMessageBox *>(window))
        return;
    m_suppressed.removeIf(
        [window](const QPointer<QWidget> &w) { return w.isNull() || w != window; });
    // Removing a filter from inside it is safe: Qt skips the emptied place.
    watchActivations(!m_suppressed.isEmpty());
}

void Shell::terminate()
{
    QCoreApplication::exit(0);
}

QString Shell::helpFile() const
{
    return m_programDir + QStringLiteral("Vardune.hlp");
}
