// Faults injected into the files the program writes: a disk that fills up
// half-way, a folder that is not there, a file in the way of a folder. The
// previous file stays byte for byte, the error is reported once, and the
// program goes on working.
#include "diskfull.h"
#include "guifixture.h"

#include "list/list.h"
#include "shell/dropdownlist.h"
#include "single/form1.h"

#include <QAction>
#include <QLineEdit>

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

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
