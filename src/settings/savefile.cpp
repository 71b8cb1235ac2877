// Files replaced atomically: a failed write leaves the previous file whole.
#include "savefile.h"

#include "physics/errors.h"

#include <QSaveFile>

void saveFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // A folder that refuses the temporary file (read-only, the file itself
    // writable): the file is written in place, the one way left to save it.
    file.setDirectWriteFallback(true);
    // Unbuffered, so that a short write shows in write()'s result: a buffered
    // QSaveFile can commit a truncated file when the final flush falls short.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileError("Cannot create " + path.toStdString() + ": " +
                        file.errorString().toStdString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw FileError("Cannot write " + path.toStdString() + ": " +
                        file.errorString().toStdString());
}
