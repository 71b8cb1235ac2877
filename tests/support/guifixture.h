#pragma once

#include "fakeplatform.h"
#include "app/program.h"
#include "shell/shell.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

/// One started program per test: a temporary program directory, the fake
/// platform, and the six windows created by the real start-up code. A test
/// that leaves a box or a dialog it did not expect fails in cleanup().
class GuiFixture
{
public:
    /// Starts the program; \a settingsFile, when given, is written first as
    /// the settings file.
    void start(const std::optional<QByteArray> &settingsFile = std::nullopt);
    /// Runs on the new platform before the program starts (for fonts, printers...).
    std::function<void(FakePlatform &)> beforeStart;
    /// Boxes shown while the windows are destroyed are not held against the
    /// test (a random run may leave a table that cannot be computed).
    bool ignoreBoxesAtExit = false;
    /// Ends the program and reports what the test did not take.
    void stop();

    QString dir() const { return m_dir->path() + QLatin1Char('/'); }
    QString path(const QString &name) const { return dir() + name; }
    QByteArray readFile(const QString &name) const;
    void writeFile(const QString &name, const QByteArray &bytes) const;

    FakePlatform &platform() { return *m_platform; }
    Shell &shell() { return *m_shell; }
    Program &program() { return *m_program; }

    /// The child of \a window with \a name; fails the test when it is missing.
    template <class T> T *find(QWidget *window, const QString &name)
    {
        T *w = window->findChild<T *>(name);
        if (!w)
            qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
        return w;
    }

    /// Makes \a window the active window (runs its activation handling).
    static void activate(QWidget *window);
    /// Types \a text into \a widget after selecting what it holds.
    static void retype(QWidget *widget, const QString &text);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<Shell> m_shell;
    std::unique_ptr<Program> m_program;
};
