#pragma once

#include <QPluginLoader>
#include <QString>

class WorkbenchFactory;

/// The string analysis module beside the program: loaded the first time it
/// is asked for, so that its charts library stays off the start-up, then
/// kept for the rest of the run.
class WorkbenchModule
{
public:
    /// \a programDir ends with "/".
    explicit WorkbenchModule(const QString &programDir);

    /// The module's entry. Throws AppError when it cannot be loaded.
    WorkbenchFactory &factory();

    /// The module's file: "libmirravo32_workbench.so" beside the program.
    static QString file(const QString &programDir);

private:
    QPluginLoader m_loader;
};
