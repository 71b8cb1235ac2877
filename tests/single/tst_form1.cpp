// The single-string window driven as a user drives it, offscreen.
#include "guifixture.h"

#include "physics/numtext.h"
#include "settings/settingslist.h"
#include "shell/dropdownlist.h"
#include "shell/spinedit.h"
#include "list/list.h"
#include "single/form1.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

using Box = Platform::Box;

class TestForm1 : public QObject
{
    Q_OBJECT

private:
    GuiFixture f;
    TForm1 *form() { return f.program().form1.get(); }
    QString text(const char *name)
    {
        return f.find<QLineEdit>(form(), QLatin1String(name))->text();
    }
    QString caption(const char *name)
    {
        return f.find<QLabel>(form(), QLatin1String(name))->text();
    }
    QStringList diameters()
    {
        QStringList out;
        for (const char *n : {"gutDiam", "NylDiam", "PvfDiam", "NGDiam", "UDDiam1", "UDDiam2"})
            out << text(n);
        return out;
    }
    DropDownList *pitch() { return f.find<DropDownList>(form(), QStringLiteral("pitch")); }
    QAction *action(const char *name) { return form()->findChild<QAction *>(QLatin1String(name)); }

private slots:
    void cleanup() { f.stop(); }

    void firstRunShowsTheDefaults();
    void startsFromAStoredFile();
    void twelveLineFileReportsOnce();
    void inputsRecalculate_data();
    void inputsRecalculate();
    void spinEditKeepsTypedValueUntilLeft();
    void octaveJump_data();
    void octaveJump();
    void toneButton();
    void badDensityReportsOncePerActivation_data();
    void badDensityReportsOncePerActivation();
    void labelsFitTheirTexts();
    void popupMenuOnTheBackground_data();
    void popupMenuOnTheBackground();
};

void TestForm1::firstRunShowsTheDefaults()
{
    f.start();
    QCOMPARE(f.readFile(QStringLiteral("pelloq32.ini")).size(), 99);
    QCOMPARE(form()->windowTitle(), QStringLiteral("Mirravo32"));
    QCOMPARE(f.find<DropDownList>(form(), QStringLiteral("ahz"))->currentText(),
             QStringLiteral("440"));
    QCOMPARE(pitch()->currentText(), QStringLiteral("g'"));
    QCOMPARE(text("TenFirst"), QStringLiteral("   35"));
    QCOMPARE(text("TenSec"), QStringLiteral("   32"));
    QCOMPARE(text("tenThird"), QStringLiteral("   28"));
    QCOMPARE(text("tenOct"), QStringLiteral("   26"));
    QCOMPARE(caption("Label21"), QStringLiteral("Frequency(Hz)= 392.00"));
    QCOMPARE(diameters(), (QStringList{" 0.39", " 0.43", " 0.34", " 0.40", " 0.39", " 0.39"}));
    QCOMPARE(caption("gutlab"), QStringLiteral("1.36"));
    QCOMPARE(caption("nglab"), QStringLiteral("1.3"));
    QCOMPARE(caption("Label9"), QStringLiteral("Gut / gut equiv"));
    QCOMPARE(caption("Label14"), QStringLiteral("User Def 2"));
    QVERIFY(action("Popuphints1")->isChecked());
    QCOMPARE(f.find<QWidget>(form(), QStringLiteral("StrLen"))->toolTip(),
             QStringLiteral("Enter string length in cm."));
    QCOMPARE(form()->centralWidget()->size(), QSize(734, 310));
    QCOMPARE(f.platform().fontCalls, QStringList{"add vardune.ttf"});
    QCOMPARE(pitch()->font().family(), QStringLiteral("vardune"));
    // The pop-up list, built only when needed, shows the same face.
    QCOMPARE(pitch()->view()->font().family(), QStringLiteral("vardune"));
}

void TestForm1::startsFromAStoredFile()
{
    QByteArray file(
        "1.2\n1.12\n1.81\n1.3\n1.36\n1.36\nGut\nNylon\nPVF\nNylgut\nSilk\nUser Def 2\n0\n");
    f.start(file);
    QCOMPARE(caption("gutlab"), QStringLiteral("1.2"));
    QCOMPARE(caption("Label13"), QStringLiteral("Silk"));
    QCOMPARE(text("gutDiam"), QStringLiteral(" 0.41")); // a lighter gut needs a thicker string
    // Hints off from the file: no marks, no hints, and the file is not rewritten.
    QVERIFY(!action("Popuphints1")->isChecked());
    QVERIFY(f.find<QWidget>(form(), QStringLiteral("StrLen"))->toolTip().isEmpty());
    QCOMPARE(f.readFile(QStringLiteral("pelloq32.ini")), file);
}

