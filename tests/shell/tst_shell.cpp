// Start-up, the error guard, the note face, the hints, help and about, the
// windows' borders and faces.
#include "guifixture.h"

#include "list/list.h"
#include "physics/errors.h"
#include "physics/pitch.h"
#include "report/textview.h"
#include "settings/settingslist.h"
#include "shell/about.h"
#include "shell/dropdownlist.h"
#include "single/dens.h"
#include "single/form1.h"
#include "single/udset.h"
#include "shell/windowframe.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

using Box = Platform::Box;

class TestShell : public QObject
{
    Q_OBJECT

private:
    GuiFixture f;
    TForm1 *form() { return f.program().form1.get(); }
    QAction *action(const char *name) { return form()->findChild<QAction *>(QLatin1String(name)); }

private slots:
    void cleanup() { f.stop(); }

    void errorGuardReportsOnceAndGoesOn();
    void unwritableSettingsFileSkipsTheRestOfCreation();
    void emptySettingsFileReportsEachReader();
    void fontFileWithTwoFontsKeepsTheWindowFont();
    void destructionWithdrawsTheFont();
    void hintsToggle_data();
    void hintsToggle();
    void hintsToggleSavesRunChanges();
    void helpAndAbout();
    void everyNoteListHoldsTheScale();
    void fixedBorders();
    void hiddenWindowsAreMadeWhenFirstShown();
    void designFaceIsTheApplicationsOnlyWhileBuilding();
};

void TestShell::errorGuardReportsOnceAndGoesOn()
{
    f.start();
    f.platform().speakerCalls.clear();
    f.shell().guarded([] { throw DivisionByZeroError("x"); });
    QCOMPARE(f.platform().takeBoxes(),
             (QList<FakePlatform::BoxRecord>{{Box::Plain, QString(), "invalid entry"}}));
    QCOMPARE(f.platform().speakerCalls,
             (QStringList{"start 570", "stop", "start 603", "stop", "start 642", "stop"}));
    // Errors of any type end at the guard.
    f.shell().guarded([] { throw 42; });
    QCOMPARE(f.platform().takeBoxTexts(), QStringList{"invalid entry"});
    // The program goes on: the next input recalculates.
    QTest::keyClick(f.find<DropDownList>(form(), QStringLiteral("pitch")), Qt::Key_Up);
    QCOMPARE(f.find<QLabel>(form(), QStringLiteral("Label21"))->text(),
             QStringLiteral("Frequency(Hz)= 415.30"));
}

void TestShell::unwritableSettingsFileSkipsTheRestOfCreation()
{
    // A folder in the way of the settings file: the defaults stay in memory,
    // the error is reported once and the rest of the creation step is skipped.
    f.beforeStart = [this](FakePlatform &) {
        QDir().mkdir(f.path(QStringLiteral("pelloq32.ini")));
    };
    f.start();
    QCOMPARE(f.platform().takeBoxTexts(), QStringList{"invalid entry"});
    QCOMPARE(form()->settings().lines(), SettingsList::defaultLines());
    QCOMPARE(f.find<QLabel>(form(), QStringLiteral("Label13"))->text(),
             QStringLiteral("User def1"));
    // The window still computes with what it shows.
    QCOMPARE(f.find<QLineEdit>(form(), QStringLiteral("gutDiam"))->text(), QStringLiteral(" 0.39"));
}

void TestShell::emptySettingsFileReportsEachReader()
{
    // The main window's labels, the list window's material names, the stored
    // hints and the first activation each fail once.
    f.start(QByteArray());
    QCOMPARE(f.platform().takeBoxTexts(),
             (QStringList{"invalid entry", "invalid entry", "invalid entry", "invalid entry"}));
    QCOMPARE(form()->settings().count(), 0);
}

void TestShell::fontFileWithTwoFontsKeepsTheWindowFont()
{
    f.beforeStart = [](FakePlatform &p) { p.fontsAdded = 2; };
    f.start();
    QVERIFY(!form()->hasNoteFont());
    QVERIFY(f.find<DropDownList>(form(), QStringLiteral("pitch"))->font().family() !=
            QStringLiteral("vardune"));
}

void TestShell::destructionWithdrawsTheFont()
{
    f.beforeStart = [](FakePlatform &p) { p.fontsAdded = 0; };
    f.start();
    FakePlatform *platform = &f.platform();
    f.program().form1.reset();
    QCOMPARE(platform->fontCalls, (QStringList{"add vardune.ttf", "remove vardune.ttf"}));
}

void TestShell::hintsToggle_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("checkedAtStart");
    QTest::addColumn<QByteArray>("afterToggle");

    const QByteArray head("1.36\r\n1.12\r\n1.81\r\n1.3\r\n1.36\r\n1."
                          "36\r\nGut\r\nNylon\r\nPVF\r\nNylgut\r\nA\r\nB\r\n");
    QTest::newRow("on") << head + "1\r\n" << true << head + "0\r\n";
    QTest::newRow("off") << head + "0\r\n" << false << head + "1\r\n";
    QTest::newRow("1 with a blank is off") << head + "1 \r\n" << false << head + "1\r\n";
}

void TestShell::hintsToggle()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, checkedAtStart);
    QFETCH(QByteArray, afterToggle);
    f.start(stored);
    QCOMPARE(action("Popuphints1")->isChecked(), checkedAtStart);
    QCOMPARE(f.readFile(QStringLiteral("pelloq32.ini")), stored); // applying it saves nothing
    QWidget *strLen = f.find<QWidget>(form(), QStringLiteral("StrLen"));
    QCOMPARE(strLen->toolTip().isEmpty(), !checkedAtStart);

    GuiFixture::activate(form());
    QTest::keyClick(form(), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(action("Popuphints1")->isChecked(), !checkedAtStart);
    QCOMPARE(strLen->toolTip().isEmpty(), checkedAtStart);
    QCOMPARE(f.find<QWidget>(form(), QStringLiteral("GroupBox7"))->toolTip().isEmpty(),
             checkedAtStart);
    QCOMPARE(f.readFile(QStringLiteral("pelloq32.ini")), afterToggle);
}

