#pragma once

#include "settings/filelocations.h"
#include "shell/platform.h"
#include "shell/windowframe.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <memory>
#include <utility>

/// What the windows share: the platform, the one guard for errors that escape
/// a handler, the program's directory and the end of the program. It knows no
/// window: start-up hands each window what it reads and wires the windows.
class Shell
{
public:
    /// \a programDir is where the program's own files are (font, help, and
    /// the settings while the user may write there), ending with "/"; by
    /// default the directory of the executable.
    explicit Shell(Platform &platform, const QString &programDir = QString());
    ~Shell();
    Shell(const Shell &) = delete;
    Shell &operator=(const Shell &) = delete;

    Platform &platform() { return m_platform; }

    /// The application-wide error handler: the alert, then one plain
    /// "invalid entry" box. The error's own text is not shown.
    void appexception(const std::exception &error) noexcept;

    /// Runs one event handler; an error it raises ends it and is reported.
    template <class F> void guarded(F &&handler) noexcept
    {
        try {
            std::forward<F>(handler)();
        } catch (const std::exception &e) {
            appexception(e);
        } catch (...) {
            appexception(std::runtime_error("unknown error"));
        }
    }

    /// A slot for connect(): calls \a handler of \a window under the guard.
    template <class W> auto slot(W *window, void (W::*handler)())
    {
        return [this, window, handler] { guarded([&] { (window->*handler)(); }); };
    }

    /// The alert, then a box: the way handlers that check their input report.
    Platform::Answer alertBox(Platform::Box kind, const QString &text, const QString &caption = {});

    /// Activation of \a window whose handler failed: the echo of the error
    /// box (the window active again once the box is closed) is no real
    /// activation, so it is skipped until the user has been elsewhere.
    void suppressActivationEcho(QWidget *window);
    bool isActivationSuppressed(QWidget *window) const;

    /// Ends the program: the event loop stops.
    void terminate();

    QString helpFile() const;
    const QString &programDirectory() const { return m_programDir; }
    /// The settings file: in the program folder, or in the user's
    /// configuration folder when the program folder is not the user's to write.
    const QString &settingsFile() const { return m_locations.settingsFile; }
    /// Where the string-set dialogs start, ending with "/": the program
    /// folder, or the user's documents when the settings are the user's.
    const QString &setFileDirectory() const { return m_locations.setFileDirectory; }

private:
    class ActivationWatcher;
    void activated(QWidget *window);
    void watchActivations(bool on);

    Platform &m_platform;
    QString m_programDir;
    FileLocations m_locations;
    QList<QPointer<QWidget>> m_suppressed;
    std::unique_ptr<QObject> m_watcher;
    bool m_watching = false;
};

/// The program's title, shown in window captions and message boxes.
inline QString appTitle()
{
    return QStringLiteral("Mirravo32");
}