void TestForm1::twelveLineFileReportsOnce()
{
    QByteArray file("1.36\r\n1.12\r\n1.81\r\n1.3\r\n1.36\r\n1."
                    "36\r\nGut\r\nNylon\r\nPVF\r\nNylgut\r\nA\r\nB\r\n");
    f.start(file);
    QCOMPARE(f.platform().takeBoxTexts(), QStringList{"invalid entry"});
    QCOMPARE(diameters(), (QStringList{" 0.39", " 0.43", " 0.34", " 0.40", " 0.39", " 0.39"}));
    // Each toggle reports and changes nothing.
    action("Popuphints1")->trigger();
    QCOMPARE(f.platform().takeBoxTexts(), QStringList{"invalid entry"});
    QCOMPARE(f.readFile(QStringLiteral("pelloq32.ini")), file);
}

void TestForm1::inputsRecalculate_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("steps"); // arrow presses, negative for Up
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a' selected") << "pitch" << -2 << "Label21"
                                 << "Frequency(Hz)= 440.00";
    QTest::newRow("C' selected") << "pitch" << 43 << "Label21"
                                 << "Frequency(Hz)= 32.70";
    QTest::newRow("415 standard") << "ahz" << 1 << "Label21"
                                  << "Frequency(Hz)= 369.72";
    QTest::newRow("adjust +15") << "adjust" << -5 << "TenFirst"
                                << "   40";
    QTest::newRow("lowest tension") << "tensEdit" << 30 << "gutDiam"
                                    << " 0.21";
    QTest::newRow("highest tension") << "tensEdit" << -70 << "gutDiam"
                                     << " 0.66";
    QTest::newRow("length 100") << "StrLen" << -40 << "TenFirst"
                                << "   45";
}

void TestForm1::inputsRecalculate()
{
    QFETCH(QString, control);
    QFETCH(int, steps);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    f.start();
    QWidget *w = f.find<QWidget>(form(), control);
    w->setFocus();
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(w, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    auto *edit = form()->findChild<QLineEdit *>(field);
    QCOMPARE(edit ? edit->text() : caption(field.toLatin1().constData()), expected);
}

void TestForm1::spinEditKeepsTypedValueUntilLeft()
{
    f.start();
    auto *tens = f.find<SpinEdit>(form(), QStringLiteral("tensEdit"));
    GuiFixture::retype(tens, QStringLiteral("5"));
    QCOMPARE(text("gutDiam"), RealToText(0.1475L, 2)); // computed with 5 N
    f.find<QWidget>(form(), QStringLiteral("StrLen"))->setFocus();
    QCOMPARE(tens->text(), QStringLiteral("10"));
    QCOMPARE(text("gutDiam"), QStringLiteral(" 0.21"));
    // An empty adjust counts as its minimum, -15.
    GuiFixture::retype(f.find<SpinEdit>(form(), QStringLiteral("adjust")), QString());
    QCOMPARE(text("TenFirst"), QStringLiteral("   30"));
}

void TestForm1::octaveJump_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("refused");

    QTest::newRow("g' down to g") << 12 << int(Qt::Key_Down) << int(Qt::ShiftModifier) << 24
                                  << false;
    QTest::newRow("g up to g'") << 24 << int(Qt::Key_Up) << int(Qt::ShiftModifier) << 12 << false;
    QTest::newRow("C down refused at B'")
        << 44 << int(Qt::Key_Down) << int(Qt::ShiftModifier) << 45 << true;
    QTest::newRow("last jump down")
        << 43 << int(Qt::Key_Down) << int(Qt::ShiftModifier) << 55 << false;
    QTest::newRow("first jump up") << 12 << int(Qt::Key_Up) << int(Qt::ShiftModifier) << 0 << false;
    QTest::newRow("up refused") << 11 << int(Qt::Key_Up) << int(Qt::ShiftModifier) << 10 << true;
    QTest::newRow("no shift") << 12 << int(Qt::Key_Down) << 0 << 13 << false;
    QTest::newRow("with ctrl") << 12 << int(Qt::Key_Down)
                               << int(Qt::ShiftModifier | Qt::ControlModifier) << 13 << false;
}