void TestShell::hintsToggleSavesRunChanges()
{
    f.start();
    form()->settings().setLine(1, QStringLiteral("1.2"));
    action("Popuphints1")->trigger();
    QVERIFY(f.readFile(QStringLiteral("pelloq32.ini")).startsWith("1.36\r\n1.2\r\n"));
    QVERIFY(f.readFile(QStringLiteral("pelloq32.ini")).endsWith("User Def 2\r\n0\r\n"));
}

void TestShell::helpAndAbout()
{
    f.start();
    GuiFixture::activate(form());
    QTest::keyClick(form(), Qt::Key_F1);
    QCOMPARE(f.platform().helpRequests, QStringList{f.dir() + "Vardune.hlp#introduction"});

    QSize aboutSize;
    bool closedByClick = false;
    f.platform().modalScripts.push_back([&](QDialog &dialog) {
        aboutSize = dialog.size();
        auto *image = dialog.findChild<QLabel *>(QStringLiteral("Image1"));
        QTest::mouseClick(image, Qt::LeftButton);
        closedByClick = !dialog.isVisible();
    });
    action("About1")->trigger();
    QCOMPARE(aboutSize, QSize(515, 360));
    QVERIFY(closedByClick);
}

void TestShell::everyNoteListHoldsTheScale()
{
    f.start();
    GuiFixture::activate(f.program().list.get()); // its controls are built when first shown
    // An index means the same note in both windows, in files and in reports.
    QList<QComboBox *> lists{f.find<QComboBox>(form(), QStringLiteral("pitch"))};
    for (int n = 1; n <= 14; ++n)
        lists << f.find<QComboBox>(f.program().list.get(), QStringLiteral("pitch%1").arg(n));
    for (const QComboBox *notes : lists) {
        QStringList items;
        for (int i = 0; i < notes->count(); ++i)
            items << notes->itemText(i);
        QVERIFY2(items == NoteNames(), qPrintable(notes->objectName()));
    }
}

// What the window manager is asked for: the two main windows may be
// minimised, never maximised or resized; the client areas offscreen, where
// no frame exists, take the outer sizes of the designs.
void TestShell::fixedBorders()
{
    f.start();
    QWidget *list = f.program().list.get();
    for (QWidget *w : {static_cast<QWidget *>(form()), list}) {
        const Qt::WindowFlags flags = w->windowFlags();
        QVERIFY2(flags.testFlag(Qt::WindowMinimizeButtonHint), qPrintable(w->objectName()));
        QVERIFY2(!flags.testFlag(Qt::WindowMaximizeButtonHint), qPrintable(w->objectName()));
        QCOMPARE(w->minimumSize(), w->maximumSize());
    }
    QCOMPARE(list->size(), QSize(804, 493));
    QCOMPARE(f.program().dens->size(), QSize(312, 251));
    QCOMPARE(f.program().udset->size(), QSize(329, 161));
    QCOMPARE(f.program().about->size(), QSize(515, 360));
}

// Start-up makes no window it does not show: the dialogs and the preview are
// made, with their creation step, the first time they are asked for.
void TestShell::hiddenWindowsAreMadeWhenFirstShown()
{
    f.start();
    QVERIFY(!f.program().dens.isMade());
    QVERIFY(!f.program().udset.isMade());
    QVERIFY(!f.program().about.isMade());
    QVERIFY(!f.program().textView.isMade());

    GuiFixture::activate(f.program().list.get());
    QTest::keyClick(f.program().list.get(), Qt::Key_F3);
    QVERIFY(f.program().textView.isMade());
    QVERIFY(f.program().textView->isVisible());
    QCOMPARE(f.program().textView->previewImage().size(), QSize(405, 554));
    QCOMPARE(f.platform().takeBoxTexts(), QStringList());
}

// Start-up makes the main window while the application's face is the design
// face; afterwards the platform's face is back for everything made later
// (message boxes, file dialogs, hints), and the designed windows keep theirs.
void TestShell::designFaceIsTheApplicationsOnlyWhileBuilding()
{
    const QFont platformFace = QApplication::font();
    QVERIFY(platformFace.pointSize() != 8);
    // A face the platform's theme gives to one kind of widget is kept.
    QFont menuFace = platformFace;
    menuFace.setPointSize(13);
    QApplication::setFont(menuFace, "QMenu");
    QWidget before;
    QWidget designed;
    QLineEdit *field = nullptr;
    {
        const DesignFaceWhileBuilding face;
        QCOMPARE(QApplication::font().pointSize(), 8);
        useDesignFace(designed);
        field = new QLineEdit(&designed);
    }
    QCOMPARE(QApplication::font(), platformFace);
    QCOMPARE(before.font(), platformFace);
    QCOMPARE(QWidget().font(), platformFace);
    QCOMPARE(designed.font().pointSize(), 8);
    QCOMPARE(field->font().pointSize(), 8);
    QCOMPARE(QApplication::font("QMenu"), menuFace);
    QApplication::setFont(platformFace, "QMenu");

    f.start();
    QCOMPARE(QApplication::font(), platformFace);
    QCOMPARE(form()->font().pointSize(), 8);
    QCOMPARE(f.find<QLineEdit>(form(), QStringLiteral("gutDiam"))->font().pointSize(), 8);
}

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
