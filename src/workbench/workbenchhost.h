#pragma once

#include "physics/courses.h"
#include "physics/stringob.h"
#include "shell/platform.h"

#include <QString>
#include <QtPlugin>

#include <array>
#include <functional>

class QWidget;
class SettingsList;

/// What the string analysis reads of the running program, handed to it by
/// start-up. The analysis lives in a module loaded when first asked for, so
/// everything it calls of the program goes through these virtual functions.
class WorkbenchHost
{
public:
    static constexpr int kCourses = kCourseCount;

    virtual ~WorkbenchHost() = default;

    /// The instrument's course records, as the list window computed them last.
    virtual std::array<stringOb, kCourses> courses() const = 0;
    /// The settings lines: densities and material names.
    virtual const SettingsList &settings() const = 0;
    virtual QString description() const = 0;
    /// The list's pitch standard (Hz), 0 when none is selected.
    virtual int pitchStandard() const = 0;
    virtual int stringLength() const = 0;
    virtual int diapasonLength() const = 0;
    /// True when the note face "vardune" was registered.
    virtual bool hasNoteFont() const = 0;
    /// The help file (an HTML document beside the program).
    virtual QString helpFile() const = 0;
    /// The folder the export dialogs start in.
    virtual QString documentsFolder() const = 0;
    virtual Platform &platform() = 0;
    /// Runs an event handler under the program's one guard for errors.
    virtual void guarded(const std::function<void()> &handler) = 0;
    /// \a listener runs after every change of the instrument (any input of
    /// the list window, a set opened, Clear All), in the same event.
    virtual void onInstrumentChanged(std::function<void()> listener) = 0;
    /// \a listener runs after a set file was saved (true) or opened (false)
    /// at a path, once the list holds it.
    virtual void onSetFile(std::function<void(const QString &path, bool saved)> listener) = 0;
    /// The set file last opened or saved, empty before any.
    virtual QString currentSetPath() const = 0;
};

/// The module's one entry: it makes the analysis window for \a host.
class WorkbenchFactory
{
public:
    virtual ~WorkbenchFactory() = default;
    /// A new analysis window, hidden; the caller owns it.
    virtual QWidget *createWorkbench(WorkbenchHost &host) = 0;
};

#define WorkbenchFactory_iid "org.mirravo32.WorkbenchFactory/1"
Q_DECLARE_INTERFACE(WorkbenchFactory, WorkbenchFactory_iid)
