// Faults injected into the files the program writes: a disk that fills up
// half-way, a folder that is not there, a file in the way of a folder. The
// previous file stays byte for byte, the error is reported once, and the
// program goes on working. Also files that are not plain files, and a folder
// that refuses new files while its files may be written.
#include "diskfull.h"
#include "ordinaryuser.h"
#include "guifixture.h"

#include "list/list.h"
#include "shell/dropdownlist.h"
#include "single/form1.h"

#include "setfile/setcodec.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>

#include <sys/stat.h>

class TestFaults : public QObject
{
    Q_OBJECT

private:
    GuiFixture f;
    TList *list() { return f.program().list.get(); }
    TForm1 *form() { return f.program().form1.get(); }

    void fillCourseOne()
    {
        GuiFixture::activate(list());
        auto *pitch = f.find<DropDownList>(list(), QStringLiteral("pitch1"));
        pitch->setFocus();
        QTest::keyClick(pitch, Qt::Key_Down);
        auto *material = f.find<DropDownList>(list(), QStringLiteral("fundMat1"));
        material->setFocus();
        QTest::keyClick(material, Qt::Key_Down);
    }
    void save(const QString &path)
    {
        f.platform().fileNames.push_back(path);
        list()->findChild<QAction *>(QStringLiteral("Save1"))->trigger();
    }

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void settingsOnAFullDisk();
    void setFileOnAFullDisk();
    void setFileWhereNoFolderIs_data();
    void setFileWhereNoFolderIs();
    void pipeIsNoSet();
    void readOnlyFolder_data();
    void readOnlyFolder();
};

void TestFaults::settingsOnAFullDisk()
{
    const QByteArray before = f.readFile(QStringLiteral("pelloq32.ini"));
    {
        DiskFullAfter full(40);
        form()->findChild<QAction *>(QStringLiteral("Popuphints1"))->trigger();
    }
    QCOMPARE(f.platform().takeBoxTexts(), QStringList{"invalid entry"});
    QCOMPARE(f.readFile(QStringLiteral("pelloq32.ini")), before);
    QCOMPARE(QDir(f.dir()).entryList(QDir::Files),
             QStringList{"pelloq32.ini"}); // nothing left beside
    // The program goes on: the next toggle saves.
    form()->findChild<QAction *>(QStringLiteral("Popuphints1"))->trigger();
    QVERIFY(f.readFile(QStringLiteral("pelloq32.ini")).endsWith("\r\n1\r\n"));
}

void TestFaults::setFileOnAFullDisk()
{
    fillCourseOne();
    const QString path = f.path(QStringLiteral("lute.set"));
    save(path);
    const QByteArray before = f.readFile(QStringLiteral("lute.set"));
    QCOMPARE(before.size(), 1624);

    auto *material = f.find<DropDownList>(list(), QStringLiteral("fundMat1"));
    material->setFocus();
    QTest::keyClick(material, Qt::Key_Down);               // nylon now
    f.platform().answers.push_back(Platform::Answer::Yes); // overwrite
    {
        DiskFullAfter full(1000);
        save(path);
    }
    QCOMPARE(f.platform().takeBoxTexts(),
             (QStringList{"Filename already in use. Overwrite?", "invalid entry"}));
    QCOMPARE(f.readFile(QStringLiteral("lute.set")), before);

    // With room again the same save goes through.
    f.platform().answers.push_back(Platform::Answer::Yes);
    save(path);
    f.platform().takeBoxTexts();
    QVERIFY(f.readFile(QStringLiteral("lute.set")) != before);
    QCOMPARE(f.readFile(QStringLiteral("lute.set")).size(), 1624);
}

void TestFaults::setFileWhereNoFolderIs_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("missing folder") << "no/such/folder/lute.set";
    QTest::newRow("a file in the way") << "pelloq32.ini/lute.set";
}

void TestFaults::setFileWhereNoFolderIs()
{
    QFETCH(QString, relative);
    fillCourseOne();
    save(f.path(relative));
    QCOMPARE(f.platform().takeBoxTexts(), QStringList{"invalid entry"});
    // The window goes on computing.
    auto *material = f.find<DropDownList>(list(), QStringLiteral("fundMat1"));
    material->setFocus();
    QTest::keyClick(material, Qt::Key_Down);
    QCOMPARE(f.find<QLineEdit>(list(), QStringLiteral("fdia1"))->text().trimmed().isEmpty(), false);
}

void TestFaults::pipeIsNoSet()
{
    fillCourseOne();
    const QString fdia1 = f.find<QLineEdit>(list(), QStringLiteral("fdia1"))->text();
    const QString pipe = f.path(QStringLiteral("pipe.set"));
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    f.platform().fileNames.push_back(pipe);
    list()->findChild<QAction *>(QStringLiteral("Open1"))->trigger(); // returns at once
    QCOMPARE(f.platform().takeBoxTexts(), QStringList{"Incompatible File"});
    QCOMPARE(f.find<QLineEdit>(list(), QStringLiteral("fdia1"))->text(), fdia1);
}

void TestFaults::readOnlyFolder_data()
{
    QTest::addColumn<bool>("settings"); // else a set file
    QTest::addColumn<bool>("fileWritable");
    QTest::newRow("settings by the hints toggle") << true << true;
    QTest::newRow("set answered Yes") << false << true;
    QTest::newRow("read-only set") << false << false;
}

// The program's folder refuses the temporary file of an atomic save: a file
// that may be written is written in place and whole; one that may not is left
// as it was, with one report.
void TestFaults::readOnlyFolder()
{
    QFETCH(bool, settings);
    QFETCH(bool, fileWritable);
    fillCourseOne();
    const QString name = settings ? QStringLiteral("pelloq32.ini") : QStringLiteral("lute.set");
    if (!settings) {
        save(f.path(name));
        auto *material = f.find<DropDownList>(list(), QStringLiteral("fundMat1"));
        material->setFocus();
        QTest::keyClick(material, Qt::Key_Down); // nylon now
        f.platform().answers.push_back(Platform::Answer::Yes);
    }
    const QByteArray before = f.readFile(name);
    QFile::setPermissions(f.path(name),
                          fileWritable ? QFile::Permissions(0x6666) : QFile::Permissions(0x4444));
    QFile::setPermissions(f.dir(), QFile::Permissions(0x5555));
    {
        AsOrdinaryUser user;
        QVERIFY(AsOrdinaryUser::isOrdinary());
        if (settings)
            form()->findChild<QAction *>(QStringLiteral("Popuphints1"))->trigger();
        else
            save(f.path(name));
    }
    QFile::setPermissions(f.dir(), QFile::Permissions(0x7700));
    QStringList expectedBoxes;
    if (!settings)
        expectedBoxes << "Filename already in use. Overwrite?";
    if (!fileWritable)
        expectedBoxes << "invalid entry";
    QCOMPARE(f.platform().takeBoxTexts(), expectedBoxes);
    QCOMPARE(QDir(f.dir()).entryList(QDir::Files).size(), settings ? 1 : 2); // nothing beside
    const QByteArray after = f.readFile(name);
    if (!fileWritable) {
        QCOMPARE(after, before);
    } else if (settings) {
        QCOMPARE(after, QByteArray(before).replace("\r\n1\r\n", "\r\n0\r\n")); // hints off
    } else {
        QCOMPARE(after.size(), 1624);
        QVERIFY(after != before);
        const setfile::SetRecord first = setfile::readSetRecord(after, 0);
        QCOMPARE(first.course.fundMat, 1);
    }
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
