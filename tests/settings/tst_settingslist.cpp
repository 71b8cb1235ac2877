// The settings lines and their file.
#include "physics/errors.h"
#include "support/diskfull.h"
#include "support/ordinaryuser.h"
#include "support/testfiles.h"
#include "settings/cp1252.h"
#include "settings/settingslist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSettingsList : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void defaultFileIs99Bytes();
    void lineAccessOutsideTheList();
    void materials_data();
    void materials();
    void codePageRoundTrip();
    void loadAndSave();
    void loadFailures();
    void failedSaveKeepsThePreviousFile();
    void lineBreaksAreRefused_data();
    void lineBreaksAreRefused();
    void readOnlyFolder_data();
    void readOnlyFolder();
};

void TestSettingsList::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lone LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("last line without ending") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("mixed endings") << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("LF CR is two endings") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
    QTest::newRow("single ending") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("NUL ends the text")
        << QByteArray("a\r\nb\0c\r\nd\r\n", 11) << QStringList{"a", "b"};
    QTest::newRow("Windows-1252") << QByteArray("\x80 \xe9\x9c\r\n")
                                  << QStringList{QString::fromUtf8("€ éœ")};
    QTest::newRow("blanks kept") << QByteArray(" 1.36 \r\n") << QStringList{" 1.36 "};
}

void TestSettingsList::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(SettingsList::parse(bytes), lines);
}

void TestSettingsList::defaultFileIs99Bytes()
{
    const QByteArray bytes = SettingsList::serialize(SettingsList::defaultLines());
    QCOMPARE(bytes.size(), 99);
    QCOMPARE(bytes, QByteArray("1.36\r\n1.12\r\n1.81\r\n1.3\r\n1.36\r\n1.36\r\nGut / gut equiv\r\n"
                               "Nylon\r\nPVF\r\nNylgut\r\nUser Def 1\r\nUser Def 2\r\n1\r\n"));
}

void TestSettingsList::lineAccessOutsideTheList()
{
    SettingsList list;
    for (int i = 0; i < 12; ++i)
        list.append(QString::number(i));
    QCOMPARE(list.line(11), QStringLiteral("11"));
    QVERIFY_THROWS_EXCEPTION(ListIndexError, list.line(12));
    QVERIFY_THROWS_EXCEPTION(ListIndexError, list.line(-1));
    QVERIFY_THROWS_EXCEPTION(ListIndexError, list.setLine(12, QStringLiteral("1")));
    QCOMPARE(list.count(), 12);
}

void TestSettingsList::materials_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("densities"); // "-" where there is none
    QTest::newRow("built-in") << SettingsList::defaultLines()
                              << QStringList{"Gut / gut equiv", "Nylon",      "PVF",
                                             "Nylgut",          "User Def 1", "User Def 2"}
                              << "1.36 1.12 1.81 1.3 1.36 1.36";
    QStringList odd = SettingsList::defaultLines();
    odd[1] = QStringLiteral("heavy");
    odd[8] = QString();
    QTest::newRow("a density that is no number, an empty name")
        << odd << QStringList{"Gut / gut equiv", "Nylon", "", "Nylgut", "User Def 1", "User Def 2"}
        << "1.36 - 1.81 1.3 1.36 1.36";
    QTest::newRow("a short file") << SettingsList::defaultLines().mid(0, 8)
                                  << QStringList{"Gut / gut equiv", "Nylon", "", "", "", ""}
                                  << "1.36 1.12 1.81 1.3 1.36 1.36";
    QTest::newRow("no lines") << QStringList() << QStringList{"", "", "", "", "", ""}
                              << "- - - - - -";
}

// The whole table never throws; one material's line does, as line() does.
void TestSettingsList::materials()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, names);
    QFETCH(QString, densities);
    SettingsList list;
    for (const QString &line : lines)
        list.append(line);
    QCOMPARE(list.materialNames(), names);
    QStringList shown;
    for (const std::optional<long double> &density : list.materialDensities())
        shown << (density ? QString::number(double(*density)) : QStringLiteral("-"));
    QCOMPARE(shown.join(QLatin1Char(' ')), densities);
    for (int m = 0; m < SettingsList::kMaterialCount; ++m) {
        if (SettingsList::nameLine(m) < lines.size())
            QCOMPARE(list.materialName(m), names.at(m));
        else
            QVERIFY_THROWS_EXCEPTION(ListIndexError, list.materialName(m));
        if (SettingsList::densityLine(m) >= lines.size())
            QVERIFY_THROWS_EXCEPTION(ListIndexError, list.materialDensity(m));
        else if (shown.at(m) == QLatin1String("-"))
            QVERIFY_THROWS_EXCEPTION(ConversionError, list.materialDensity(m));
        else
            QCOMPARE(QString::number(double(list.materialDensity(m))), shown.at(m));
    }
}

void TestSettingsList::codePageRoundTrip()
{
    const QString name = QString::fromUtf8("Boyau ‘français’ – Ünterspannung ½ €");
    QCOMPARE(fromCp1252(toCp1252(name)), name);
    // Characters outside the code page become "?".
    QCOMPARE(toCp1252(QString::fromUtf8("Darm ♯ 弦 𝄞")), QByteArray("Darm ? ? ?"));
}

