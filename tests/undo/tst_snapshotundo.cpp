// Tests of the snapshot undo: steps, runs, the clean state, on a small model.
#include "undo/snapshotundo.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A model of two numbers that tells each change, as the instrument and the
// analysis session do.
struct Numbers
{
    int a = 0;
    int b = 0;
    friend bool operator==(const Numbers &, const Numbers &) = default;
};

struct Model
{
    Numbers now;
    SnapshotUndo<Numbers> *undo = nullptr;
    int restored = 0;

    void set(int a, int b)
    {
        now = {a, b};
        if (undo)
            undo->changed();
    }
};

// One action of a script: a value of a, a value of b, each in a step of its
// own or in the run of its control; ending a run; saving; undo; redo.
enum class Act
{
    A, // a set to the value, as a step "a" in the run of a's control
    B, // b set to the value, as a step "b" (no run)
    EndRun,
    Save,
    Undo,
    Redo,
};
struct Action
{
    Act act;
    int value = 0;
};
using Script = QList<Action>;

} // namespace

Q_DECLARE_METATYPE(Script)

class TestSnapshotUndo : public QObject
{
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
    void namedByTheFaceOutsideAStep();
    void cleanStateAfterSaveAndUndoingBackToIt();
    void settledChangesAreNoStep();
    void clearStartsAfresh();
};

void TestSnapshotUndo::steps_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<int>("count");    // commands on the stack
    QTest::addColumn<int>("a");        // the model's a after the script
    QTest::addColumn<QString>("undo"); // the undo text, then
    QTest::addColumn<int>("aUndone");  // a after one more undo

    QTest::newRow("a run of one control is one step")
        << Script{{Act::A, 1}, {Act::A, 2}, {Act::A, 3}, {Act::A, 4}, {Act::A, 5}} << 1 << 5 << "a"
        << 0;
    QTest::newRow("a run back to its start is no step")
        << Script{{Act::A, 1}, {Act::A, 2}, {Act::A, 1}, {Act::A, 0}} << 0 << 0 << "" << 0;
    QTest::newRow("another step ends the run")
        << Script{{Act::A, 1}, {Act::B, 7}, {Act::A, 2}, {Act::A, 3}} << 3 << 3 << "a" << 1;
    QTest::newRow("an ended run starts anew")
        << Script{{Act::A, 1}, {Act::A, 2}, {Act::EndRun}, {Act::A, 3}} << 2 << 3 << "a" << 2;
    QTest::newRow("undo ends the run")
        << Script{{Act::A, 1}, {Act::B, 7}, {Act::Undo}, {Act::A, 2}, {Act::A, 3}} << 2 << 3 << "a"
        << 1;
    QTest::newRow("redo puts the step back")
        << Script{{Act::A, 4}, {Act::Undo}, {Act::Redo}} << 1 << 4 << "a" << 0;
    QTest::newRow("a change to the same value is no step")
        << Script{{Act::B, 0}, {Act::B, 0}} << 0 << 0 << "" << 0;
    QTest::newRow("the saved state is not merged into")
        << Script{{Act::A, 1}, {Act::Save}, {Act::A, 2}} << 2 << 2 << "a" << 1;
}

void TestSnapshotUndo::steps()
{
    QFETCH(Script, script);
    Model model;
    SnapshotUndo<Numbers> undo({[&] { return model.now; },
                                [&](const Numbers &n) {
                                    model.now = n;
                                    ++model.restored;
                                },
                                {},
                                {}});
    model.undo = &undo;
    int aControl = 0; // stands for the control of a's run
    for (const Action &action : script) {
        switch (action.act) {
        case Act::A: {
            const SnapshotUndo<Numbers>::Step step(&undo, QStringLiteral("a"), &aControl);
            model.set(action.value, model.now.b);
            break;
        }
        case Act::B: {
            const SnapshotUndo<Numbers>::Step step(&undo, QStringLiteral("b"));
            model.set(model.now.a, action.value);
            break;
        }
        case Act::EndRun:
            undo.endRun();
            break;
        case Act::Save:
            undo.setClean();
            break;
        case Act::Undo:
            undo.stack().undo();
            break;
        case Act::Redo:
            undo.stack().redo();
            break;
        }
    }
    QTEST(undo.stack().count(), "count");
    QTEST(model.now.a, "a");
    QTEST(undo.stack().undoText(), "undo");
    undo.stack().undo();
    QTEST(model.now.a, "aUndone");
}

