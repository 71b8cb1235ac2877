// Where the settings file is kept and where the set dialogs start.
#include "support/ordinaryuser.h"
#include "support/testfiles.h"
#include "settings/filelocations.h"
#include "settings/settingslist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <unistd.h>

class TestFileLocations : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data();
    void resolve();
    void canCreateFilesIn_data();
    void canCreateFilesIn();
    void runningProgramUsesTheUsersFolders();
};

void TestFileLocations::resolve_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QByteArray>("seed");      // the program folder's file; null: none
    QTest::addColumn<QByteArray>("usersFile"); // already in the user's folder; null: none
    QTest::addColumn<bool>("hasConfigDir");
    QTest::addColumn<bool>("inUsersFolders");
    QTest::addColumn<QByteArray>("expected"); // the user's file afterwards; null: none

    const QByteArray seed("0.5\r\nseeded\r\n");
    const QByteArray own("1.1\r\nown\r\n");
    QTest::newRow("writable program folder")
        << true << seed << QByteArray() << true << false << QByteArray();
    QTest::newRow("writable, the user's file left alone")
        << true << seed << own << true << false << own;
    QTest::newRow("read-only without a seed")
        << false << QByteArray() << QByteArray() << true << true << QByteArray();
    QTest::newRow("read-only with a seed") << false << seed << QByteArray() << true << true << seed;
    QTest::newRow("read-only, the user's file wins over the seed")
        << false << seed << own << true << true << own;
    // Nowhere else to go: the start-up then reports that it cannot write.
    QTest::newRow("read-only, no folder of the user's")
        << false << seed << QByteArray() << false << false << QByteArray();
}

void TestFileLocations::resolve()
{
    QFETCH(bool, writable);
    QFETCH(QByteArray, seed);
    QFETCH(QByteArray, usersFile);
    QFETCH(bool, hasConfigDir);
    QFETCH(bool, inUsersFolders);
    QFETCH(QByteArray, expected);

    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program")) + QLatin1Char('/');
    const QString config = root.filePath(QStringLiteral("home/.config/Org/App"));
    const QString documents = root.filePath(QStringLiteral("home/Documents"));
    QVERIFY(QDir().mkpath(program));
    if (!seed.isNull()) {
        writeAll(program + settingsFileName(), seed);
        QVERIFY(QFile::setPermissions(program + settingsFileName(), QFile::ReadOwner));
    }
    if (!usersFile.isNull()) {
        QVERIFY(QDir().mkpath(config));
        writeAll(config + QStringLiteral("/pelloq32.ini"), usersFile);
    }
    // Installed for every user, the program's folder is read-only.
    if (!writable)
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));

    const FileLocations where =
        resolveFileLocations(program, writable, hasConfigDir ? config : QString(), documents);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    if (inUsersFolders) {
        QCOMPARE(where.settingsFile, config + QStringLiteral("/pelloq32.ini"));
        QCOMPARE(where.setFileDirectory, documents + QLatin1Char('/'));
        QVERIFY(QFileInfo(config).isDir());
    } else {
        QCOMPARE(where.settingsFile, program + QStringLiteral("pelloq32.ini"));
        QCOMPARE(where.setFileDirectory, program);
    }
    // Nothing was written beside the program.
    QCOMPARE(readAll(program + settingsFileName()), seed);
    const QString usersPath = config + QStringLiteral("/pelloq32.ini");
    QCOMPARE(QFileInfo::exists(usersPath), !expected.isNull());
    if (!expected.isNull()) {
        QCOMPARE(readAll(usersPath), expected);
        // The copy is the user's to change, whatever the seed's permissions.
        QVERIFY(QFile::permissions(usersPath) & QFile::WriteOwner);
    }
}

void TestFileLocations::canCreateFilesIn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("expected");
    QTest::newRow("a temporary folder") << "folder" << true;
    QTest::newRow("a folder without write permission") << "read-only" << false;
    QTest::newRow("a missing folder") << "missing" << false;
    QTest::newRow("a file") << "file" << false;
    // Even the superuser cannot create files there.
    QTest::newRow("/proc") << "/proc/" << false;
}

void TestFileLocations::canCreateFilesIn()
{
    QFETCH(QString, kind);
    QFETCH(bool, expected);
    QTemporaryDir root;
    QString dir = root.path() + QLatin1Char('/');
    std::optional<AsOrdinaryUser> user;
    if (kind == QStringLiteral("read-only")) {
        // Read and enter for everyone, write for nobody: the superuser's
        // rights would pass over it, so the check runs as an ordinary user.
        QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser |
                                               QFile::ExeUser | QFile::ReadOther |
                                               QFile::ExeOther));
        user.emplace();
        QVERIFY(AsOrdinaryUser::isOrdinary());
    } else if (kind == QStringLiteral("missing")) {
        dir += QStringLiteral("no/such/");
    } else if (kind == QStringLiteral("file")) {
        writeAll(root.filePath(QStringLiteral("plain")), "x");
        dir = root.filePath(QStringLiteral("plain"));
    } else if (kind.startsWith(QLatin1Char('/'))) {
        dir = kind;
    }
    QCOMPARE(::canCreateFilesIn(dir), expected);
    user.reset();
    QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The probe leaves nothing behind.
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             kind == QStringLiteral("file") ? QStringList{"plain"} : QStringList());
}

void TestFileLocations::runningProgramUsesTheUsersFolders()
{
    // The folders as Qt finds them for a user with their own home.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    QCoreApplication::setOrganizationName(QStringLiteral("Vardune"));
    QCoreApplication::setApplicationName(QStringLiteral("Mirravo32"));
    const QString config = home.filePath(QStringLiteral(".config/Vardune/Mirravo32/"));

    FileLocations where = resolveFileLocations(QStringLiteral("/proc/"));
    QCOMPARE(where.settingsFile, config + QStringLiteral("pelloq32.ini"));
    QVERIFY(QFileInfo(config).isDir());
    // Without a documents folder the sets start at home.
    QCOMPARE(where.setFileDirectory, home.path() + QLatin1Char('/'));
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    where = resolveFileLocations(QStringLiteral("/proc/"));
    QCOMPARE(where.setFileDirectory, home.filePath(QStringLiteral("Documents/")));

    // A program folder the user may write to keeps everything beside the program.
    const QString program = home.path() + QLatin1Char('/');
    where = resolveFileLocations(program);
    QCOMPARE(where.settingsFile, program + QStringLiteral("pelloq32.ini"));
    QCOMPARE(where.setFileDirectory, program);
}

QTEST_GUILESS_MAIN(TestFileLocations)
#include "tst_filelocations.moc"
