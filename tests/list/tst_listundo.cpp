// Undo and redo in the list window, and the question before unsaved changes
// are lost, driven as a user drives them, offscreen.
#include "courses.h"
#include "guifixture.h"
#include "listfields.h"

#include "analysis/study.h"
#include "app/program.h"
#include "document/setdocument.h"
#include "instrument/instrument.h"
#include "list/list.h"
#include "physics/pitch.h"
#include "setfile/setcodec.h"
#include "settings/hintsswitch.h"
#include "settings/settingslist.h"
#include "shell/dropdownlist.h"
#include "shell/spinedit.h"
#include "single/form1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

using SaveChoice = Platform::SaveChoice;

namespace {

// A set of fourteen courses at 66 cm and "415" described "Silk lute": a' and
// e' in the first material, with material lines of its own.
QByteArray silkSet()
{
    std::array<stringOb, 14> courses = plainCourses();
    for (stringOb &c : courses) {
        c.strLen = 66;
        c.aHz = 415;
    }
    courses[0].pitchIdx = note("a'");
    courses[0].fundMat = 0;
    courses[1].pitchIdx = note("e'");
    courses[1].fundMat = 0;
    SettingsList lines = SettingsList::defaults();
    const QStringList own = {"1.5",  "1.2",  "1.9",         "1.25",        "1.4",  "1.1",
                             "Silk", "Wire", "Silver wire", "Copper wire", "Hemp", "Linen"};
    for (int i = 0; i < own.size(); ++i)
        lines.setLine(i, own[i]);
    return setfile::encodeSetFile(courses, {"0", "35", "32", "28", "26", "35", "30"}, lines,
                                  QStringLiteral("Silk lute"));
}

/// Where two snapshots of the instrument differ, for a failure's message.
QString difference(const Instrument::Snapshot &a, const Instrument::Snapshot &b)
{
    QStringList out;
    const Instrument::State &x = a.state;
    const Instrument::State &y = b.state;
    for (std::size_t i = 0; i < x.rows.size(); ++i) {
        const Instrument::Row &r = x.rows[i];
        const Instrument::Row &t = y.rows[i];
        if (r != t)
            out << QStringLiteral("row %1: %2 %3 %4 %5 [%6] [%7] / %8 %9 %10 %11 [%12] [%13]")
                       .arg(i + 1)
                       .arg(r.note)
                       .arg(r.material)
                       .arg(r.octaveMaterial)
                       .arg(r.diapason)
                       .arg(r.diameter, r.octaveDiameter)
                       .arg(t.note)
                       .arg(t.material)
                       .arg(t.octaveMaterial)
                       .arg(t.diapason)
                       .arg(t.diameter, t.octaveDiameter);
    }
    for (std::size_t k = 0; k < x.fields.size(); ++k) {
        if (x.fields[k] != y.fields[k])
            out << QStringLiteral("field %1: '%2' %3 / '%4' %5")
                       .arg(k)
                       .arg(x.fields[k].text)
                       .arg(x.fields[k].typed)
                       .arg(y.fields[k].text)
                       .arg(y.fields[k].typed);
    }
    if (x.tensionList != y.tensionList)
        out << QStringLiteral("tensions: %1 / %2")
                   .arg(x.tensionList.join(QLatin1Char('|')), y.tensionList.join(QLatin1Char('|')));
    if (x.overrideMode != y.overrideMode || x.tenDecimals != y.tenDecimals)
        out << QStringLiteral("mode");
    if (x.description != y.description)
        out << QStringLiteral("description: %1 / %2").arg(x.description, y.description);
    if (x.stringLength != y.stringLength || x.diapasonLength != y.diapasonLength ||
        x.adjust != y.adjust || x.pitchStandard != y.pitchStandard)
        out << QStringLiteral("lengths, adjust or pitch standard");
    if (x.matNames != y.matNames || x.listItems != y.listItems)
        out << QStringLiteral("material names");
    for (std::size_t i = 0; i < x.courses.size(); ++i) {
        const stringOb &c = x.courses[i];
        const stringOb &d = y.courses[i];
        if (c.pitchIdx != d.pitchIdx || c.fundMat != d.fundMat || c.octMat != d.octMat ||
            c.isDiap != d.isDiap || c.strLen != d.strLen || c.diapLen != d.diapLen ||
            c.aHz != d.aHz || !(c.fundTen == d.fundTen) || !(c.octTen == d.octTen) ||
            !(c.diapFundTen == d.diapFundTen) || !(c.diapOctTen == d.diapOctTen))
            out << QStringLiteral("record %1").arg(i + 1);
    }
    if (a.settingsLines != b.settingsLines)
        out << QStringLiteral("settings lines");
    if (out.isEmpty() && !(a == b))
        out << QStringLiteral("elsewhere");
    return out.join(QStringLiteral("; "));
}

} // namespace

