#include "shell/spinedit.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class TestSpinEdit : public QObject
{
    Q_OBJECT

private:
    struct Window
    {
        QWidget window;
        SpinEdit *spin;
        QLineEdit *other;
        Window(int min, int max, int step, int value)
        {
            auto *layout = new QVBoxLayout(&window);
            spin = new SpinEdit(min, max, step, value, &window);
            other = new QLineEdit(&window);
            layout->addWidget(spin);
            layout->addWidget(other);
            window.show();
            QApplication::setActiveWindow(&window);
            spin->setFocus();
        }
        void type(const QString &text)
        {
            spin->findChild<QLineEdit *>()->selectAll();
            QTest::keyClick(spin, Qt::Key_Delete);
            QTest::keyClicks(spin, text);
        }
    };

private slots:
    void typedValue_data();
    void typedValue();
    void steppingStopsAtTheBounds();
    void typingLimits();
    void setFromCodeIsSilent();
};

void TestSpinEdit::typedValue_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("whileTyping");
    QTest::addColumn<QString>("afterLeaving");
    QTest::addColumn<int>("changesOnLeaving");

    QTest::newRow("in range") << "42" << 42 << "42" << 0;
    QTest::newRow("below kept until left") << "5" << 5 << "10" << 1;
    QTest::newRow("above kept until left") << "99" << 99 << "50" << 1;
    QTest::newRow("empty counts as minimum") << "" << 10 << "" << 0;
    QTest::newRow("lone minus counts as minimum") << "-" << 10 << "-" << 0;
    QTest::newRow("negative") << "-7" << -7 << "10" << 1;
}

void TestSpinEdit::typedValue()
{
    QFETCH(QString, typed);
    QFETCH(int, whileTyping);
    QFETCH(QString, afterLeaving);
    QFETCH(int, changesOnLeaving);
    Window w(10, 50, 1, 35);
    w.type(typed);
    QCOMPARE(w.spin->value(), whileTyping);
    QSignalSpy changed(w.spin, &SpinEdit::changed);
    w.other->setFocus();
    QCOMPARE(w.spin->text(), afterLeaving);
    QCOMPARE(changed.count(), changesOnLeaving);
}

void TestSpinEdit::steppingStopsAtTheBounds()
{
    Window w(-15, 15, 3, 0);
    QSignalSpy changed(w.spin, &SpinEdit::changed);
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(w.spin, Qt::Key_Up);
    QCOMPARE(w.spin->value(), 15);
    QCOMPARE(changed.count(), 5); // 3, 6, 9, 12, 15; then nothing more
    w.type(QStringLiteral("14"));
    QTest::keyClick(w.spin, Qt::Key_Up);
    QCOMPARE(w.spin->value(), 15); // stops at the bound, not at 17
    w.spin->setValue(-14);
    QTest::keyClick(w.spin, Qt::Key_Down);
    QCOMPARE(w.spin->value(), -15);
}

void TestSpinEdit::typingLimits()
{
    Window w(-15, 15, 3, 0);
    w.spin->setMaxTypedLength(2);
    w.type(QStringLiteral("-15"));
    QCOMPARE(w.spin->text(), QStringLiteral("-1"));
    w.type(QStringLiteral("1x2"));
    QCOMPARE(w.spin->text(), QStringLiteral("12"));

    Window locked(30, 200, 1, 60);
    locked.spin->setTypingEnabled(false);
    QTest::keyClicks(locked.spin, QStringLiteral("9"));
    QTest::keyClick(locked.spin, Qt::Key_Backspace);
    QCOMPARE(locked.spin->text(), QStringLiteral("60"));
    QTest::keyClick(locked.spin, Qt::Key_Up);
    QCOMPARE(locked.spin->text(), QStringLiteral("61"));
}

void TestSpinEdit::setFromCodeIsSilent()
{
    Window w(30, 100, 1, 60);
    QSignalSpy changed(w.spin, &SpinEdit::changed);
    QVERIFY(w.spin->setValue(70));
    QVERIFY(!w.spin->setValue(70));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(w.spin->value(), 70);
}

QTEST_MAIN(TestSpinEdit)
#include "tst_spinedit.moc"
