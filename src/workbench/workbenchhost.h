#pragma once

#include "shell/platform.h"

#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <functional>

class QWidget;
namespace analysis {
class Study;
}

/// What the string analysis reads of the running program, handed to it by
/// start-up. The analysis window lives in a module loaded when first asked
/// for: it reaches the program through these virtual functions, and shows
/// the session start-up made (the module computes on it with the core it
/// links itself, built from the same sources).
class WorkbenchHost
{
public:
    virtual ~WorkbenchHost() = default;

    /// The analysis session of the instrument: the window shows it.
    virtual analysis::Study &study() = 0;
    /// True when the note face "vardune" was registered.
    virtual bool hasNoteFont() const = 0;
    /// The help file (an HTML document beside the program).
    virtual QString helpFile() const = 0;
    /// The folder the export dialogs start in.
    virtual QString documentsFolder() const = 0;
    /// The set file last opened or saved, empty before any.
    virtual QString currentSetPath() const = 0;
    virtual Platform &platform() = 0;
    /// Runs an event handler under the program's one guard for errors.
    virtual void guarded(const std::function<void()> &handler) = 0;
    /// New from Template: the template browser, and the instrument started
    /// from the template taken.
    virtual void startFromTemplate() = 0;
    /// The folders instrument templates are read from, the program's first;
    /// none by default.
    virtual QStringList templateFolders() const { return {}; }
};

/// The module's one entry: it makes the analysis window for \a host.
class WorkbenchFactory
{
public:
    virtual ~WorkbenchFactory() = default;
    /// A new analysis window, hidden; the caller owns it.
    virtual QWidget *createWorkbench(WorkbenchHost &host) = 0;
};

#define WorkbenchFactory_iid "org.mirravo32.WorkbenchFactory/4"
Q_DECLARE_INTERFACE(WorkbenchFactory, WorkbenchFactory_iid)
