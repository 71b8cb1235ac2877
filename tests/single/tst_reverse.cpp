// The single-string window's reverse mode.
#include "guifixture.h"

#include "settings/settingslist.h"
#include "shell/dropdownlist.h"
#include "shell/spinedit.h"
#include "single/form1.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using Box = Platform::Box;

class TestReverse : public QObject
{
    Q_OBJECT

private:
    GuiFixture f;
    TForm1 *form() { return f.program().form1.get(); }
    QLineEdit *field(const QString &name) { return f.find<QLineEdit>(form(), name); }
    DropDownList *pitch() { return f.find<DropDownList>(form(), QStringLiteral("pitch")); }
    QString label21() { return f.find<QLabel>(form(), QStringLiteral("Label21"))->text(); }
    void reverse()
    {
        form()->findChild<QAction *>(QStringLiteral("Reversecalculation1"))->trigger();
    }
    void enter(const QString &name, const QString &text)
    {
        GuiFixture::retype(field(name), text);
        QTest::keyClick(field(name), Qt::Key_Return);
    }

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void switchingOnAndOff();
    void diameterFindsTheNote_data();
    void diameterFindsTheNote();
    void zeroOrNegativeDiameter_data();
    void zeroOrNegativeDiameter();
    void notANumber();
    void userDefinedCaption();
    void missingNameLineComesAfterTheNote_data();
    void missingNameLineComesAfterTheNote();
    void frozenWhileOn();
};

void TestReverse::switchingOnAndOff()
{
    reverse();
    auto *popupItem = form()->findChild<QAction *>(QStringLiteral("EnterDiamfindpitch1"));
    QVERIFY(popupItem->isChecked());
    QVERIFY(form()->findChild<QAction *>(QStringLiteral("Reversecalculation1"))->isChecked());
    QCOMPARE(form()->windowTitle(), QStringLiteral("Enter diameter, find pitch"));
    QVERIFY(!field(QStringLiteral("UDDiam2"))->isReadOnly());
    QCOMPARE(pitch()->palette().color(QPalette::Text), QColor(0, 0, 255));
    QCOMPARE(
        f.find<QLabel>(form(), QStringLiteral("Label2"))->palette().color(QPalette::WindowText),
        QColor(0, 0, 255));
    QCOMPARE(field(QStringLiteral("gutDiam"))->palette().color(QPalette::Text), QColor(255, 0, 0));
    QCOMPARE(f.find<QGroupBox>(form(), QStringLiteral("GroupBox7"))
                 ->palette()
                 .color(QPalette::WindowText),
             QColor(255, 0, 0));
    QCOMPARE(field(QStringLiteral("gutDiam"))->text(),
             QStringLiteral(" 0.39")); // kept, nothing computed

    enter(QStringLiteral("gutDiam"), QStringLiteral("1"));
    QCOMPARE(pitch()->currentText(), QStringLiteral("e-"));
    // The tone still sounds the note of the last normal computation (g').
    QTest::mouseClick(f.find<QPushButton>(form(), QStringLiteral("Button1")), Qt::LeftButton);
    QCOMPARE(f.platform().speakerCalls.value(0), QStringLiteral("start 3043"));

    popupItem->trigger(); // off again, from the pop-up item
    QCOMPARE(form()->windowTitle(), QStringLiteral("Mirravo32"));
    QVERIFY(field(QStringLiteral("gutDiam"))->isReadOnly());
    QVERIFY(pitch()->palette().color(QPalette::Text) != QColor(0, 0, 255));
    QCOMPARE(label21(), QStringLiteral("Frequency(Hz)= 155.56")); // e- found, now computed
    QCOMPARE(field(QStringLiteral("gutDiam"))->text(), QStringLiteral(" 0.98"));
}

void TestReverse::diameterFindsTheNote_data()
{
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<QString>("note"); // empty: out of range, unchanged

    QTest::newRow("0.5") << "0.5"
                         << "e'-";
    QTest::newRow("1") << "1"
                       << "e-";
    QTest::newRow("0.4 just above the half") << "0.4"
                                             << "f'+";
    QTest::newRow("0.39 back to g'") << "0.39"
                                     << "g'";
    QTest::newRow("0.15 too high") << "0.15"
                                   << "";
    QTest::newRow("6 too low") << "6"
                               << "";
    QTest::newRow("decimal comma not needed") << " 0.50 "
                                              << "e'-";
}

void TestReverse::diameterFindsTheNote()
{
    QFETCH(QString, diameter);
    QFETCH(QString, note);
    reverse();
    pitch()->select(30);
    enter(QStringLiteral("gutDiam"), diameter);
    if (note.isEmpty()) {
        QCOMPARE(
            f.platform().takeBoxes(),
            (QList<FakePlatform::BoxRecord>{{Box::Warning, QString(), "frequency out of range"}}));
        QCOMPARE(pitch()->currentIndex(), 30);
    } else {
        QCOMPARE(pitch()->currentText(), note);
    }
    QCOMPARE(label21(), QStringLiteral("GUT STRING"));
}