void TestSnapshotUndo::namedByTheFaceOutsideAStep()
{
    // A model whose every change is a step names them itself (the analysis).
    Model model;
    SnapshotUndo<Numbers> undo({[&] { return model.now; },
                                [&](const Numbers &n) { model.now = n; },
                                [](const Numbers &before, const Numbers &after) {
                                    return before.a != after.a ? QStringLiteral("A")
                                                               : QStringLiteral("B");
                                },
                                {}});
    model.undo = &undo;
    model.set(0, 3);
    model.set(2, 3);
    QCOMPARE(undo.stack().count(), 2);
    QCOMPARE(undo.stack().text(0), QStringLiteral("B"));
    QCOMPARE(undo.stack().text(1), QStringLiteral("A"));
    // In a step without a name, the face names it too, and a run merges.
    int control = 0;
    for (int a = 3; a <= 5; ++a) {
        const SnapshotUndo<Numbers>::Step step(&undo, QString(), &control);
        model.set(a, 3);
    }
    QCOMPARE(undo.stack().count(), 3);
    QCOMPARE(undo.stack().undoText(), QStringLiteral("A"));
    undo.stack().undo();
    QCOMPARE(model.now, (Numbers{2, 3}));
}

void TestSnapshotUndo::cleanStateAfterSaveAndUndoingBackToIt()
{
    Model model;
    SnapshotUndo<Numbers> undo(
        {[&] { return model.now; }, [&](const Numbers &n) { model.now = n; }, {}, {}});
    model.undo = &undo;
    QSignalSpy turned(&undo.stack(), &QUndoStack::cleanChanged);
    QVERIFY(undo.isClean());
    {
        const SnapshotUndo<Numbers>::Step step(&undo, QStringLiteral("a"));
        model.set(1, 0);
    }
    QVERIFY(!undo.isClean());
    undo.setClean(); // saved
    QVERIFY(undo.isClean());
    {
        const SnapshotUndo<Numbers>::Step step(&undo, QStringLiteral("b"));
        model.set(1, 1);
    }
    QVERIFY(!undo.isClean());
    undo.stack().undo(); // back to what was saved
    QVERIFY(undo.isClean());
    QCOMPARE(model.now, (Numbers{1, 0}));
    undo.stack().undo(); // before the save
    QVERIFY(!undo.isClean());
    QCOMPARE(model.now, (Numbers{0, 0}));
    undo.stack().redo();
    QVERIFY(undo.isClean());
    QCOMPARE(turned.count(), 6);
}

void TestSnapshotUndo::settledChangesAreNoStep()
{
    // What changed outside the steps is where the next step starts from:
    // undoing that step gives it back, not the state before it.
    Model model;
    SnapshotUndo<Numbers> undo(
        {[&] { return model.now; }, [&](const Numbers &n) { model.now = n; }, {}, {}});
    model.undo = &undo;
    undo.onStepBegins([&] { undo.settle(model.now); });
    model.set(0, 9); // outside a step: no step
    QCOMPARE(undo.stack().count(), 0);
    {
        const SnapshotUndo<Numbers>::Step step(&undo, QStringLiteral("a"));
        model.set(5, 9);
    }
    undo.stack().undo();
    QCOMPARE(model.now, (Numbers{0, 9}));
    // A restore is no step of its own.
    QCOMPARE(undo.stack().count(), 1);
}

void TestSnapshotUndo::clearStartsAfresh()
{
    Model model;
    SnapshotUndo<Numbers> undo(
        {[&] { return model.now; }, [&](const Numbers &n) { model.now = n; }, {}, {}});
    model.undo = &undo;
    {
        const SnapshotUndo<Numbers>::Step step(&undo, QStringLiteral("a"));
        model.set(1, 0);
    }
    model.now = {4, 4}; // a new document
    undo.clear();
    QVERIFY(!undo.stack().canUndo());
    {
        const SnapshotUndo<Numbers>::Step step(&undo, QStringLiteral("a"));
        model.set(5, 4);
    }
    undo.stack().undo();
    QCOMPARE(model.now, (Numbers{4, 4}));
}

QTEST_GUILESS_MAIN(TestSnapshotUndo)
#include "tst_snapshotundo.moc"