class TestListUndo : public QObject
{
    Q_OBJECT

private:
    GuiFixture f;
    TList *list() { return f.program().list.get(); }
    TForm1 *form() { return f.program().form1.get(); }
    Instrument &instrument() { return *f.program().instrument; }
    template <class T = QWidget> T *w(const QString &name) { return f.find<T>(list(), name); }
    DropDownList *drop(const char *stem, int n)
    {
        return w<DropDownList>(QLatin1String(stem) + QString::number(n));
    }
    QLineEdit *field(const char *name) { return w<QLineEdit>(QLatin1String(name)); }
    SpinEdit *spin(const char *name) { return w<SpinEdit>(QLatin1String(name)); }
    QAction *action(const char *name)
    {
        auto *a = list()->findChild<QAction *>(QLatin1String(name));
        if (!a)
            qFatal("no action %s", name);
        return a;
    }
    QAction *undo() { return action("Undo1"); }
    QAction *redo() { return action("Redo1"); }

    void startList()
    {
        f.start();
        form()->ListView1Click();
        GuiFixture::activate(list());
    }
    /// The user picks item \a index of \a d in its pop-up list.
    static void choose(DropDownList *d, int index)
    {
        d->setFocus();
        d->setCurrentIndex(index);
        emit d->activated(index);
    }
    static void pressUp(QWidget *target, int times)
    {
        target->setFocus();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(target, Qt::Key_Up);
    }
    /// A list of the table, where the window's keys are the window's: the
    /// focus goes there as a user clicks it.
    QWidget *table()
    {
        QWidget *target = drop("pitch", 14);
        target->setFocus();
        return target;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(table(), k, modifiers);
    }
    /// What would lose unsaved work, as the user does it: "window closed",
    /// "Exit", "main window closed", "Open" (silk.set chosen) or "Clear All"
    /// (answered Yes).
    void loseWork(const QString &trigger)
    {
        if (trigger == QStringLiteral("Open"))
            f.platform().fileNames.push_back(f.path(QStringLiteral("silk.set")));
        if (trigger == QStringLiteral("Clear All"))
            f.platform().answers.push_back(Platform::Answer::Yes);
        if (trigger == QStringLiteral("window closed"))
            list()->close();
        else if (trigger == QStringLiteral("Exit"))
            key(Qt::Key_X);
        else if (trigger == QStringLiteral("main window closed"))
            form()->close();
        else if (trigger == QStringLiteral("Open"))
            key(Qt::Key_O);
        else
            key(Qt::Key_Delete, Qt::ShiftModifier);
    }
    /// Some courses, so that every operation has something to change.
    void fillSome()
    {
        choose(drop("pitch", 1), note("g'"));
        choose(drop("fundMat", 1), 0);
        choose(drop("OctMat", 1), 0);
        choose(drop("pitch", 2), note("c'"));
        choose(drop("fundMat", 2), 1);
        choose(drop("pitch", 7), note("D"));
        choose(drop("fundMat", 7), 0);
    }

    /// What every control of the window shows.
    QStringList shown()
    {
        QStringList out;
        for (int n = 1; n <= 14; ++n) {
            out << QStringLiteral("%1: %2 %3 %4 %5 [%6] [%7]")
                       .arg(n)
                       .arg(drop("pitch", n)->currentText(), drop("fundMat", n)->currentText(),
                            drop("OctMat", n)->currentText())
                       .arg(n >= 7 && w<QCheckBox>(QStringLiteral("diapCHk%1").arg(n))->isChecked())
                       .arg(w<QLineEdit>(QStringLiteral("fdia%1").arg(n))->text(),
                            w<QLineEdit>(QStringLiteral("oDia%1").arg(n))->text());
        }
        for (const char *name : kTensionFields) {
            out << QLatin1String(name) + QStringLiteral(": ") + field(name)->text() +
                       (field(name)->isModified() ? QStringLiteral(" (typed)") : QString()) +
                       (field(name)->isReadOnly() ? QStringLiteral(" (read-only)") : QString());
        }
        QStringList items;
        for (int i = 0; i < drop("OctMat", 9)->count(); ++i)
            items << drop("OctMat", 9)->itemText(i);
        out << items.join(QLatin1Char('|')) << w<QPushButton>(QStringLiteral("Button1"))->text()
            << w<QComboBox>(QStringLiteral("Ahz2"))->currentText() << spin("StringLen2")->text()
            << spin("DiapLen")->text() << spin("Adjust2")->text()
            << w<QComboBox>(QStringLiteral("instname"))->currentText();
        return out;
    }
    /// The bytes Save would write now: the tension fields as they stand.
    QByteArray setBytes()
    {
        QStringList tensions = list()->tensions().mid(0, 1);
        for (int k = 0; k < Instrument::kTensionFieldCount; ++k)
            tensions << instrument().tensionField(k).text;
        return setfile::encodeSetFile(list()->courses(), tensions, form()->settings(),
                                      instrument().description());
    }