void TestReverse::zeroOrNegativeDiameter_data()
{
    QTest::addColumn<QString>("diameter");
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-0.5";
}

void TestReverse::zeroOrNegativeDiameter()
{
    QFETCH(QString, diameter);
    reverse();
    enter(QStringLiteral("NylDiam"), diameter);
    QCOMPARE(field(QStringLiteral("NylDiam"))->text(), QStringLiteral("1"));
    QCOMPARE(f.platform().takeBoxes(),
             (QList<FakePlatform::BoxRecord>{{Box::Warning, QString(), "Invalid Entry!"}}));
    QCOMPARE(pitch()->currentText(), QStringLiteral("g'"));
    // Enter again computes with 1 mm of nylon.
    QTest::keyClick(field(QStringLiteral("NylDiam")), Qt::Key_Enter);
    QCOMPARE(label21(), QStringLiteral("NYLON STRING"));
    QVERIFY(pitch()->currentText() != QStringLiteral("g'"));
}

void TestReverse::notANumber()
{
    QTest::keyClick(field(QStringLiteral("gutDiam")), Qt::Key_Return); // reverse mode off: nothing
    reverse();
    enter(QStringLiteral("PvfDiam"), QStringLiteral("thick"));
    QCOMPARE(f.platform().takeBoxTexts(), QStringList{"invalid entry"});
    QCOMPARE(field(QStringLiteral("PvfDiam"))->text(), QStringLiteral("thick"));
    QCOMPARE(label21(), QStringLiteral("Frequency(Hz)= 392.00"));
    // A density of zero is an arithmetic error.
    form()->settings().setLine(3, QStringLiteral("0"));
    enter(QStringLiteral("NGDiam"), QStringLiteral("0.5"));
    QCOMPARE(f.platform().takeBoxTexts(), QStringList{"invalid entry"});
}

void TestReverse::userDefinedCaption()
{
    form()->settings().setLine(10, QStringLiteral("Wound silk (é)"));
    reverse();
    enter(QStringLiteral("UDDiam1"), QStringLiteral("0.5"));
    QCOMPARE(label21(), QStringLiteral("WOUND SILK (é) STRING"));
    QCOMPARE(pitch()->currentText(), QStringLiteral("e'-"));
}

void TestReverse::missingNameLineComesAfterTheNote_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("10 lines, UDDiam1") << 10 << "UDDiam1"
                                       << "0.5"
                                       << "e'-" << QStringList{"invalid entry"};
    QTest::newRow("11 lines, UDDiam2") << 11 << "UDDiam2"
                                       << "1"
                                       << "e-" << QStringList{"invalid entry"};
    QTest::newRow("10 lines, out of range")
        << 10 << "UDDiam1"
        << "6"
        << "g'" << QStringList{"frequency out of range", "invalid entry"};
    QTest::newRow("11 lines, UDDiam1 has its name") << 11 << "UDDiam1"
                                                    << "0.5"
                                                    << "e'-" << QStringList();
}

void TestReverse::missingNameLineComesAfterTheNote()
{
    QFETCH(int, lines);
    QFETCH(QString, fieldName);
    QFETCH(QString, diameter);
    QFETCH(QString, note);
    QFETCH(QStringList, boxes);
    // A settings file cut short: the start-up reports it, the densities are there.
    f.stop();
    f.start(SettingsList::serialize(SettingsList::defaultLines().mid(0, lines)));
    f.platform().takeBoxes();
    reverse();
    enter(fieldName, diameter);
    // The note is selected before the caption's name line is read.
    QCOMPARE(pitch()->currentText(), note);
    QCOMPARE(f.platform().takeBoxTexts(), boxes);
}

void TestReverse::frozenWhileOn()
{
    reverse();
    auto *length = f.find<SpinEdit>(form(), QStringLiteral("StrLen"));
    length->setFocus();
    QTest::keyClick(length, Qt::Key_Up);
    QTest::keyClick(pitch(), Qt::Key_Down);
    QCOMPARE(f.find<QLineEdit>(form(), QStringLiteral("TenFirst"))->text(),
             QStringLiteral("   35"));
    QCOMPARE(field(QStringLiteral("gutDiam"))->text(), QStringLiteral(" 0.39"));
    QCOMPARE(label21(), QStringLiteral("Frequency(Hz)= 392.00"));
}

QTEST_MAIN(TestReverse)
#include "tst_reverse.moc"
