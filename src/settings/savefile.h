#pragma once

#include <QByteArray>
#include <QString>

/// Replaces the file at \a path by \a bytes: written beside it, then renamed
/// over it, so a failed write (no room, no permission, no folder) leaves the
/// previous file exactly as it was. Only where the folder refuses the
/// temporary file and the file itself is writable is it written in place.
/// Throws FileError.
void saveFileAtomically(const QString &path, const QByteArray &bytes);
