// The spin edit: typing, stepping and the range.
#include "guifixture.h"
#include "shell/spinedit.h"
#include "single/form1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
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
    void everyWayOfEditingKeepsTheRules_data();
    void everyWayOfEditingKeepsTheRules();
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

namespace {

enum class Way
{
    PasteKey,
    ContextPaste,
    Drop,
    CutKey,
    ContextCut,
    UndoAfterStep,
    UndoAfterPaste,
};

QLineEdit *editorOf(SpinEdit *spin)
{
    return spin->findChild<QLineEdit *>();
}

// The field takes no drops at all; one delivered all the same changes nothing.
void dropText(QLineEdit *target, const QString &text)
{
    QVERIFY(!target->acceptDrops());
    QMimeData data;
    data.setText(text);
    const QPointF at(target->width() - 2, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

// Triggers an entry of the menu the field shows on a right click ("&Paste",
// "Cu&t", "&Undo"), when it is there and enabled.
void contextAction(QLineEdit *editor, const char *entry)
{
    std::unique_ptr<QMenu> menu(editor->createStandardContextMenu());
    QAction *found = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) == QLatin1String(entry))
            found = action;
    }
    if (!found) { // a read-only field offers no editing entries at all
        QVERIFY2(editor->isReadOnly(), entry);
        return;
    }
    if (found->isEnabled())
        found->trigger();
}

} // namespace

void TestSpinEdit::everyWayOfEditingKeepsTheRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("expected");

    // The string length takes the buttons and the arrow keys only.
    const auto locked = [](const char *way, Way w, const char *payload, const char *expected) {
        QTest::addRow("StrLen %s", way) << "StrLen" << int(w) << payload << expected;
    };
    locked("paste key", Way::PasteKey, "2000", "60");
    locked("paste zero", Way::PasteKey, "0", "60");
    locked("context paste", Way::ContextPaste, "2000", "60");
    locked("drop", Way::Drop, "2000", "60");
    locked("cut key", Way::CutKey, "", "60");
    locked("context cut", Way::ContextCut, "", "60");
    locked("undo after a step", Way::UndoAfterStep, "", "61");

    // The two tension fields take at most two typed characters.
    for (const char *field : {"tensEdit", "adjust"}) {
        const QString start = QLatin1String(field) == QLatin1String("adjust") ? "0" : "35";
        const QString stepped = QLatin1String(field) == QLatin1String("adjust") ? "3" : "36";
        const auto row = [&](const char *way, Way w, const QString &payload,
                             const QString &expected) {
            QTest::addRow("%s %s", field, way) << field << int(w) << payload << expected;
        };
        row("paste long", Way::PasteKey, "12345", start);
        row("paste negative", Way::PasteKey, "-100", start);
        row("paste two", Way::PasteKey, "12", "12");
        row("context paste", Way::ContextPaste, "12345", start);
        row("drop long", Way::Drop, "999", start);
        row("cut key", Way::CutKey, "", "");
        row("context cut", Way::ContextCut, "", "");
        row("undo after a rejected paste", Way::UndoAfterPaste, "12345", start);
        row("undo after a step", Way::UndoAfterStep, "", stepped);
    }
}

// The main window's three spin edits under every way the user can change text
// besides typing; a rejected change leaves the field, and the figures, alone.
void TestSpinEdit::everyWayOfEditingKeepsTheRules()
{
    QFETCH(QString, field);
    QFETCH(int, way);
    QFETCH(QString, payload);
    QFETCH(QString, expected);

    GuiFixture f;
    f.start();
    TForm1 *form = f.program().form1.get();
    auto *spin = f.find<SpinEdit>(form, field);
    QLineEdit *editor = editorOf(spin);
    const QString frequency = f.find<QLineEdit>(form, QStringLiteral("gutDiam"))->text();
    spin->setFocus();
    editor->selectAll();
    QGuiApplication::clipboard()->setText(payload);

    switch (Way(way)) {
    case Way::PasteKey:
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::ContextPaste:
        contextAction(editor, "&Paste");
        break;
    case Way::Drop:
        dropText(editor, payload);
        break;
    case Way::CutKey:
        QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
        break;
    case Way::ContextCut:
        contextAction(editor, "Cu&t");
        break;
    case Way::UndoAfterStep:
        QTest::keyClick(spin, Qt::Key_Up);
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        contextAction(editor, "&Undo");
        break;
    case Way::UndoAfterPaste:
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        break;
    }
    QCOMPARE(spin->text(), expected);
    if (expected == QLatin1String("60") || expected == QLatin1String("35") ||
        expected == QLatin1String("0"))
        QCOMPARE(f.find<QLineEdit>(form, QStringLiteral("gutDiam"))->text(), frequency);
    f.stop();
}

QTEST_MAIN(TestSpinEdit)
#include "tst_spinedit.moc"