void TestForm1::octaveJump()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, to);
    QFETCH(bool, refused);
    f.start();
    pitch()->select(from);
    QTest::keyClick(pitch(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(pitch()->currentIndex(), to);
    if (refused) {
        QCOMPARE(f.platform().takeBoxes(),
                 (QList<FakePlatform::BoxRecord>{{Box::Error, QString(), "Pitch out of bounds"}}));
        QCOMPARE(f.platform().speakerCalls.mid(0, 6),
                 (QStringList{"start 570", "stop", "start 603", "stop", "start 642", "stop"}));
    }
    // The window recalculated for the note it now shows.
    stringOb r;
    r.aHz = 440;
    r.pitchIdx = to;
    QCOMPARE(caption("Label21"), QStringLiteral("Frequency(Hz)= ") + RealToText(r.freq(), 2));
}

void TestForm1::toneButton()
{
    f.start();
    QTest::mouseClick(f.find<QPushButton>(form(), QStringLiteral("Button1")), Qt::LeftButton);
    QCOMPARE(f.platform().speakerCalls, (QStringList{"start 3043", "stop"})); // 392 Hz
    QVERIFY(f.platform().eventsServed > 0); // a 5-second tone keeps the windows alive
}

void TestForm1::badDensityReportsOncePerActivation_data()
{
    QTest::addColumn<bool>("toAnotherProgram");
    QTest::newRow("another window of ours") << false;
    QTest::newRow("another program") << true;
}

void TestForm1::badDensityReportsOncePerActivation()
{
    QFETCH(bool, toAnotherProgram);
    f.start();
    QWidget *other = f.program().list.get();
    form()->settings().setLine(0, QStringLiteral("abc"));
    GuiFixture::activate(other);
    GuiFixture::activate(form());
    QCOMPARE(f.platform().takeBoxTexts(), QStringList{"invalid entry"});
    // The gut field failed; the fields after it keep their previous texts.
    QCOMPARE(text("NylDiam"), QStringLiteral(" 0.43"));

    // Closing the error box gives the window back its focus: that echo is
    // no new activation and reports nothing.
    QMessageBox box;
    GuiFixture::activate(&box);
    box.hide();
    GuiFixture::activate(form());
    QCOMPARE(f.platform().takeBoxTexts(), QStringList());

    // A real activation, after the user has been elsewhere, reports again.
    if (toAnotherProgram) {
        // What Qt tells the program when the focus goes to another one.
        QApplication::setActiveWindow(nullptr);
        QEvent deactivate(QEvent::ApplicationDeactivate);
        QCoreApplication::sendEvent(qApp, &deactivate);
    } else {
        GuiFixture::activate(other);
    }
    GuiFixture::activate(form());
    QCOMPARE(f.platform().takeBoxTexts(), QStringList{"invalid entry"});

    // And its echo is skipped again.
    box.show();
    GuiFixture::activate(&box);
    box.hide();
    GuiFixture::activate(form());
    QCOMPARE(f.platform().takeBoxTexts(), QStringList());
}

// Every caption is as large as its text: as adjustSize() would make it, in
// the window's face. The columns of names and densities keep their fixed width.
void TestForm1::labelsFitTheirTexts()
{
    f.start();
    form()->show();
    int checked = 0;
    for (QLabel *l : form()->findChildren<QLabel *>()) {
        if (l->objectName() == QStringLiteral("Label21"))
            continue; // a fixed box for the frequency and the reverse captions
        QCOMPARE(l->height(), l->sizeHint().height());
        if (l->minimumWidth() == l->maximumWidth())
            QCOMPARE(l->width(), l->minimumWidth());
        else
            QCOMPARE(l->size(), l->sizeHint());
        ++checked;
    }
    QCOMPARE(checked, 21);
}

void TestForm1::popupMenuOnTheBackground_data()
{
    QTest::addColumn<QString>("under");
    QTest::newRow("window") << QString();
    QTest::newRow("string box") << QStringLiteral("GroupBox4");
}

// The right button on the window's background opens its pop-up menu; the
// reverse item is the one the reverse calculation checks.
void TestForm1::popupMenuOnTheBackground()
{
    QFETCH(QString, under);
    f.start();
    GuiFixture::activate(form());
    QWidget *target = under.isEmpty() ? form()->centralWidget() : f.find<QWidget>(form(), under);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            target->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(target, &click);

    auto *menu = form()->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    QStringList items;
    for (const QAction *a : menu->actions())
        items << a->objectName() + ' ' + a->text();
    QCOMPARE(items,
             (QStringList{"test1 List", "SetDensities2 Set Densities", "SetUDLabels1 Set UD Labels",
                          "EnterDiamfindpitch1 Enter Diam, find pitch."}));
    QCOMPARE(menu->actions().last(),
             form()->findChild<QAction *>(QStringLiteral("EnterDiamfindpitch1")));
    menu->hide();
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
