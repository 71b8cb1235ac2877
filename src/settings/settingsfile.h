#pragma once

#include "settings/settingslist.h"

#include <QString>

/// The settings list together with the file it is kept in: one for the whole
/// program, made at start-up and handed to every window that reads or
/// writes the settings.
class SettingsFile
{
public:
    /// \a path is the settings file's full path.
    explicit SettingsFile(QString path) : m_path(std::move(path)) {}

    SettingsList &list() { return m_list; }
    const SettingsList &list() const { return m_list; }
    const QString &path() const { return m_path; }

    /// True when the settings file exists (a file, not a directory).
    bool exists() const;
    /// Replaces the list by the file's lines. Throws FileError; the list
    /// then stays as it was.
    void load();
    /// Writes the whole list to the file, atomically. Throws FileError.
    void save() const;
    /// Replaces the list by the thirteen built-in lines.
    void setDefaults();

private:
    QString m_path;
    SettingsList m_list;
};
