// Where the settings file is kept and where the string-set dialogs start.
#include "filelocations.h"

#include "savefile.h"
#include "settingslist.h"
#include "physics/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString withSeparator(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace

bool canCreateFilesIn(const QString &dir)
{
    const QFileInfo info(dir);
    if (!info.isDir() || !info.isWritable())
        return false;
    // The permission bits do not tell everything (a network share that maps
    // the superuser to nobody, /proc): try.
    QTemporaryFile probe(withSeparator(dir) + QStringLiteral(".probe-XXXXXX"));
    return probe.open();
}

FileLocations resolveFileLocations(const QString &programDir, bool programDirWritable,
                                   const QString &configDir, const QString &documentsDir)
{
    // Without a folder of the user's there is nowhere else to go.
    if (programDirWritable || configDir.isEmpty())
        return {programDir + settingsFileName(), programDir};

    const QString config = withSeparator(configDir);
    const QString settings = config + settingsFileName();
    const QString seed = programDir + settingsFileName();
    QDir().mkpath(config);
    QFile seedFile(seed);
    if (!QFileInfo::exists(settings) && QFileInfo(seed).isFile() &&
        seedFile.open(QIODevice::ReadOnly)) {
        // A new file of the user's, whatever the permissions of the seed.
        try {
            saveFileAtomically(settings, seedFile.readAll());
        } catch (const FileError &) {
            // The start-up writes the defaults there, or reports why it cannot.
        }
    }
    return {settings, withSeparator(documentsDir)};
}

FileLocations resolveFileLocations(const QString &programDir)
{
    if (canCreateFilesIn(programDir))
        return resolveFileLocations(programDir, true, QString(), QString());
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QFileInfo(documents).isDir())
        documents = QDir::homePath();
    return resolveFileLocations(programDir, false,
                                QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
                                documents);
}