    void prepare(const QString &operation);
    void perform(const QString &operation);

private slots:
    void cleanup() { f.stop(); }

    void editMenu();
    void operation_data();
    void operation();
    void openedSetUndoneGivesBackTheMaterialLines();
    void lengthTypedBackToItsValueIsNoStep();
    void textFieldKeepsItsOwnUndo();
    void densitiesChangedElsewhereStay();
    void saveMarksCleanWithoutEmptying();
    void modifiedMarkInTheTitle();
    void question_data();
    void question();
    void noQuestionWithoutChanges();
    void questionComesOnce();
    void otherUnsavedChanges();
    void failedSaveKeepsTheWork_data();
    void failedSaveKeepsTheWork();
    void undoUnderAModalDialogDoesNothing();
};

void TestListUndo::editMenu()
{
    startList();
    QStringList menus;
    for (QAction *a : list()->menuBar()->actions())
        menus << a->text();
    QCOMPARE(menus, (QStringList{"&File", "&Edit", "F&ill Down", "&View", "Help"}));
    auto *edit = list()->findChild<QMenu *>(QStringLiteral("Edit1"));
    QCOMPARE(edit->actions(), (QList<QAction *>{undo(), redo()}));
    QCOMPARE(undo()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(redo()->shortcuts(),
             (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                  QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    // Nothing to undo or redo yet.
    QVERIFY(!undo()->isEnabled());
    QVERIFY(!redo()->isEnabled());
    QCOMPARE(undo()->text(), QStringLiteral("Undo"));
    QCOMPARE(redo()->text(), QStringLiteral("Redo"));
}

void TestListUndo::operation_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("redoByCtrlY"); // else Ctrl+Shift+Z

    QTest::newRow("note chosen") << "note"
                                 << "Note" << false;
    QTest::newRow("note cleared by Delete") << "note deleted"
                                            << "Note" << true;
    QTest::newRow("material chosen") << "material"
                                     << "Material" << false;
    QTest::newRow("octave material chosen") << "octave material"
                                            << "Octave Material" << true;
    QTest::newRow("diapason box") << "box"
                                  << "Box" << false;
    QTest::newRow("pitch standard") << "pitch standard"
                                    << "Pitch Standard" << true;
    QTest::newRow("string length typed") << "length typed"
                                         << "Length" << false;
    QTest::newRow("string length stepped") << "length stepped"
                                           << "Length" << true;
    QTest::newRow("diapason length typed") << "diapason length"
                                           << "Diapason Length" << false;
    QTest::newRow("adjust stepped") << "adjust"
                                    << "Adjust" << true;
    QTest::newRow("mode switch to Override") << "mode"
                                             << "Mode" << false;
    QTest::newRow("mode switch back to Suggest") << "mode back"
                                                 << "Mode" << true;
    QTest::newRow("tension entered in Override") << "tension"
                                                 << "Tension" << false;
    QTest::newRow("diapason tension entered") << "diapason tension"
                                              << "Tension" << true;
    QTest::newRow("diapason tension, field left") << "diapason tension left"
                                                  << "Tension" << false;
    QTest::newRow("fill down, Renaissance") << "fill down"
                                            << "Fill Down" << true;
    QTest::newRow("fill down, theorbo") << "fill down theorbo"
                                        << "Fill Down" << false;
    QTest::newRow("material to all courses") << "material to all"
                                             << "Material to all courses" << true;
    QTest::newRow("Clear All") << "clear all"
                               << "Clear All" << false;
    QTest::newRow("a set opened") << "open"
                                  << "Open" << true;
    QTest::newRow("description typed") << "description"
                                       << "Description" << false;
    QTest::newRow("description chosen") << "description chosen"
                                        << "Description" << true;
}

void TestListUndo::prepare(const QString &operation)
{
    if (operation == QStringLiteral("mode back") || operation == QStringLiteral("tension")) {
        QTest::mouseClick(w<QPushButton>(QStringLiteral("Button1")), Qt::LeftButton);
        QVERIFY(list()->isOverrideMode());
    }
}

void TestListUndo::perform(const QString &operation)
{
    if (operation == QStringLiteral("note")) {
        choose(drop("pitch", 3), note("a"));
    } else if (operation == QStringLiteral("note deleted")) {
        drop("pitch", 2)->setFocus();
        QTest::keyClick(drop("pitch", 2), Qt::Key_Delete);
    } else if (operation == QStringLiteral("material")) {
        choose(drop("fundMat", 2), 3);
    } else if (operation == QStringLiteral("octave material")) {
        choose(drop("OctMat", 2), 2);
    } else if (operation == QStringLiteral("box")) {
        QTest::mouseClick(w<QCheckBox>(QStringLiteral("diapCHk7")), Qt::LeftButton);
    } else if (operation == QStringLiteral("pitch standard")) {
        choose(w<DropDownList>(QStringLiteral("Ahz2")),
               static_cast<int>(PitchStandards().indexOf(QStringLiteral("415"))));
    } else if (operation == QStringLiteral("length typed")) {
        GuiFixture::retype(spin("StringLen2"), QStringLiteral("72"));
        QTest::keyClick(spin("StringLen2"), Qt::Key_Tab);
    } else if (operation == QStringLiteral("length stepped")) {
        pressUp(spin("StringLen2"), 3);
    } else if (operation == QStringLiteral("diapason length")) {
        GuiFixture::retype(spin("DiapLen"), QStringLiteral("150"));
        QTest::keyClick(spin("DiapLen"), Qt::Key_Return);
    } else if (operation == QStringLiteral("adjust")) {
        pressUp(spin("Adjust2"), 2);
    } else if (operation.startsWith(QStringLiteral("mode"))) {
        QTest::mouseClick(w<QPushButton>(QStringLiteral("Button1")), Qt::LeftButton);
    } else if (operation == QStringLiteral("tension")) {
        GuiFixture::retype(field("ten1"), QStringLiteral("50"));
        QTest::keyClick(field("ten1"), Qt::Key_Return);
    } else if (operation == QStringLiteral("diapason tension")) {
        GuiFixture::retype(field("tenD"), QStringLiteral("40"));
        QTest::keyClick(field("tenD"), Qt::Key_Return);
    } else if (operation == QStringLiteral("diapason tension left")) {
        GuiFixture::retype(field("tenD"), QStringLiteral("41"));
        drop("fundMat", 5)->setFocus(); // as a click there
    } else if (operation == QStringLiteral("fill down")) {
        action("N6CourseVT1")->trigger();
    } else if (operation == QStringLiteral("fill down theorbo")) {
        action("TheorboTuning1")->trigger();
    } else if (operation == QStringLiteral("material to all")) {
        action("MaterialAll1")->trigger();
    } else if (operation == QStringLiteral("clear all")) {
        f.platform().answers.push_back(Platform::Answer::Yes);
        f.platform().saveChoices.push_back(SaveChoice::Discard);
        action("C1")->trigger();
        QCOMPARE(f.platform().takeBoxTexts(), QStringList{"Are you sure?"});
    } else if (operation == QStringLiteral("open")) {
        f.writeFile(QStringLiteral("silk.set"), silkSet());
        f.platform().fileNames.push_back(f.path(QStringLiteral("silk.set")));
        f.platform().saveChoices.push_back(SaveChoice::Discard);
        action("Open1")->trigger();
    } else if (operation == QStringLiteral("description")) {
        auto *instname = w<QComboBox>(QStringLiteral("instname"));
        instname->setFocus();
        QTest::keyClicks(instname, QStringLiteral("Archlute in G"));
    } else if (operation == QStringLiteral("description chosen")) {
        auto *instname = w<QComboBox>(QStringLiteral("instname"));
        instname->setFocus();
        QTest::keyClick(instname, Qt::Key_Down);
    } else {
        QFAIL(qPrintable(QStringLiteral("no operation ") + operation));
    }
}

void TestListUndo::operation()
{
    QFETCH(QString, operation);
    QFETCH(QString, step);
    QFETCH(bool, redoByCtrlY);
    startList();
    fillSome();
    prepare(operation);
    table();
    const Instrument::Snapshot before = instrument().snapshot();
    const QStringList shownBefore = shown();

    perform(operation);
    table(); // the user goes on elsewhere: a field being typed into is left
    const Instrument::Snapshot after = instrument().snapshot();
    const QStringList shownAfter = shown();
    QVERIFY2(after != before, "the operation changed nothing");
    QVERIFY(shownAfter != shownBefore);
    QCOMPARE(undo()->text(), QStringLiteral("Undo ") + step);
    QVERIFY(undo()->isEnabled());
    QVERIFY(!redo()->isEnabled());

    // Ctrl+Z: the model as before, and every control shows it.
    key(Qt::Key_Z);
    QVERIFY2(instrument().snapshot() == before,
             qPrintable(difference(instrument().snapshot(), before)));
    QCOMPARE(shown(), shownBefore);
    QCOMPARE(redo()->text(), QStringLiteral("Redo ") + step);
    QVERIFY(redo()->isEnabled());

    // Redo: as after the operation.
    if (redoByCtrlY)
        key(Qt::Key_Y);
    else
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(instrument().snapshot() == after,
             qPrintable(difference(instrument().snapshot(), after)));
    QCOMPARE(shown(), shownAfter);
    QCOMPARE(undo()->text(), QStringLiteral("Undo ") + step);
    QVERIFY(!redo()->isEnabled());

    // And undone once more through the menu item.
    undo()->trigger();
    QVERIFY(instrument().snapshot() == before);
    QCOMPARE(shown(), shownBefore);
    QVERIFY(f.platform().takeBoxTexts().isEmpty());
}

void TestListUndo::openedSetUndoneGivesBackTheMaterialLines()
{
    startList();
    fillSome();
    const QStringList running = form()->settings().lines();
    const QString fdia1 = w<QLineEdit>(QStringLiteral("fdia1"))->text();
    f.writeFile(QStringLiteral("silk.set"), silkSet());
    f.platform().fileNames.push_back(f.path(QStringLiteral("silk.set")));
    f.platform().saveChoices.push_back(SaveChoice::Discard);
    action("Open1")->trigger();
    QCOMPARE(form()->settings().lines().mid(6, 6),
             (QStringList{"Silk", "Wire", "Silver wire", "Copper wire", "Hemp", "Linen"}));
    QCOMPARE(drop("fundMat", 1)->currentText(), QStringLiteral("Silk"));
    QCOMPARE(undo()->text(), QStringLiteral("Undo Open"));

    undo()->trigger();
    // The lines the set replaced, the hints line untouched; the lists and
    // diameters as they were.
    QCOMPARE(form()->settings().lines(), running);
    QCOMPARE(list()->materialNames(), SettingsList::defaultLines().mid(6, 6));
    for (int n : {1, 14}) {
        QStringList items;
        for (int i = 0; i < drop("fundMat", n)->count(); ++i)
            items << drop("fundMat", n)->itemText(i);
        QCOMPARE(items, SettingsList::defaultLines().mid(6, 6));
    }
    QCOMPARE(drop("pitch", 1)->currentText(), QStringLiteral("g'"));
    QCOMPARE(w<QLineEdit>(QStringLiteral("fdia1"))->text(), fdia1);
    // The main window shows the densities again when it is next activated.
    GuiFixture::activate(form());
    QCOMPARE(f.find<QLabel>(form(), QStringLiteral("gutlab"))->text(), running.value(0));

    GuiFixture::activate(list());
    redo()->trigger();
    QCOMPARE(form()->settings().lines().mid(0, 6),
             (QStringList{"1.5", "1.2", "1.9", "1.25", "1.4", "1.1"}));
    QCOMPARE(drop("OctMat", 3)->itemText(5), QStringLiteral("Linen"));
    QCOMPARE(w<QComboBox>(QStringLiteral("instname"))->currentText(), QStringLiteral("Silk lute"));
}

void TestListUndo::lengthTypedBackToItsValueIsNoStep()
{
    startList();
    fillSome();
    QCOMPARE(undo()->text(), QStringLiteral("Undo Material"));
    GuiFixture::retype(spin("StringLen2"), QStringLiteral("70"));
    QCOMPARE(list()->courses()[0].strLen, 70);
    GuiFixture::retype(spin("StringLen2"), QStringLiteral("60"));
    QTest::keyClick(spin("StringLen2"), Qt::Key_Tab);
    // 70, 7, the emptied field, 6 and 60 again: no step at all.
    QCOMPARE(undo()->text(), QStringLiteral("Undo Material"));
    // Typed in two goes, two steps.
    GuiFixture::retype(spin("StringLen2"), QStringLiteral("65"));
    QTest::keyClick(spin("StringLen2"), Qt::Key_Tab);
    GuiFixture::retype(spin("StringLen2"), QStringLiteral("75"));
    QTest::keyClick(spin("StringLen2"), Qt::Key_Tab);
    key(Qt::Key_Z);
    QCOMPARE(spin("StringLen2")->text(), QStringLiteral("65"));
    key(Qt::Key_Z);
    QCOMPARE(spin("StringLen2")->text(), QStringLiteral("60"));
    QCOMPARE(undo()->text(), QStringLiteral("Undo Material"));
}

void TestListUndo::textFieldKeepsItsOwnUndo()
{
    startList();
    fillSome();
    auto *instname = w<QComboBox>(QStringLiteral("instname"));
    instname->setFocus();
    QTest::keyClicks(instname, QStringLiteral("Lute"));
    // Ctrl+Z in the field undoes the typing there, not a step of the window.
    QTest::keyClick(instname, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(instname->currentText() != QStringLiteral("Lute"));
    QCOMPARE(instrument().description(), instname->currentText());
    QCOMPARE(drop("fundMat", 7)->currentIndex(), 0);
    QCOMPARE(undo()->text(), QStringLiteral("Undo Material"));

    // In a tension field too.
    QTest::mouseClick(w<QPushButton>(QStringLiteral("Button1")), Qt::LeftButton);
    QLineEdit *ten1 = field("ten1");
    GuiFixture::retype(ten1, QStringLiteral("50"));
    QTest::keyClick(ten1, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(ten1->text() != QStringLiteral("50"));
    QVERIFY(list()->isOverrideMode());
    QCOMPARE(undo()->text(), QStringLiteral("Undo Mode"));
}

void TestListUndo::densitiesChangedElsewhereStay()
{
    startList();
    fillSome();
    choose(drop("pitch", 3), note("a"));
    // A density changed in the main window (its dialog) is no step of the list.
    form()->settings().setLine(0, QStringLiteral("1.2"));
    GuiFixture::activate(form());
    GuiFixture::activate(list());
    const QString fdia1 = w<QLineEdit>(QStringLiteral("fdia1"))->text();
    choose(drop("pitch", 4), note("f"));
    key(Qt::Key_Z);
    QCOMPARE(drop("pitch", 4)->currentIndex(), -1);
    QCOMPARE(form()->settings().line(0), QStringLiteral("1.2"));
    QCOMPARE(w<QLineEdit>(QStringLiteral("fdia1"))->text(), fdia1);
    QCOMPARE(drop("pitch", 3)->currentText(), QStringLiteral("a"));
}

void TestListUndo::saveMarksCleanWithoutEmptying()
{
    startList();
    fillSome();
    QVERIFY(list()->hasUnsavedChanges());
    f.platform().fileNames.push_back(f.path(QStringLiteral("lute.set")));
    action("Save1")->trigger();
    QVERIFY(!list()->hasUnsavedChanges());
    QVERIFY(!list()->isWindowModified());
    QCOMPARE(list()->windowTitle(), QStringLiteral("Mirravo32 List view"));
    // Every step is still there.
    QCOMPARE(undo()->text(), QStringLiteral("Undo Material"));
    for (int i = 0; i < 7; ++i)
        key(Qt::Key_Z);
    QCOMPARE(drop("pitch", 1)->currentIndex(), -1);
    QVERIFY(!undo()->isEnabled());
    QVERIFY(list()->hasUnsavedChanges());
    for (int i = 0; i < 7; ++i)
        key(Qt::Key_Y);
    QVERIFY(!list()->hasUnsavedChanges());
    QCOMPARE(setBytes(), f.readFile(QStringLiteral("lute.set")));
    QVERIFY(f.platform().takeSaveQuestions().isEmpty());
}

void TestListUndo::modifiedMarkInTheTitle()
{
    startList();
    QCOMPARE(list()->windowTitle(), QStringLiteral("Mirravo32 List view"));
    QVERIFY(!list()->isWindowModified());
    choose(drop("pitch", 1), note("g'"));
    QVERIFY(list()->isWindowModified());
    QCOMPARE(list()->windowTitle(), QStringLiteral("Mirravo32 List view[*]"));
    // What the window system shows: Qt's mark in place of the placeholder.
    QCOMPARE(list()->windowHandle()->title(), QStringLiteral("Mirravo32 List view*"));
    key(Qt::Key_Z);
    QVERIFY(!list()->isWindowModified());
    QCOMPARE(list()->windowTitle(), QStringLiteral("Mirravo32 List view"));
    QCOMPARE(list()->windowHandle()->title(), QStringLiteral("Mirravo32 List view"));
    // An opened set is saved state.
    key(Qt::Key_Y);
    f.writeFile(QStringLiteral("silk.set"), silkSet());
    f.platform().fileNames.push_back(f.path(QStringLiteral("silk.set")));
    action("Open1")->trigger();
    QCOMPARE(f.platform().takeSaveQuestions(), QStringList{"Save changes to Untitled?"});
    QVERIFY(!list()->isWindowModified());
    QCOMPARE(list()->windowTitle(), QStringLiteral("Mirravo32 List view"));
    // Undone, the window holds what it held before: unsaved changes.
    key(Qt::Key_Z);
    QVERIFY(list()->isWindowModified());
}

void TestListUndo::question_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("named"); // the set was saved as lute.set before the change
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("nameGiven"); // Save of an unnamed set: the name dialog
    QTest::addColumn<bool>("goesOn");

    const int save = int(SaveChoice::Save);
    const int discard = int(SaveChoice::Discard);
    const int cancel = int(SaveChoice::Cancel);
    for (const char *trigger :
         {"window closed", "Exit", "main window closed", "Open", "Clear All"}) {
        const QString t = QLatin1String(trigger);
        QTest::addRow("%s, Save to lute.set", trigger) << t << true << save << false << true;
        QTest::addRow("%s, Save under a new name", trigger) << t << false << save << true << true;
        QTest::addRow("%s, Save, name dialog cancelled", trigger)
            << t << false << save << false << false;
        QTest::addRow("%s, Discard", trigger) << t << true << discard << false << true;
        QTest::addRow("%s, Discard, unnamed", trigger) << t << false << discard << false << true;
        QTest::addRow("%s, Cancel", trigger) << t << true << cancel << false << false;
    }
}

void TestListUndo::question()
{
    QFETCH(QString, trigger);
    QFETCH(bool, named);
    QFETCH(int, answer);
    QFETCH(bool, nameGiven);
    QFETCH(bool, goesOn);
    startList();
    fillSome();
    QByteArray saved;
    if (named) {
        f.platform().fileNames.push_back(f.path(QStringLiteral("lute.set")));
        action("Save1")->trigger();
        saved = f.readFile(QStringLiteral("lute.set"));
    }
    choose(drop("pitch", 3), note("a"));
    QVERIFY(list()->isWindowModified());
    const QStringList changed = shown();
    const QByteArray changedBytes = setBytes();
    f.writeFile(QStringLiteral("silk.set"), silkSet());

    const qsizetype dialogs = f.platform().fileDialogs.size();
    const auto choice = SaveChoice(answer);
    f.platform().saveChoices.push_back(choice);
    if (choice == SaveChoice::Save && !named)
        f.platform().fileNames.push_back(
            nameGiven ? std::optional(f.path(QStringLiteral("new.set"))) : std::nullopt);
    loseWork(trigger);

    QCOMPARE(f.platform().takeSaveQuestions(),
             QStringList{named ? "Save changes to lute.set?" : "Save changes to Untitled?"});
    if (trigger == QStringLiteral("Clear All"))
        QCOMPARE(f.platform().takeBoxTexts(), QStringList{"Are you sure?"});
    QVERIFY(f.platform().takeBoxTexts().isEmpty());

    // The file: written with the changes only when so answered.
    const bool written = choice == SaveChoice::Save && (named || nameGiven);
    if (named)
        QCOMPARE(f.readFile(QStringLiteral("lute.set")), written ? changedBytes : saved);
    QCOMPARE(QFile::exists(f.path(QStringLiteral("new.set"))), !named && written);
    if (!named && written)
        QCOMPARE(f.readFile(QStringLiteral("new.set")), changedBytes);
    // A name is asked for only when the set has none; Open asks for its file.
    const int nameDialogs = choice == SaveChoice::Save && !named ? 1 : 0;
    const int openDialogs = trigger == QStringLiteral("Open") && goesOn ? 1 : 0;
    QCOMPARE(f.platform().fileDialogs.size() - dialogs, nameDialogs + openDialogs);

    // What happens to the windows and the model.
    const bool closing =
        trigger == QStringLiteral("window closed") || trigger == QStringLiteral("Exit");
    QCOMPARE(list()->isVisible(), !(closing && goesOn));
    QCOMPARE(form()->isVisible(), !(trigger == QStringLiteral("main window closed") && goesOn));
    if (trigger == QStringLiteral("Open") && goesOn) {
        QCOMPARE(instrument().description(), QStringLiteral("Silk lute"));
        QVERIFY(!list()->hasUnsavedChanges());
        key(Qt::Key_Z); // the changes are still there to undo to
        QCOMPARE(shown(), changed);
    } else if (trigger == QStringLiteral("Clear All") && goesOn) {
        QCOMPARE(drop("pitch", 1)->currentIndex(), -1);
        QVERIFY(list()->hasUnsavedChanges());
        key(Qt::Key_Z);
        QCOMPARE(shown(), changed);
    } else {
        QCOMPARE(shown(), changed);
        QCOMPARE(list()->hasUnsavedChanges(), !written);
    }
}

void TestListUndo::noQuestionWithoutChanges()
{
    startList();
    QVERIFY(list()->close());
    GuiFixture::activate(list());
    choose(drop("pitch", 1), note("g'"));
    key(Qt::Key_Z);
    QVERIFY(list()->close());
    GuiFixture::activate(list());
    choose(drop("pitch", 1), note("g'"));
    f.platform().fileNames.push_back(f.path(QStringLiteral("lute.set")));
    key(Qt::Key_S);
    QVERIFY(list()->close());
    QVERIFY(form()->close());
    QVERIFY(f.platform().takeSaveQuestions().isEmpty());
}

void TestListUndo::questionComesOnce()
{
    startList();
    choose(drop("pitch", 1), note("g'"));
    // Exit closes the window and ends the program: one question.
    f.platform().saveChoices.push_back(SaveChoice::Discard);
    key(Qt::Key_X);
    QVERIFY(!list()->isVisible());
    QCOMPARE(f.platform().takeSaveQuestions().size(), 1);
    // Discarded, the same changes are not asked about again when the main
    // window closes.
    QVERIFY(form()->close());
    QVERIFY(f.platform().takeSaveQuestions().isEmpty());

    // A further change is.
    GuiFixture::activate(form());
    form()->ListView1Click();
    GuiFixture::activate(list());
    QVERIFY(list()->isWindowModified());
    choose(drop("pitch", 2), note("d'"));
    f.platform().saveChoices.push_back(SaveChoice::Cancel);
    QVERIFY(!form()->close());
    QCOMPARE(f.platform().takeSaveQuestions().size(), 1);
    QVERIFY(form()->isVisible());
}

void TestListUndo::otherUnsavedChanges()
{
    // The analysis's choices are the document's unsaved work too: the list's
    // mark and question follow them, whichever window changed them.
    startList();
    analysis::Study &study = f.program().document->study();
    QCOMPARE(list()->windowTitle(), QStringLiteral("Mirravo32 List view"));
    study.setSnap(analysis::Snap::NextThicker);
    QVERIFY(list()->isWindowModified());
    QVERIFY(list()->hasUnsavedChanges());
    f.platform().saveChoices.push_back(SaveChoice::Cancel);
    QVERIFY(!list()->close());
    QCOMPARE(f.platform().takeSaveQuestions(), QStringList{"Save changes to Untitled?"});
    study.setSnap(analysis::Snap::Nearest);
    QVERIFY(!list()->isWindowModified());
    QCOMPARE(list()->windowTitle(), QStringLiteral("Mirravo32 List view"));
    QVERIFY(list()->close());
    QVERIFY(f.platform().takeSaveQuestions().isEmpty());
}

void TestListUndo::failedSaveKeepsTheWork_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("unwritable"); // the file that cannot be written
    QTest::addColumn<QString>("said");       // what the warning says, when known
    for (const char *trigger : {"window closed", "Exit", "Open", "Clear All"}) {
        QTest::addRow("%s, the set file", trigger)
            << QString::fromLatin1(trigger) << "lute.set" << QString();
        QTest::addRow("%s, the analysis file", trigger)
            << QString::fromLatin1(trigger) << "lute.analysis.json"
            << "The analysis file lute.analysis.json could not be written; the set itself was "
               "saved.";
    }
}

// Save answered to the question writes what it can; whatever part could not
// be written, nothing goes on: the window stays with all the work, says what
// was not written, and asks again.
void TestListUndo::failedSaveKeepsTheWork()
{
    QFETCH(QString, trigger);
    QFETCH(QString, unwritable);
    QFETCH(QString, said);
    startList();
    fillSome();
    f.platform().fileNames.push_back(f.path(QStringLiteral("lute.set")));
    action("Save1")->trigger();
    choose(drop("pitch", 3), note("a"));
    f.program().document->study().setSnap(analysis::Snap::NextThicker);
    const QStringList changed = shown();
    const analysis::Choices chosen = f.program().document->study().choices();
    // A folder where the file should go: no one may write it, root neither.
    QFile::remove(f.path(unwritable));
    QVERIFY(QDir(f.path(QString())).mkdir(unwritable));
    f.writeFile(QStringLiteral("silk.set"), silkSet());

    const qsizetype dialogs = f.platform().fileDialogs.size();
    f.platform().saveChoices.push_back(SaveChoice::Save);
    loseWork(trigger);

    QCOMPARE(f.platform().takeSaveQuestions(), QStringList{"Save changes to lute.set?"});
    QStringList boxes = f.platform().takeBoxTexts();
    if (trigger == QStringLiteral("Clear All"))
        QCOMPARE(boxes.takeFirst(), QStringLiteral("Are you sure?"));
    QCOMPARE(boxes.size(), 1);
    if (!said.isEmpty())
        QCOMPARE(boxes.first(), said);
    // Nothing went on: no open dialog, the windows there, the work as it was.
    QCOMPARE(f.platform().fileDialogs.size(), dialogs);
    QVERIFY(list()->isVisible());
    QVERIFY(form()->isVisible());
    QCOMPARE(shown(), changed);
    QCOMPARE(f.program().document->study().choices(), chosen);
    QVERIFY(list()->isWindowModified());
    // Asked again, and Discard lets it go on.
    f.platform().saveChoices.push_back(SaveChoice::Discard);
    QVERIFY(list()->close());
    QCOMPARE(f.platform().takeSaveQuestions().size(), 1);
}

void TestListUndo::undoUnderAModalDialogDoesNothing()
{
    startList();
    fillSome();
    table();
    const Instrument::Snapshot before = instrument().snapshot();
    const QStringList shownBefore = shown();
    // A dialog modal to the whole program, shown as exec() shows it (without
    // its event loop, which a test's ended program would not run).
    QMessageBox box(QMessageBox::Information, QStringLiteral("Modal"), QStringLiteral("A dialog"),
                    QMessageBox::Ok, list());
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activeModalWidget(), &box);
    // The keys reach the list window as the window system gives them, and
    // as a widget of it would get them.
    QTest::keyClick(list()->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(drop("pitch", 14), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(drop("pitch", 14), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(instrument().snapshot() == before);
    QCOMPARE(shown(), shownBefore);
    QCOMPARE(undo()->text(), QStringLiteral("Undo Material"));
    box.hide();

    // Without the dialog, the same key undoes.
    GuiFixture::activate(list());
    key(Qt::Key_Z);
    QCOMPARE(drop("fundMat", 7)->currentIndex(), -1);
}

QTEST_MAIN(TestListUndo)
#include "tst_listundo.moc"
