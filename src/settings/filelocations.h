#pragma once

#include <QString>

/// Where the program keeps its settings file and where the string-set
/// dialogs start.
struct FileLocations
{
    QString settingsFile;     ///< full path of the settings file
    QString setFileDirectory; ///< folder of the string sets, ending with "/"
};

/// True when the user may create files in the folder \a dir: it exists, its
/// permissions allow writing and a file can in fact be created there (a
/// read-only mount, or a folder such as /proc, refuses even the superuser).
bool canCreateFilesIn(const QString &dir);

/// The locations for a program in \a programDir (ending with "/"). A program
/// folder the user may write to holds both. Otherwise (the program installed
/// for every user) the settings file lives in \a configDir, which is created
/// and, while it has no settings file, seeded with a copy of the program
/// folder's; the sets live in \a documentsDir. With no \a configDir both stay
/// in the program folder. Never throws: a folder that cannot be made or a
/// copy that fails shows when the settings file is first read or written.
FileLocations resolveFileLocations(const QString &programDir, bool programDirWritable,
                                   const QString &configDir, const QString &documentsDir);

/// The same for the running program: the user's folders are the application's
/// configuration folder and the documents folder (the home folder when there
/// is none). Needs the application's organisation and name set.
FileLocations resolveFileLocations(const QString &programDir);