void TestSettingsList::loadAndSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(settingsFileName());
    QVERIFY(!settingsFileExists(path));

    // Twenty lines with LF endings: all kept, written back with CR LF.
    QByteArray twenty;
    for (int i = 0; i < 20; ++i)
        twenty += "line " + QByteArray::number(i) + "\n";
    writeAll(path, twenty);
    QVERIFY(settingsFileExists(path));
    SettingsList list;
    list.load(path);
    QCOMPARE(list.count(), 20);
    QCOMPARE(list.line(19), QStringLiteral("line 19"));
    list.save(path);
    QCOMPARE(readAll(path), QByteArray(twenty).replace("\n", "\r\n"));

    // Non-ASCII names survive a round trip through the file.
    list.setLine(10, QString::fromUtf8("Soie filée à la main"));
    list.save(path);
    SettingsList again;
    again.load(path);
    QCOMPARE(again.lines(), list.lines());

    // An empty file gives an empty list.
    writeAll(path, QByteArray());
    again.load(path);
    QCOMPARE(again.count(), 0);
}

void TestSettingsList::loadFailures()
{
    QTemporaryDir dir;
    SettingsList list;
    list.append(QStringLiteral("kept"));
    QVERIFY_THROWS_EXCEPTION(FileError, list.load(dir.filePath(QStringLiteral("missing.ini"))));
    // A directory that bears the file's name is no settings file.
    const QString asDir = dir.filePath(settingsFileName());
    QVERIFY(QDir().mkdir(asDir));
    QVERIFY(!settingsFileExists(asDir));
    QVERIFY_THROWS_EXCEPTION(FileError, list.load(asDir));
    QCOMPARE(list.lines(), QStringList{"kept"});
}

void TestSettingsList::failedSaveKeepsThePreviousFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(settingsFileName());
    const QByteArray previous("0.5\r\nold\r\n");
    writeAll(path, previous);

    const SettingsList list = SettingsList::defaults();

    {
        DiskFullAfter full(40); // the full file is 99 bytes: the write fails half-way
        QVERIFY_THROWS_EXCEPTION(FileError, list.save(path));
    }
    QCOMPARE(readAll(path), previous);

    // A folder that does not exist.
    QVERIFY_THROWS_EXCEPTION(FileError,
                             list.save(dir.filePath(QStringLiteral("no/such/dir/x.ini"))));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{settingsFileName()});
}

void TestSettingsList::lineBreaksAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("asOneLine");
    QTest::newRow("CR LF") << "Wound\r\nsilk"
                           << "Wound  silk";
    QTest::newRow("lone LF") << "Wound\nsilk"
                             << "Wound silk";
    QTest::newRow("lone CR at the end") << "Wound\r"
                                        << "Wound ";
    QTest::newRow("NUL") << QString(QStringLiteral("Wound") + QChar(u'\0') + QStringLiteral("silk"))
                         << "Wound silk";
}

// A line holding a line break would give the file a fourteenth line and shift
// every line after it; the writer refuses it and leaves the file alone.
void TestSettingsList::lineBreaksAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, asOneLine);
    QCOMPARE(asSingleLine(name), asOneLine);

    QTemporaryDir dir;
    const QString path = dir.filePath(settingsFileName());
    SettingsList list = SettingsList::defaults();
    list.save(path);
    const QByteArray before = readAll(path);
    list.setLine(10, name);
    QVERIFY_THROWS_EXCEPTION(InvalidOperationError, list.save(path));
    QCOMPARE(readAll(path), before);

    list.setLine(10, asSingleLine(name));
    list.save(path);
    QCOMPARE(SettingsList::parse(readAll(path)).size(), 13);
    QCOMPARE(SettingsList::parse(readAll(path)).at(10), asOneLine);
}

void TestSettingsList::readOnlyFolder_data()
{
    QTest::addColumn<bool>("fileWritable");
    QTest::newRow("writable file") << true;
    QTest::newRow("read-only file") << false;
}

// A folder that refuses the temporary file beside the settings: a writable
// file is written in place, whole; a read-only one fails and stays as it was.
void TestSettingsList::readOnlyFolder()
{
    QFETCH(bool, fileWritable);
    QTemporaryDir dir;
    const QString path = dir.filePath(settingsFileName());
    const QByteArray previous("0.5\r\nold\r\n");
    writeAll(path, previous);
    QFile::setPermissions(path,
                          fileWritable ? QFile::Permissions(0x6666) : QFile::Permissions(0x4444));
    QFile::setPermissions(dir.path(), QFile::Permissions(0x5555));

    const SettingsList list = SettingsList::defaults();
    {
        AsOrdinaryUser user;
        QVERIFY(AsOrdinaryUser::isOrdinary());
        if (fileWritable)
            list.save(path);
        else
            QVERIFY_THROWS_EXCEPTION(FileError, list.save(path));
    }
    QFile::setPermissions(dir.path(), QFile::Permissions(0x7755));
    QCOMPARE(readAll(path), fileWritable ? SettingsList::serialize(list.lines()) : previous);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{settingsFileName()});
}

QTEST_APPLESS_MAIN(TestSettingsList)
#include "tst_settingslist.moc"
