// The list window driven as a user drives it, offscreen.
#include "guifixture.h"
#include "support/courses.h"
#include "support/listfields.h"

#include "list/list.h"
#include "physics/numtext.h"
#include "physics/pitch.h"
#include "report/textview.h"
#include "setfile/setcodec.h"
#include "settings/settingslist.h"
#include "shell/dropdownlist.h"
#include "shell/spinedit.h"
#include "single/form1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

using Box = Platform::Box;
using BoxList = QList<FakePlatform::BoxRecord>;

namespace {

// Diameter text of a string computed on its own, as the table should show it.
QString diameter(int pitchIdx, long double tension, int length = 60, bool octave = false)
{
    stringOb r;
    r.init();
    r.aHz = 440;
    r.pitchIdx = pitchIdx;
    r.strLen = length;
    r.fundMat = 0;
    r.octMat = 0;
    r.fundTen = Real6(tension);
    r.octTen = Real6(tension);
    const SettingsList s = SettingsList::defaults();
    return RealToText(octave ? r.Odiam(s) : r.Diam(s), 2);
}

long double suggestedValue(int type, int adjust, int length = 60)
{
    stringOb r;
    r.init();
    r.strLen = length;
    return r.tension(type, adjust);
}

QString suggested(int type, int adjust, int length = 60)
{
    return RealToText(suggestedValue(type, adjust, length), 0);
}

bool sameCourse(const stringOb &a, const stringOb &b)
{
    return a.strLen == b.strLen && a.diapLen == b.diapLen && a.aHz == b.aHz &&
           a.pitchIdx == b.pitchIdx && a.fundMat == b.fundMat && a.octMat == b.octMat &&
           a.isDiap == b.isDiap && a.fundTen == b.fundTen && a.octTen == b.octTen &&
           a.diapFundTen == b.diapFundTen && a.diapOctTen == b.diapOctTen;
}

bool hasInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != QColor(Qt::white))
                return true;
        }
    }
    return false;
}

} // namespace

class TestList : public QObject
{
    Q_OBJECT

private:
    GuiFixture f;
    TList *list() { return f.program().list.get(); }
    TForm1 *form() { return f.program().form1.get(); }
    template <class T = QWidget> T *w(const QString &name) { return f.find<T>(list(), name); }
    QLineEdit *field(const QString &name) { return w<QLineEdit>(name); }
    QString text(const QString &name) { return field(name)->text(); }
    DropDownList *drop(const QString &name) { return w<DropDownList>(name); }
    DropDownList *drop(const char *stem, int n)
    {
        return drop(QLatin1String(stem) + QString::number(n));
    }
    QCheckBox *diap(int n) { return w<QCheckBox>(QStringLiteral("diapCHk%1").arg(n)); }
    SpinEdit *spin(const char *name) { return w<SpinEdit>(QLatin1String(name)); }
    QAction *action(const char *name)
    {
        auto *a = list()->findChild<QAction *>(QLatin1String(name));
        if (!a)
            qFatal("no action %s", name);
        return a;
    }
    /// What every control of the window shows, and the state behind it.
    QStringList windowState()
    {
        QStringList out;
        for (int n = 1; n <= 14; ++n) {
            out << QStringLiteral("%1: %2 %3 %4 %5 [%6] [%7]")
                       .arg(n)
                       .arg(drop("pitch", n)->currentIndex())
                       .arg(drop("fundMat", n)->currentIndex())
                       .arg(drop("OctMat", n)->currentIndex())
                       .arg(n >= 7 && diap(n)->isChecked())
                       .arg(text(QStringLiteral("fdia%1").arg(n)),
                            text(QStringLiteral("oDia%1").arg(n)));
            const stringOb &r = list()->courses()[n - 1];
            out << QStringLiteral("record %1: %2 %3 %4 %5 %6 %7 %8 %9 %10")
                       .arg(n)
                       .arg(r.strLen)
                       .arg(r.diapLen)
                       .arg(r.aHz)
                       .arg(r.pitchIdx)
                       .arg(r.fundMat)
                       .arg(r.octMat)
                       .arg(r.isDiap)
                       .arg(static_cast<double>(r.fundTen.toLongDouble()))
                       .arg(static_cast<double>(r.diapFundTen.toLongDouble()));
        }
        out << tensionTexts() << list()->tensions() << form()->settings().lines()
            << drop(QStringLiteral("fundMat1"))->itemText(5)
            << w<QPushButton>(QStringLiteral("Button1"))->text()
            << drop(QStringLiteral("Ahz2"))->currentText() << spin("StringLen2")->text()
            << spin("DiapLen")->text() << spin("Adjust2")->text()
            << w<QComboBox>(QStringLiteral("instname"))->currentText();
        return out;
    }
    /// Opens \a bytes as a set file through the window's menu.
    void openSet(const QByteArray &bytes)
    {
        f.writeFile(QStringLiteral("open.set"), bytes);
        f.platform().fileNames.push_back(f.path(QStringLiteral("open.set")));
        action("Open1")->trigger();
    }
    QStringList tensionTexts()
    {
        QStringList out;
        for (const char *n : kTensionFields)
            out << text(QLatin1String(n));
        return out;
    }

    /// Starts the program with the list window shown and active.
    void startList(const std::optional<QByteArray> &settingsFile = std::nullopt)
    {
        f.start(settingsFile);
        form()->ListView1Click();
        GuiFixture::activate(list());
    }
    /// The user picks item \a index of \a d (the list is put on the item
    /// above and moved down with the arrow key, which is a user's choice).
    static void choose(DropDownList *d, int index)
    {
        d->setFocus();
        d->select(index - 1);
        QTest::keyClick(d, Qt::Key_Down);
    }
    /// A course with a note and material 0 for both strings.
    void fillCourse(int n, int pitchIdx)
    {
        choose(drop("pitch", n), pitchIdx);
        choose(drop("fundMat", n), 0);
        choose(drop("OctMat", n), 0);
    }
    void pressUp(QWidget *target, int times)
    {
        target->setFocus();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(target, Qt::Key_Up);
    }
    void clickModeButton()
    {
        QTest::mouseClick(w<QPushButton>(QStringLiteral("Button1")), Qt::LeftButton);
    }
    /// Types into a tension field and presses Enter.
    void enter(const char *name, const QString &typed)
    {
        GuiFixture::retype(field(QLatin1String(name)), typed);
        QTest::keyClick(field(QLatin1String(name)), Qt::Key_Return);
    }

private slots:
    void cleanup() { f.stop(); }

    // The table.
    void startState();
    void tensionFieldsFollowAdjust_data();
    void tensionFieldsFollowAdjust();
    void courseDiameters_data();
    void courseDiameters();
    void diapasonCascade();
    void deleteClearsAList_data();
    void deleteClearsAList();
    void unnamedMaterialCountsAsNone();
    void lengthChanges();
    void activationAfterDensityChange();
    void activationAfterRename();
    void badDensityReportsOncePerActivation();
    void hintsFromTheListWindow_data();
    void hintsFromTheListWindow();
    void controlsBuiltLaterShowTheHints_data();
    void controlsBuiltLaterShowTheHints();

    // Tension modes.
    void modeSwitch_data();
    void modeSwitch();
    void tensionEnter_data();
    void tensionEnter();
    void leavingATensionField_data();
    void leavingATensionField();

    // Fill-down tunings and Clear All.
    void fillDown_data();
    void fillDown();
    void fillDownWithoutStartingPitch();
    void clearAll_data();
    void clearAll();

    // Keys of the window and of its fields.
    void shortcuts();
    void editingKeysStayInTextFields_data();
    void editingKeysStayInTextFields();

    // String sets.
    void saveWritesTheCurrentLayout();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void cancelledDialogsChangeNothing();
    void reopenAfterClearAll_data();
    void reopenAfterClearAll();
    void openOlderLayout();
    void openIncompatibleFile();
    void openMissingFile();
    void openedDiapasonChecksTheLowerCourses();
    void openedPitchStandardOutsideTheList();
    void openedIndexesOutsideTheLists();
    void corruptSetLeavesTheWindowAsItWas_data();
    void corruptSetLeavesTheWindowAsItWas();
    void oddSetShowsWhatTheInstrumentHolds_data();
    void oddSetShowsWhatTheInstrumentHolds();
    void failedSaveKeepsThePreviousFile();

    // Reports.
    void textReportOnTheClipboard();
    void previewIsDrawn();
    void printing_data();
    void printing();
};

void TestList::startState()
{
    startList();
    QCOMPARE(list()->windowTitle(), QStringLiteral("Mirravo32 List view"));
    QCOMPARE(list()->size(), QSize(804, 493));
    QCOMPARE(drop(QStringLiteral("Ahz2"))->currentText(), QStringLiteral("440"));
    QCOMPARE(spin("StringLen2")->text(), QStringLiteral("60"));
    QCOMPARE(spin("DiapLen")->text(), QStringLiteral("100"));
    QCOMPARE(spin("Adjust2")->text(), QStringLiteral("0"));
    auto *instname = w<QComboBox>(QStringLiteral("instname"));
    QVERIFY(instname->currentText().isEmpty());
    QCOMPARE(instname->count(), 15);
    QCOMPARE(instname->itemText(11), QStringLiteral("Theorbo"));
    QCOMPARE(w<QPushButton>(QStringLiteral("Button1"))->text(), QStringLiteral("Overide"));
    QCOMPARE(w<QLabel>(QStringLiteral("Label3"))->text(), QStringLiteral("Suggested Tension (N)"));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(field(QLatin1String(kTensionFields[i]))->isReadOnly(), i < 4);
    QCOMPARE(list()->tensions(), (QStringList{"0", "1", "2", "3", "4", "35", "30"}));
    QVERIFY(!list()->isOverrideMode());
    QCOMPARE(list()->tensionDecimals(), 0);
    QCOMPARE(list()->materialNames(), SettingsList::defaultLines().mid(6, 6));
    for (int n = 1; n <= 14; ++n) {
        QCOMPARE(drop("pitch", n)->currentIndex(), -1);
        QCOMPARE(drop("pitch", n)->count(), 56);
        QCOMPARE(drop("pitch", n)->font().family(), QStringLiteral("vardune"));
        QCOMPARE(drop("fundMat", n)->currentIndex(), -1);
        QCOMPARE(drop("OctMat", n)->currentIndex(), -1);
        QCOMPARE(drop("OctMat", n)->itemText(5), QStringLiteral("User Def 2"));
        QVERIFY(text(QStringLiteral("fdia%1").arg(n)).isEmpty());
        QVERIFY(text(QStringLiteral("oDia%1").arg(n)).isEmpty());
        QCOMPARE(list()->findChild<QCheckBox *>(QStringLiteral("diapCHk%1").arg(n)) != nullptr,
                 n >= 7);
        const stringOb &r = list()->courses()[n - 1];
        QCOMPARE(r.pitchIdx, -1);
        QCOMPARE(r.strLen, 60);
        QCOMPARE(r.aHz, 440);
    }
    // Hints are on (the default settings line), with the designed texts.
    QVERIFY(action("Hints1")->isChecked());
    QCOMPARE(w(QStringLiteral("GroupBox9"))->toolTip(),
             QStringLiteral("Check if diapason present"));
    QCOMPARE(w(QStringLiteral("Panel3"))->toolTip(),
             QStringLiteral("Click to toggle overide/suggest tension modes"));
    QCOMPARE(w(QStringLiteral("DiapLen"))->toolTip(),
             QStringLiteral("Select diapason string length"));
    // The menus.
    QCOMPARE(action("C1")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    QCOMPARE(action("Exit1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    QCOMPARE(action("Hints1")->text(), QStringLiteral("Hints"));
    QCOMPARE(action("TextVIew1")->text(), QStringLiteral("Text VIew"));
    QStringList menus;
    for (QAction *a : list()->menuBar()->actions())
        menus << a->text();
    QCOMPARE(menus, (QStringList{"&File", "&Edit", "F&ill Down", "&View", "Help"}));
}

void TestList::tensionFieldsFollowAdjust_data()
{
    QTest::addColumn<int>("ups");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("adjust 0") << 0
                              << QStringList{"   35", "   32", "   28", "   26", "   35", "   30"};
    QTest::newRow("adjust 3") << 1
                              << QStringList{"   36", "   33", "   29", "   26", "   36", "   31"};
    QTest::newRow("adjust -15") << -5 << QStringList{"   30", "   27", "   24",
                                                     "   22", "   30", "   26"};
}

void TestList::tensionFieldsFollowAdjust()
{
    QFETCH(int, ups);
    QFETCH(QStringList, expected);
    startList();
    SpinEdit *adjust = spin("Adjust2");
    adjust->setFocus();
    for (int i = 0; i < std::abs(ups); ++i)
        QTest::keyClick(adjust, ups > 0 ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(tensionTexts(), expected);
    stringOb r;
    r.strLen = 60;
    const stringOb &first = list()->courses()[0];
    QCOMPARE(first.fundTen.toLongDouble(), r.tension(1, adjust->value()));
    QCOMPARE(first.octTen.toLongDouble(), r.tension(4, adjust->value()));
    QCOMPARE(first.diapFundTen.toLongDouble(), roundReal6(35.0L * (adjust->value() + 100) * 0.01L));
}

void TestList::courseDiameters_data()
{
    QTest::addColumn<int>("course");
    QTest::addColumn<QString>("noteName");
    QTest::addColumn<bool>("diapason");
    QTest::addColumn<QString>("fundamental");
    QTest::addColumn<QString>("octave");

    QTest::newRow("course 1 g'") << 1 << "g'" << false << " 0.39"
                                 << " 0.17";
    QTest::newRow("course 7 D") << 7 << "D" << false << " 1.86"
                                << " 0.89";
    QTest::newRow("course 7 D diapason") << 7 << "D" << true << " 1.24"
                                         << " 0.58";
}

void TestList::courseDiameters()
{
    QFETCH(int, course);
    QFETCH(QString, noteName);
    QFETCH(bool, diapason);
    QFETCH(QString, fundamental);
    QFETCH(QString, octave);
    startList();
    const QString fdia = QStringLiteral("fdia%1").arg(course);
    const QString oDia = QStringLiteral("oDia%1").arg(course);
    choose(drop("pitch", course), note(noteName.toLatin1().constData()));
    QVERIFY(text(fdia).isEmpty()); // a note without a material
    choose(drop("fundMat", course), 0);
    QVERIFY(text(oDia).isEmpty());
    choose(drop("OctMat", course), 0);
    if (diapason)
        QTest::mouseClick(diap(course), Qt::LeftButton);
    QCOMPARE(text(fdia), fundamental);
    QCOMPARE(text(oDia), octave);
    const stringOb &r = list()->courses()[course - 1];
    QCOMPARE(int(r.isDiap), diapason ? 1 : 0);
    if (diapason) {
        QCOMPARE(r.diapLen, 100);
        for (int n = 8; n <= 14; ++n)
            QVERIFY(diap(n)->isChecked());
        QVERIFY(list()->AnyDiapason());
    } else {
        QVERIFY(!list()->AnyDiapason());
    }
    for (int n = 1; n <= 14; ++n) {
        if (n != course)
            QVERIFY(text(QStringLiteral("fdia%1").arg(n)).isEmpty());
    }
}

void TestList::diapasonCascade()
{
    startList();
    fillCourse(9, note("B-"));
    const QString stopped = text(QStringLiteral("fdia9"));

    // Course 8 alone, while course 7 is no diapason.
    QTest::mouseClick(diap(8), Qt::LeftButton);
    QVERIFY(diap(8)->isChecked());
    QVERIFY(!diap(7)->isChecked());
    QVERIFY(!diap(9)->isChecked());
    QCOMPARE(text(QStringLiteral("fdia9")), stopped);

    // Course 7 takes every lower course with it.
    QTest::mouseClick(diap(7), Qt::LeftButton);
    for (int n = 7; n <= 14; ++n)
        QVERIFY2(diap(n)->isChecked(), qPrintable(QString::number(n)));
    QVERIFY(text(QStringLiteral("fdia9")) != stopped);
    QCOMPARE(int(list()->courses()[8].isDiap), 1);

    // Unchecking a lower course is undone at once.
    QTest::mouseClick(diap(11), Qt::LeftButton);
    QVERIFY(diap(11)->isChecked());

    // Unchecking course 7 leaves the lower ones checked.
    QTest::mouseClick(diap(7), Qt::LeftButton);
    QVERIFY(!diap(7)->isChecked());
    for (int n = 8; n <= 14; ++n)
        QVERIFY(diap(n)->isChecked());
    QCOMPARE(int(list()->courses()[6].isDiap), 0);

    // A longer diapason length changes only the diapasons.
    const QString course1Before = text(QStringLiteral("fdia9"));
    fillCourse(1, note("g'"));
    const QString first = text(QStringLiteral("fdia1"));
    pressUp(spin("DiapLen"), 5);
    QCOMPARE(text(QStringLiteral("fdia1")), first);
    QVERIFY(text(QStringLiteral("fdia9")) != course1Before);
}

void TestList::deleteClearsAList_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<bool>("fundamentalShown");
    QTest::addColumn<bool>("octaveShown");
    QTest::newRow("note") << "pitch" << false << false;
    QTest::newRow("material") << "fundMat" << false << true;
    QTest::newRow("octave material") << "OctMat" << true << false;
}

void TestList::deleteClearsAList()
{
    QFETCH(QString, stem);
    QFETCH(bool, fundamentalShown);
    QFETCH(bool, octaveShown);
    startList();
    fillCourse(3, note("a"));
    QVERIFY(!text(QStringLiteral("fdia3")).isEmpty());
    QVERIFY(!text(QStringLiteral("oDia3")).isEmpty());
    DropDownList *d = drop(stem.toLatin1().constData(), 3);
    d->setFocus();
    QTest::keyClick(d, Qt::Key_Delete);
    QCOMPARE(d->currentIndex(), -1);
    QCOMPARE(!text(QStringLiteral("fdia3")).isEmpty(), fundamentalShown);
    QCOMPARE(!text(QStringLiteral("oDia3")).isEmpty(), octaveShown);
}

void TestList::unnamedMaterialCountsAsNone()
{
    startList();
    form()->settings().setLine(11, QString());
    GuiFixture::activate(form());
    GuiFixture::activate(list());
    QVERIFY(drop("fundMat", 2)->itemText(5).isEmpty());
    choose(drop("pitch", 2), note("d'"));
    choose(drop("fundMat", 2), 5);
    QCOMPARE(drop("fundMat", 2)->currentIndex(), -1);
    QCOMPARE(list()->courses()[1].fundMat, -1);
    QVERIFY(text(QStringLiteral("fdia2")).isEmpty());
}

void TestList::lengthChanges()
{
    startList();
    fillCourse(1, note("g'"));
    pressUp(spin("StringLen2"), 10);
    QCOMPARE(text(QStringLiteral("ten1")), suggested(1, 0, 70));
    QCOMPARE(text(QStringLiteral("fdia1")),
             diameter(note("g'"), textToNumber(suggested(1, 0, 70)), 70));
    QCOMPARE(list()->courses()[13].strLen, 70);
}

void TestList::activationAfterDensityChange()
{
    startList();
    fillCourse(1, note("g'"));
    QCOMPARE(text(QStringLiteral("fdia1")), QStringLiteral(" 0.39"));
    form()->settings().setLine(0, QStringLiteral("1.2"));
    GuiFixture::activate(form());
    GuiFixture::activate(list());
    QCOMPARE(text(QStringLiteral("fdia1")), QStringLiteral(" 0.41"));
    QCOMPARE(drop("fundMat", 1)->currentIndex(), 0);
    QCOMPARE(drop("OctMat", 1)->currentIndex(), 0);
}

void TestList::activationAfterRename()
{
    startList();
    choose(drop("fundMat", 4), 4);
    choose(drop("OctMat", 5), 1);
    form()->settings().setLine(10, QStringLiteral("Silk"));
    GuiFixture::activate(form());
    GuiFixture::activate(list());
    QCOMPARE(drop("fundMat", 4)->currentText(), QStringLiteral("Silk"));
    QCOMPARE(drop("OctMat", 5)->currentText(), QStringLiteral("Nylon"));
    QCOMPARE(drop("OctMat", 14)->itemText(4), QStringLiteral("Silk"));
    QCOMPARE(drop("fundMat", 1)->currentIndex(), -1);
}

void TestList::badDensityReportsOncePerActivation()
{
    startList();
    fillCourse(1, note("g'"));
    form()->settings().setLine(0, QStringLiteral("abc"));
    GuiFixture::activate(form());
    QCOMPARE(f.platform().takeBoxTexts(), QStringList{"invalid entry"}); // the main window's
    GuiFixture::activate(list());
    QCOMPARE(f.platform().takeBoxTexts(), QStringList{"invalid entry"});
    QCOMPARE(text(QStringLiteral("fdia1")), QStringLiteral(" 0.39")); // left as it was

    // Closing the error box gives the window back its focus: no new report.
    QMessageBox box;
    GuiFixture::activate(&box);
    box.hide();
    GuiFixture::activate(list());
    QCOMPARE(f.platform().takeBoxTexts(), QStringList());

    // Once the density is mended, the next real activation shows it.
    form()->settings().setLine(0, QStringLiteral("1.2"));
    GuiFixture::activate(form());
    GuiFixture::activate(list());
    QCOMPARE(f.platform().takeBoxTexts(), QStringList());
    QCOMPARE(text(QStringLiteral("fdia1")), QStringLiteral(" 0.41"));
    if (qEnvironmentVariableIsSet("LIST_SHOT"))
        list()->grab().save(QString::fromLocal8Bit(qgetenv("LIST_SHOT")));
}

void TestList::hintsFromTheListWindow_data()
{
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<bool>("onAtStart");
    QTest::newRow("on") << QByteArray("1") << true;
    QTest::newRow("off") << QByteArray("0") << false;
}

void TestList::hintsFromTheListWindow()
{
    QFETCH(QByteArray, flag);
    QFETCH(bool, onAtStart);
    const QByteArray head("1.36\r\n1.12\r\n1.81\r\n1.3\r\n1.36\r\n1.36\r\nGut\r\nNylon\r\nPVF\r\n"
                          "Nylgut\r\nA\r\nB\r\n");
    startList(head + flag + "\r\n");
    const QStringList listHinted = {"GroupBox2", "GroupBox3", "GroupBox4",  "GroupBox5",
                                    "GroupBox6", "GroupBox9", "GroupBox8",  "Panel3",
                                    "instname",  "Ahz2",      "StringLen2", "DiapLen"};
    auto hintsShown = [&] {
        int shown = 0;
        for (const QString &name : listHinted)
            shown += w(name)->toolTip().isEmpty() ? 0 : 1;
        return shown;
    };
    QCOMPARE(action("Hints1")->isChecked(), onAtStart);
    QCOMPARE(hintsShown(), onAtStart ? 12 : 0);

    for (bool on : {!onAtStart, onAtStart}) {
        QTest::keyClick(list(), Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(action("Hints1")->isChecked(), on);
        QCOMPARE(form()->findChild<QAction *>(QStringLiteral("Popuphints1"))->isChecked(), on);
        QCOMPARE(hintsShown(), on ? 12 : 0);
        QCOMPARE(f.find<QWidget>(form(), QStringLiteral("StrLen"))->toolTip().isEmpty(), !on);
        QCOMPARE(f.readFile(QStringLiteral("pelloq32.ini")), head + (on ? "1" : "0") + "\r\n");
    }
    QCOMPARE(w(QStringLiteral("GroupBox8"))->toolTip().isEmpty(), !onAtStart);
}

void TestList::controlsBuiltLaterShowTheHints_data()
{
    // The list window's controls are built when it is first shown: they show
    // the hints as switched by then, or their design when nothing could be
    // switched (no hints line).
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<int>("toggles");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("hintsShown");
    QTest::addColumn<int>("errors");
    QTest::newRow("on, toggled off in the main window")
        << QByteArray("1\r\n") << 1 << false << false << 0;
    QTest::newRow("off, toggled twice") << QByteArray("0\r\n") << 2 << false << false << 0;
    QTest::newRow("off, toggled on") << QByteArray("0\r\n") << 1 << true << true << 0;
    QTest::newRow("no hints line: the design") << QByteArray() << 1 << false << true << 2;
}

void TestList::controlsBuiltLaterShowTheHints()
{
    QFETCH(QByteArray, flag);
    QFETCH(int, toggles);
    QFETCH(bool, checked);
    QFETCH(bool, hintsShown);
    QFETCH(int, errors);
    const QByteArray head("1.36\r\n1.12\r\n1.81\r\n1.3\r\n1.36\r\n1.36\r\nGut\r\nNylon\r\nPVF\r\n"
                          "Nylgut\r\nA\r\nB\r\n");
    f.start(head + flag);
    QVERIFY(!list()->isBuilt());
    for (int i = 0; i < toggles; ++i)
        form()->findChild<QAction *>(QStringLiteral("Popuphints1"))->trigger();
    QCOMPARE(f.platform().takeBoxTexts().size(), errors);
    form()->ListView1Click();
    GuiFixture::activate(list());
    QVERIFY(list()->isBuilt());
    QCOMPARE(action("Hints1")->isChecked(), checked);
    QCOMPARE(w(QStringLiteral("Panel3"))->toolTip().isEmpty(), !hintsShown);
    QCOMPARE(w(QStringLiteral("DiapLen"))->toolTip().isEmpty(), !hintsShown);
}

void TestList::modeSwitch_data()
{
    QTest::addColumn<int>("ups");
    QTest::addColumn<QStringList>("copied");
    QTest::addColumn<QStringList>("recalculated");
    QTest::newRow("adjust 0") << 0
                              << QStringList{"   35", "   32", "   28", "   26", "   35", "   30"}
                              << QStringList{"35.00", "32.00", "28.00", "26.00", "35.00", "30.00"};
    QTest::newRow("adjust 3") << 1
                              << QStringList{"   36", "   33", "   29", "   26", "   36", "   31"}
                              << QStringList{"37.08", "33.99", "29.87", "26.78", "37.08", "31.93"};
}

void TestList::modeSwitch()
{
    QFETCH(int, ups);
    QFETCH(QStringList, copied);
    QFETCH(QStringList, recalculated);
    startList();
    pressUp(spin("Adjust2"), ups);
    fillCourse(1, note("g'"));
    const QString before = text(QStringLiteral("fdia1"));

    clickModeButton();
    QVERIFY(list()->isOverrideMode());
    QCOMPARE(list()->tensionDecimals(), 2);
    QCOMPARE(w<QPushButton>(QStringLiteral("Button1"))->text(), QStringLiteral("Suggest"));
    auto *label = w<QLabel>(QStringLiteral("Label3"));
    QCOMPARE(label->text(), QStringLiteral("Enter tension"));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    for (int i = 0; i < 4; ++i) {
        QLineEdit *e = field(QLatin1String(kTensionFields[i]));
        QVERIFY(!e->isReadOnly());
        QCOMPARE(e->palette().color(QPalette::Text), QColor(255, 0, 0));
    }
    // Nothing is recalculated by the switch itself.
    QCOMPARE(tensionTexts(), copied);
    QCOMPARE(list()->tensions(), QStringList{"1"} + copied);
    QCOMPARE(text(QStringLiteral("fdia1")), before);

    // The next input change recalculates from the copied values.
    pressUp(spin("DiapLen"), 1);
    QCOMPARE(tensionTexts(), recalculated);
    if (ups == 0)
        QCOMPARE(text(QStringLiteral("fdia1")), QStringLiteral(" 0.39"));
    QCOMPARE(list()->courses()[0].fundTen.toLongDouble(),
             roundReal6(textToNumber(recalculated[0])));

    // Back to Suggest mode: recalculated at once.
    clickModeButton();
    QVERIFY(!list()->isOverrideMode());
    QCOMPARE(list()->tensionDecimals(), 0);
    QCOMPARE(w<QPushButton>(QStringLiteral("Button1"))->text(), QStringLiteral("Overide"));
    QCOMPARE(label->text(), QStringLiteral("Suggested Tension (N)"));
    QVERIFY(field(QStringLiteral("ten1"))->isReadOnly());
    QCOMPARE(text(QStringLiteral("ten1")), suggested(1, 3 * ups));
    QCOMPARE(text(QStringLiteral("fdia1")), before);
    QCOMPARE(list()->tensions().first(), QStringLiteral("0"));
}

void TestList::tensionEnter_data()
{
    QTest::addColumn<bool>("override");
    QTest::addColumn<int>("ups"); // adjust steps of 3 before the entry
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("fdia1");

    QTest::newRow("40 N in ten1") << true << 0 << "ten1"
                                  << "40"
                                  << "40.00"
                                  << "40" << QStringList() << " 0.42";
    QTest::newRow("its own two decimals") << true << 0 << "ten1"
                                          << "35.00"
                                          << "35.00"
                                          << "35.00" << QStringList() << " 0.39";
    QTest::newRow("blanks around") << true << 0 << "ten1"
                                   << " 40 "
                                   << "40.00"
                                   << " 40 " << QStringList() << " 0.42";
    QTest::newRow("zero") << true << 0 << "ten2"
                          << "0"
                          << " 1.00"
                          << "1" << QStringList{"Invalid Entry!"} << " 0.39";
    QTest::newRow("negative") << true << 0 << "tenO"
                              << "-5"
                              << " 1.00"
                              << "1" << QStringList{"Invalid Entry!"} << " 0.39";
    QTest::newRow("typed under adjust 6") << true << 2 << "ten1"
                                          << "40"
                                          << "40.00"
                                          << "40" << QStringList() << " 0.42";
    QTest::newRow("not a number") << true << 0 << "ten1"
                                  << "4x"
                                  << "4x"
                                  << "   35" << QStringList{"invalid entry"} << " 0.39";
    QTest::newRow("suggest: ten1 does nothing")
        << false << 2 << "ten1"
        << ""
        << "   37"
        << "1" << QStringList() << diameter(note("g'"), suggestedValue(1, 6));
    QTest::newRow("suggest: tenD 40") << false << 0 << "tenD"
                                      << "40"
                                      << "   40"
                                      << "40" << QStringList() << " 0.39";
    QTest::newRow("suggest: tenD under adjust 6") << false << 2 << "tenOD"
                                                  << "33"
                                                  << "   33"
                                                  << "33" << QStringList() << " 0.39";
}

void TestList::tensionEnter()
{
    QFETCH(bool, override);
    QFETCH(int, ups);
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, item);
    QFETCH(QStringList, boxes);
    QFETCH(QString, fdia1);
    startList();
    fillCourse(1, note("g'"));
    fillCourse(7, note("D"));
    QTest::mouseClick(diap(7), Qt::LeftButton);
    if (override)
        clickModeButton();
    pressUp(spin("Adjust2"), ups);
    f.platform().speakerCalls.clear();

    QLineEdit *e = field(fieldName);
    if (!typed.isEmpty())
        GuiFixture::retype(e, typed);
    else
        e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);

    QCOMPARE(f.platform().takeBoxTexts(), boxes);
    if (boxes == QStringList{"Invalid Entry!"}) {
        QCOMPARE(f.platform().speakerCalls.size(), 6); // the alert came first
    }
    QCOMPARE(e->text(), shown);
    const int k = static_cast<int>(
                      std::find(std::begin(kTensionFields), std::end(kTensionFields), fieldName) -
                      std::begin(kTensionFields)) +
                  1;
    QCOMPARE(list()->tensions()[k], item);
    const bool accepted = !boxes.contains(QStringLiteral("invalid entry"));
    const bool acted = override || fieldName.startsWith(QStringLiteral("tenD")) ||
                       fieldName == QStringLiteral("tenOD");
    QCOMPARE(spin("Adjust2")->text(),
             acted && accepted ? QStringLiteral("0") : QString::number(3 * ups));
    QCOMPARE(text(QStringLiteral("fdia1")), fdia1);
    if (fieldName == QStringLiteral("tenD")) {
        // Every diapason's fundamental takes the new tension.
        QCOMPARE(list()->courses()[6].diapFundTen.toLongDouble(), 40.0L);
        QCOMPARE(list()->courses()[13].diapFundTen.toLongDouble(), 40.0L);
        stringOb r = list()->courses()[6];
        QCOMPARE(text(QStringLiteral("fdia7")), RealToText(r.Diam(form()->settings()), 2));
    }
}

void TestList::leavingATensionField_data()
{
    QTest::addColumn<bool>("override");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed"); // empty: only passing through
    QTest::addColumn<QStringList>("after");

    QTest::newRow("suggest: through tenD at adjust 6")
        << false << "tenD" << QString()
        << QStringList{"   35", "   32", "   28", "   26", "   35", "   30"};
    QTest::newRow("suggest: 40 typed in tenD at adjust 6")
        << false << "tenD"
        << "40" << QStringList{"   35", "   32", "   28", "   26", "   40", "   30"};
    QTest::newRow("override: through ten2 at adjust 6")
        << true << "ten2" << QString()
        << QStringList{"35.00", "32.00", "28.00", "26.00", "35.00", "30.00"};
    QTest::newRow("override: 29.5 typed in ten3 at adjust 6")
        << true << "ten3"
        << "29.5" << QStringList{"35.00", "32.00", "29.50", "26.00", "35.00", "30.00"};
    QTest::newRow("suggest: through ten1 changes nothing")
        << false << "ten1" << QString()
        << QStringList{suggested(1, 6), suggested(2, 6), suggested(3, 6),
                       suggested(4, 6), "   37",         "   32"};
}

void TestList::leavingATensionField()
{
    QFETCH(bool, override);
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(QStringList, after);
    startList();
    if (override)
        clickModeButton();
    pressUp(spin("Adjust2"), 2);
    QLineEdit *e = field(fieldName);
    if (typed.isEmpty())
        e->setFocus(Qt::TabFocusReason);
    else
        GuiFixture::retype(e, typed);
    QTest::keyClick(e, Qt::Key_Tab);
    QVERIFY(!e->hasFocus());
    QCOMPARE(tensionTexts(), after);
    const bool acted = override || fieldName.startsWith(QStringLiteral("tenD"));
    QCOMPARE(spin("Adjust2")->text(), acted ? QStringLiteral("0") : QStringLiteral("6"));
}

void TestList::fillDown_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("notes"); // courses 2 on; "" for no note

    QTest::newRow("Ren. Tuning from g'") << "N6CourseVT1"
                                         << "g'" << QStringList{"d'", "a", "f", "c", "G"};
    QTest::newRow("Baroque Tuning from f'") << "N11courseD1"
                                            << "f'" << QStringList{"d'", "a", "f", "d", "A"};
    QTest::newRow("4 course from a'") << "N4course1"
                                      << "a'" << QStringList{"e'", "c'", "g"};
    QTest::newRow("5 course from e'") << "N5course1"
                                      << "e'" << QStringList{"b", "g", "d", "A"};
    QTest::newRow("Ren. Tuning from B runs out") << "N6CourseVT1"
                                                 << "B" << QStringList{"F+", "C+", "A'", "E'", ""};
    // Once past the last note, the later courses of the fill get no note either.
    QTest::newRow("Ren. Tuning from F' runs out early")
        << "N6CourseVT1"
        << "F'" << QStringList{"C'", "", "", "", ""};
}

void TestList::fillDown()
{
    QFETCH(QString, item);
    QFETCH(QString, start);
    QFETCH(QStringList, notes);
    startList();
    // Courses that already hold something: materials on 2, a note on every
    // course past the fill, and on 6 (emptied only when the fill reaches it).
    choose(drop("fundMat", 2), 1);
    for (int n = 2; n <= 8; ++n)
        choose(drop("pitch", n), 30 + n);
    choose(drop("pitch", 1), note(start.toLatin1().constData()));

    action(item.toLatin1().constData())->trigger();
    for (int k = 0; k < notes.size(); ++k) {
        DropDownList *d = drop("pitch", k + 2);
        QCOMPARE(d->currentText(), notes[k]);
        QCOMPARE(d->currentIndex() == -1, notes[k].isEmpty());
        QCOMPARE(list()->courses()[k + 1].pitchIdx, d->currentIndex());
    }
    // Courses after the fill keep their notes.
    for (int n = static_cast<int>(notes.size()) + 2; n <= 8; ++n)
        QCOMPARE(drop("pitch", n)->currentIndex(), 30 + n);
    QCOMPARE(drop("pitch", 1)->currentText(), start);
    QCOMPARE(drop("fundMat", 2)->currentIndex(), 1);
    // A course with a material shows its new diameter at once.
    QCOMPARE(text(QStringLiteral("fdia2")).isEmpty(), notes[0].isEmpty());
    QVERIFY(f.platform().takeBoxes().isEmpty());
}

void TestList::fillDownWithoutStartingPitch()
{
    startList();
    choose(drop("pitch", 2), 5);
    f.platform().speakerCalls.clear();
    action("N6CourseVT1")->trigger();
    QCOMPARE(f.platform().takeBoxes(), (BoxList{{Box::Warning, QString(), "No starting pitch!"}}));
    QVERIFY(f.platform().speakerCalls.isEmpty());
    QCOMPARE(drop("pitch", 2)->currentIndex(), 5);
}

void TestList::clearAll_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestList::clearAll()
{
    QFETCH(bool, yes);
    startList();
    pressUp(spin("DiapLen"), 20);
    choose(drop(QStringLiteral("Ahz2")), 3);
    w<QComboBox>(QStringLiteral("instname"))->setFocus();
    QTest::keyClicks(w<QComboBox>(QStringLiteral("instname")), QStringLiteral("My lute"));
    for (int n = 1; n <= 14; ++n)
        fillCourse(n, 10 + n);
    QTest::mouseClick(diap(7), Qt::LeftButton);
    clickModeButton();
    pressUp(spin("Adjust2"), 2);
    const QStringList fieldsBefore = tensionTexts();
    const QString fdiaBefore = text(QStringLiteral("fdia9"));

    // Shift+Del on a list of the table asks first.
    f.platform().answers.push_back(yes ? Platform::Answer::Yes : Platform::Answer::No);
    drop("pitch", 3)->setFocus();
    QTest::keyClick(drop("pitch", 3), Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(f.platform().takeBoxes(),
             (BoxList{{Box::QuestionStop, "Clear All", "Are you sure?"}}));

    // Untouched in both cases.
    QCOMPARE(spin("Adjust2")->text(), QStringLiteral("6"));
    QCOMPARE(spin("DiapLen")->text(), QStringLiteral("120"));
    QCOMPARE(spin("StringLen2")->text(), QStringLiteral("60"));
    QCOMPARE(drop(QStringLiteral("Ahz2"))->currentText(), QStringLiteral("415"));
    if (!yes) {
        QVERIFY(list()->isOverrideMode());
        QCOMPARE(tensionTexts(), fieldsBefore);
        QCOMPARE(text(QStringLiteral("fdia9")), fdiaBefore);
        QCOMPARE(drop("pitch", 3)->currentIndex(), 13);
        QCOMPARE(w<QComboBox>(QStringLiteral("instname"))->currentText(),
                 QStringLiteral("My lute"));
        QVERIFY(diap(7)->isChecked());
        return;
    }
    QVERIFY(!list()->isOverrideMode());
    QVERIFY(w<QComboBox>(QStringLiteral("instname"))->currentText().isEmpty());
    QCOMPARE(tensionTexts(), (QStringList{suggested(1, 6), suggested(2, 6), suggested(3, 6),
                                          suggested(4, 6), "   37", "   32"}));
    for (int n = 1; n <= 14; ++n) {
        QCOMPARE(drop("pitch", n)->currentIndex(), -1);
        QCOMPARE(drop("fundMat", n)->currentIndex(), -1);
        QCOMPARE(drop("OctMat", n)->currentIndex(), -1);
        QVERIFY(text(QStringLiteral("fdia%1").arg(n)).isEmpty());
        QVERIFY(text(QStringLiteral("oDia%1").arg(n)).isEmpty());
        if (n >= 7)
            QVERIFY(!diap(n)->isChecked());
        const stringOb &r = list()->courses()[n - 1];
        QCOMPARE(r.pitchIdx, -1);
        QCOMPARE(r.fundMat, -1);
        QCOMPARE(r.octMat, -1);
        QCOMPARE(int(r.isDiap), 0);
    }
    QVERIFY(!list()->AnyDiapason());
    // The diapason tensions are kept, as last read from the fields.
    QCOMPARE(list()->tensions().mid(5), (QStringList{"   35", "   30"}));

    // Leaving the window and coming back shows nothing either.
    GuiFixture::activate(form());
    GuiFixture::activate(list());
    for (int n = 1; n <= 14; ++n) {
        QCOMPARE(drop("fundMat", n)->currentIndex(), -1);
        QVERIFY(text(QStringLiteral("oDia%1").arg(n)).isEmpty());
    }
}

void TestList::shortcuts()
{
    startList();
    choose(drop("pitch", 1), note("g'"));
    choose(drop("fundMat", 1), 1);
    QWidget *table = drop("fundMat", 1);
    table->setFocus();

    QTest::keyClick(table, Qt::Key_F1);
    QCOMPARE(f.platform().helpRequests, QStringList{f.dir() + "Vardune.hlp#introduction"});

    QTest::keyClick(table, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(f.platform().pagesPrinted, 1);

    QTest::keyClick(table, Qt::Key_F3);
    QVERIFY(f.program().textView->isVisible());
    QCoreApplication::processEvents(); // the preview's own activation first
    QCOMPARE(QApplication::activeWindow(), f.program().textView.get());
    GuiFixture::activate(list());

    f.platform().fileNames.push_back(std::nullopt);
    QTest::keyClick(table, Qt::Key_O, Qt::ControlModifier);
    f.platform().fileNames.push_back(std::nullopt);
    QTest::keyClick(table, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f.platform().fileDialogs.size(), 2);

    form()->hide();
    QTest::keyClick(table, Qt::Key_F2);
    QVERIFY(form()->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activeWindow(), form());
    GuiFixture::activate(list());

    // Ctrl+X ends the program: the list window closes (it is only hidden).
    QTest::keyClick(table, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(!list()->isVisible());
    QVERIFY(f.program().list);

    // The pop-up menu's items.
    auto *popup = list()->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
    QStringList items;
    for (QAction *a : popup->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(items, (QStringList{"Load", "Save", "-", "Hints"}));
}

void TestList::editingKeysStayInTextFields_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+X in the description")
        << "instname" << int(Qt::Key_X) << int(Qt::ControlModifier);
    QTest::newRow("Shift+Del in the description")
        << "instname" << int(Qt::Key_Delete) << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+X in tenD") << "tenD" << int(Qt::Key_X) << int(Qt::ControlModifier);
    QTest::newRow("Shift+Del in tenOD") << "tenOD" << int(Qt::Key_Delete) << int(Qt::ShiftModifier);
    QTest::newRow("Shift+Del in the length")
        << "StringLen2" << int(Qt::Key_Delete) << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+X in the diapason length")
        << "DiapLen" << int(Qt::Key_X) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+X in the adjustment")
        << "Adjust2" << int(Qt::Key_X) << int(Qt::ControlModifier);
}

void TestList::editingKeysStayInTextFields()
{
    QFETCH(QString, fieldName);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    startList();
    choose(drop("pitch", 1), note("g'"));
    QWidget *target = w(fieldName);
    QLineEdit *lineEdit = qobject_cast<QLineEdit *>(target);
    if (!lineEdit)
        lineEdit = target->findChild<QLineEdit *>();
    target->setFocus();
    if (fieldName == QStringLiteral("instname"))
        QTest::keyClicks(target, QStringLiteral("Lute"));
    lineEdit->selectAll();
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The text was cut; no question, the window and the table stay.
    QVERIFY(lineEdit->text().isEmpty());
    QVERIFY(list()->isVisible());
    QCOMPARE(drop("pitch", 1)->currentText(), QStringLiteral("g'"));
    f.platform().takeBoxes(); // an emptied tension or length is the user's to correct
}

void TestList::saveWritesTheCurrentLayout()
{
    startList();
    auto *instname = w<QComboBox>(QStringLiteral("instname"));
    instname->setFocus();
    QTest::keyClicks(instname, QStringLiteral("6 course lute"));
    fillCourse(1, note("g'"));
    fillCourse(7, note("D"));
    QTest::mouseClick(diap(7), Qt::LeftButton);
    pressUp(spin("Adjust2"), 1);

    const QString path = f.path(QStringLiteral("lute.set"));
    f.platform().fileNames.push_back(path);
    QTest::keyClick(drop("pitch", 1), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(f.platform().boxes.isEmpty()); // a new name asks nothing

    QCOMPARE(f.platform().fileDialogs.size(), 1);
    const Platform::FileDialog &d = f.platform().fileDialogs.first();
    QCOMPARE(d.presetName, QStringLiteral("*.set"));
    QCOMPARE(d.typeLabel, QStringLiteral(".set"));
    QCOMPARE(d.defaultExtension, QStringLiteral("set"));
    QCOMPARE(d.directory + QLatin1Char('/'), f.dir());

    // The fields as they stand became the tension texts.
    QCOMPARE(list()->tensions().mid(1), tensionTexts());
    const QByteArray bytes = f.readFile(QStringLiteral("lute.set"));
    QCOMPARE(bytes.size(), 1624);
    QCOMPARE(bytes, setfile::encodeSetFile(list()->courses(), list()->tensions(),
                                           form()->settings(), QStringLiteral("6 course lute")));
    QCOMPARE(setfile::readSetRecord(bytes, 13).text, QStringLiteral("6 course lute"));
    QCOMPARE(int(setfile::readSetRecord(bytes, 9).course.isDiap), 1);
}

void TestList::overwriteQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestList::overwriteQuestion()
{
    QFETCH(bool, yes);
    startList();
    f.writeFile(QStringLiteral("old.set"), "old contents");
    f.platform().fileNames.push_back(f.path(QStringLiteral("old.set")));
    f.platform().answers.push_back(yes ? Platform::Answer::Yes : Platform::Answer::No);
    action("Save2")->trigger();
    QCOMPARE(f.platform().takeBoxes(),
             (BoxList{{Box::QuestionWarning, QString(), "Filename already in use. Overwrite?"}}));
    QCOMPARE(f.readFile(QStringLiteral("old.set")).size(), yes ? 1624 : 12);
}

void TestList::cancelledDialogsChangeNothing()
{
    startList();
    fillCourse(1, note("g'"));
    clickModeButton();
    const QStringList before = list()->tensions();
    f.platform().fileNames.push_back(std::nullopt);
    action("Save1")->trigger();
    f.platform().fileNames.push_back(std::nullopt);
    action("load1")->trigger();
    QCOMPARE(f.platform().fileDialogs.size(), 2);
    QCOMPARE(f.platform().fileDialogs[1].typeLabel, QStringLiteral("set"));
    QVERIFY(list()->isOverrideMode());
    QCOMPARE(list()->tensions(), before);
    QCOMPARE(drop("pitch", 1)->currentText(), QStringLiteral("g'"));
    QVERIFY(QDir(f.dir()).entryList({QStringLiteral("*.set")}).isEmpty());
}

void TestList::reopenAfterClearAll_data()
{
    QTest::addColumn<bool>("override");
    QTest::addColumn<int>("upsAtOpen"); // adjust steps between clearing and opening
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("suggest") << false << 0
                             << QStringList{"   35", "   32", "   28", "   26", "   35", "   30"}
                             << QStringList{"    0", "   35", "   32", "   28",
                                            "   26", "   35", "   30"};
    QTest::newRow("override") << true << 0
                              << QStringList{"35.00", "32.00", "28.00", "26.00", "35.00", "30.00"}
                              << QStringList{"1",     "35.00", "32.00", "28.00",
                                             "26.00", "35.00", "30.00"};
    QTest::newRow("override, opened at adjust 3")
        << true << 1 << QStringList{"36.05", "32.96", "28.84", "26.78", "36.05", "30.90"}
        << QStringList{"1", "35.00", "32.00", "28.00", "26.00", "35.00", "30.00"};
}

void TestList::reopenAfterClearAll()
{
    QFETCH(bool, override);
    QFETCH(int, upsAtOpen);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, items);
    startList();
    auto *instname = w<QComboBox>(QStringLiteral("instname"));
    instname->setFocus();
    QTest::keyClicks(instname, QStringLiteral("Theorbo"));
    pressUp(spin("StringLen2"), 0);
    for (int n = 1; n <= 9; ++n)
        fillCourse(n, 10 + 3 * n);
    choose(drop("OctMat", 2), 3);
    QTest::keyClick(drop("OctMat", 3), Qt::Key_Delete);
    QTest::mouseClick(diap(8), Qt::LeftButton);
    if (override)
        clickModeButton();
    const auto saved = list()->courses();
    const QString fdia8 = text(QStringLiteral("fdia8"));

    f.platform().fileNames.push_back(f.path(QStringLiteral("set1.set")));
    action("Save1")->trigger();
    f.platform().answers.push_back(Platform::Answer::Yes);
    action("C1")->trigger();
    f.platform().takeBoxes();
    pressUp(spin("Adjust2"), upsAtOpen);
    QVERIFY(text(QStringLiteral("fdia1")).isEmpty());

    f.platform().fileNames.push_back(f.path(QStringLiteral("set1.set")));
    QTest::keyClick(drop("pitch", 1), Qt::Key_O, Qt::ControlModifier);
    QVERIFY(f.platform().boxes.isEmpty());
    QVERIFY(!list()->isLoadingSet());
    QCOMPARE(list()->isOverrideMode(), override);
    QCOMPARE(list()->tensionDecimals(), override ? 2 : 0);
    QCOMPARE(tensionTexts(), fields);
    QCOMPARE(list()->tensions(), items);
    QCOMPARE(instname->currentText(), QStringLiteral("Theorbo"));
    for (int n = 1; n <= 14; ++n) {
        QVERIFY2(sameCourse(list()->courses()[n - 1], saved[n - 1]),
                 qPrintable(QString::number(n)));
        QCOMPARE(drop("pitch", n)->currentIndex(), saved[n - 1].pitchIdx);
        QCOMPARE(drop("fundMat", n)->currentIndex(), saved[n - 1].fundMat);
        QCOMPARE(drop("OctMat", n)->currentIndex(), saved[n - 1].octMat);
        if (n >= 7)
            QCOMPARE(diap(n)->isChecked(), n == 8);
    }
    QCOMPARE(drop("OctMat", 2)->currentText(), QStringLiteral("Nylgut"));
    QCOMPARE(text(QStringLiteral("fdia8")), fdia8);
    QVERIFY(text(QStringLiteral("oDia3")).isEmpty());
    QVERIFY(!text(QStringLiteral("oDia2")).isEmpty());
}

void TestList::openOlderLayout()
{
    startList();
    auto record = [](const char *t0, const char *t1, const char *t2, const char *t3) {
        return setfile::encodeLegacySetRecord(
            {{QLatin1String(t0), QLatin1String(t1), QLatin1String(t2), QLatin1String(t3)}});
    };
    QByteArray file = record("70", "3", "Old lute", "1");
    file += record("2", "0", "0", "36");  // course 1: g', gut, gut octave
    file += record("7", "1", "-1", "33"); // course 2: d', nylon
    file += record("-1", "3", "3", "29"); // course 3: no note, code 3 is gut
    file += record("-1", "-1", "-1", "27");
    file += record("-1", "-1", "-1", "40");  // the diapason tension
    file += record("-1", "-1", "-1", "110"); // the diapason length
    file += record("31", "5", "5", "");      // course 7: D, gut diapason
    for (int r = 8; r <= 14; ++r)
        file += record("-1", "-1", "-1", "");
    QCOMPARE(file.size(), 15360);
    f.writeFile(QStringLiteral("old.set"), file);
    f.platform().fileNames.push_back(f.path(QStringLiteral("old.set")));
    action("Open1")->trigger();
    QVERIFY(f.platform().boxes.isEmpty());

    QVERIFY(list()->isOverrideMode());
    QCOMPARE(w<QComboBox>(QStringLiteral("instname"))->currentText(), QStringLiteral("Old lute"));
    QCOMPARE(drop(QStringLiteral("Ahz2"))->currentText(), QStringLiteral("415"));
    QCOMPARE(spin("StringLen2")->text(), QStringLiteral("70"));
    QCOMPARE(spin("DiapLen")->text(), QStringLiteral("110"));
    QCOMPARE(tensionTexts(), (QStringList{"36.00", "33.00", "29.00", "27.00", "40.00", "30.00"}));
    QCOMPARE(drop("pitch", 1)->currentText(), QStringLiteral("g'"));
    QCOMPARE(drop("OctMat", 1)->currentIndex(), 0);
    QCOMPARE(drop("pitch", 2)->currentText(), QStringLiteral("d'"));
    QCOMPARE(drop("fundMat", 2)->currentIndex(), 1);
    QCOMPARE(drop("OctMat", 2)->currentIndex(), -1);
    QCOMPARE(drop("fundMat", 3)->currentIndex(), 0);
    QCOMPARE(drop("pitch", 7)->currentText(), QStringLiteral("D"));
    for (int n = 7; n <= 14; ++n)
        QVERIFY(diap(n)->isChecked());

    const stringOb &c1 = list()->courses()[0];
    QCOMPARE(c1.strLen, 70);
    QCOMPARE(c1.aHz, 415);
    QCOMPARE(c1.fundTen.toLongDouble(), 36.0L);
    const stringOb &c7 = list()->courses()[6];
    QCOMPARE(int(c7.isDiap), 1);
    QCOMPARE(c7.diapLen, 110);
    QCOMPARE(c7.aHz, 415);
    QCOMPARE(c7.diapOctTen.toLongDouble(), 40.0L);
    QCOMPARE(text(QStringLiteral("fdia1")), RealToText(c1.Diam(form()->settings()), 2));
    QCOMPARE(text(QStringLiteral("fdia7")), RealToText(c7.Diam(form()->settings()), 2));
    QCOMPARE(text(QStringLiteral("oDia7")), RealToText(c7.Odiam(form()->settings()), 2));
}

void TestList::openIncompatibleFile()
{
    startList();
    fillCourse(1, note("g'"));
    clickModeButton();
    const QString fdia1 = text(QStringLiteral("fdia1"));
    f.writeFile(QStringLiteral("small.set"), QByteArray(100, 'x'));
    f.platform().fileNames.push_back(f.path(QStringLiteral("small.set")));
    f.platform().speakerCalls.clear();
    action("Open1")->trigger();
    QCOMPARE(f.platform().takeBoxes(), (BoxList{{Box::Error, QString(), "Incompatible File"}}));
    QCOMPARE(f.platform().speakerCalls.size(), 6);
    QVERIFY(!list()->isOverrideMode());
    QVERIFY(!list()->isLoadingSet());
    QCOMPARE(drop("pitch", 1)->currentText(), QStringLiteral("g'"));
    QCOMPARE(drop("fundMat", 1)->currentIndex(), 0);
    QCOMPARE(text(QStringLiteral("fdia1")), fdia1);
    QCOMPARE(text(QStringLiteral("ten1")), QStringLiteral("   35"));
}

void TestList::openMissingFile()
{
    startList();
    f.platform().fileNames.push_back(f.path(QStringLiteral("gone.set")));
    action("Open1")->trigger();
    QCOMPARE(f.platform().takeBoxTexts(), QStringList{"invalid entry"});
    QVERIFY(!list()->isLoadingSet());
    // The window goes on recalculating.
    fillCourse(1, note("g'"));
    QCOMPARE(text(QStringLiteral("fdia1")), QStringLiteral(" 0.39"));
}

void TestList::openedDiapasonChecksTheLowerCourses()
{
    startList();
    auto courses = plainCourses();
    courses[6].isDiap = 1;
    courses[6].pitchIdx = note("D");
    courses[6].fundMat = 0;
    courses[9].pitchIdx = note("A'");
    courses[9].fundMat = 2;
    f.writeFile(QStringLiteral("diap.set"),
                setfile::encodeSetFile(courses, {"0", "35", "32", "28", "26", "35", "30"},
                                       form()->settings(), QStringLiteral("x")));
    f.platform().fileNames.push_back(f.path(QStringLiteral("diap.set")));
    action("Open1")->trigger();
    for (int n = 7; n <= 14; ++n)
        QVERIFY(diap(n)->isChecked());
    // The records keep what was read until the next recalculation.
    QCOMPARE(int(list()->courses()[9].isDiap), 0);
    QCOMPARE(text(QStringLiteral("fdia7")),
             RealToText(list()->courses()[6].Diam(form()->settings()), 2));
    pressUp(spin("Adjust2"), 1);
    QCOMPARE(int(list()->courses()[9].isDiap), 1);
}

void TestList::openedPitchStandardOutsideTheList()
{
    startList();
    choose(drop(QStringLiteral("Ahz2")), 1);
    auto courses = plainCourses();
    for (stringOb &c : courses)
        c.aHz = 430;
    courses[0].pitchIdx = note("a'");
    courses[0].fundMat = 0;
    f.writeFile(QStringLiteral("430.set"),
                setfile::encodeSetFile(courses, {"0", "35", "32", "28", "26", "35", "30"},
                                       form()->settings(), QString()));
    f.platform().fileNames.push_back(f.path(QStringLiteral("430.set")));
    action("Open1")->trigger();
    QCOMPARE(drop(QStringLiteral("Ahz2"))->currentText(), QStringLiteral("466"));
    QCOMPARE(list()->courses()[0].aHz, 430);
    QCOMPARE(text(QStringLiteral("fdia1")),
             RealToText(list()->courses()[0].Diam(form()->settings()), 2));
    pressUp(spin("Adjust2"), 1);
    QCOMPARE(list()->courses()[0].aHz, 466);
}

void TestList::openedIndexesOutsideTheLists()
{
    startList();
    auto courses = plainCourses();
    courses[1].pitchIdx = 60;
    courses[1].fundMat = 0;
    courses[1].octMat = 0;
    courses[2].pitchIdx = note("a");
    courses[2].fundMat = 9;
    courses[2].octMat = 6;
    courses[3].pitchIdx = -7;
    courses[3].fundMat = 1;
    f.writeFile(QStringLiteral("odd.set"),
                setfile::encodeSetFile(courses, {"0", "35", "32", "28", "26", "35", "30"},
                                       form()->settings(), QString()));
    f.platform().fileNames.push_back(f.path(QStringLiteral("odd.set")));
    f.platform().speakerCalls.clear();
    action("Open1")->trigger();
    // The user is told once that some courses were left empty.
    QCOMPARE(f.platform().takeBoxes(),
             (BoxList{{Box::Warning, QString(),
                       "Some courses of this set name notes or materials that this program "
                       "does not have; they were left empty."}}));
    QCOMPARE(f.platform().speakerCalls.size(), 6);
    QCOMPARE(drop("pitch", 2)->currentIndex(), -1);
    QCOMPARE(drop("fundMat", 3)->currentIndex(), -1);
    QCOMPARE(drop("OctMat", 3)->currentIndex(), -1);
    QCOMPARE(drop("pitch", 4)->currentIndex(), -1);
    for (int n = 2; n <= 4; ++n) {
        QVERIFY(text(QStringLiteral("fdia%1").arg(n)).isEmpty());
        QVERIFY(text(QStringLiteral("oDia%1").arg(n)).isEmpty());
    }
    // Later computations, activation and the reports go on normally.
    GuiFixture::activate(form());
    GuiFixture::activate(list());
    list()->CopyTextReport();
    choose(drop("fundMat", 3), 0);
    QVERIFY(f.platform().boxes.isEmpty());
    QCOMPARE(list()->courses()[1].pitchIdx, -1);
    QCOMPARE(list()->courses()[2].octMat, -1);
    QVERIFY(!text(QStringLiteral("fdia3")).isEmpty());
}

void TestList::corruptSetLeavesTheWindowAsItWas_data()
{
    QTest::addColumn<QByteArray>("file");
    auto courses = plainCourses();
    courses[0].strLen = 0;
    courses[0].pitchIdx = note("g'");
    courses[0].fundMat = 0;
    const QStringList texts{"1", "35", "32", "28", "26", "35", "30"};
    QTest::newRow("string length 0")
        << setfile::encodeSetFile(courses, texts, SettingsList::defaults(), "zero");
    SettingsList names = SettingsList::defaults();
    names.setLine(0, QStringLiteral("heavy"));
    names.setLine(11, QStringLiteral("Silk"));
    courses = plainCourses();
    courses[0].pitchIdx = note("g'");
    courses[0].fundMat = 0;
    QTest::newRow("density not a number") << setfile::encodeSetFile(courses, texts, names, "x");
    QByteArray legacy;
    legacy += setfile::encodeLegacySetRecord({{"62", "9", "Lute", "1"}});
    for (int r = 1; r <= 14; ++r)
        legacy += setfile::encodeLegacySetRecord({{"0", "0", "0", "30"}});
    QTest::newRow("older: standard position 9") << legacy;
}

void TestList::corruptSetLeavesTheWindowAsItWas()
{
    QFETCH(QByteArray, file);
    startList();
    fillCourse(1, note("a'"));
    fillCourse(8, note("G"));
    QTest::mouseClick(diap(8), Qt::LeftButton);
    QTest::keyClicks(w<QComboBox>(QStringLiteral("instname")), QStringLiteral("Mine"));
    clickModeButton();
    pressUp(spin("Adjust2"), 1);
    const QStringList before = windowState();

    openSet(file);
    QCOMPARE(f.platform().takeBoxTexts(), QStringList{"invalid entry"});
    QCOMPARE(windowState(), before);
    QVERIFY(list()->isOverrideMode());
    QVERIFY(!list()->isLoadingSet());
    // Activations do not fail again, and the window goes on computing.
    GuiFixture::activate(form());
    GuiFixture::activate(list());
    pressUp(spin("StringLen2"), 1);
    QVERIFY(f.platform().boxes.isEmpty());
    QCOMPARE(list()->courses()[0].strLen, 61);
}

void TestList::oddSetShowsWhatTheInstrumentHolds_data()
{
    QTest::addColumn<QByteArray>("file");
    const QStringList texts{"0", "35", "32", "28", "26", "35", "30"};
    auto courses = plainCourses();
    for (stringOb &c : courses) {
        c.isDiap = 1;
        c.pitchIdx = note("c");
        c.fundMat = 0;
    }
    QTest::newRow("every diapason flag set")
        << setfile::encodeSetFile(courses, texts, SettingsList::defaults(), "flags");
    courses = plainCourses();
    courses[0].pitchIdx = note("g'");
    courses[0].fundMat = 2;
    courses[2].octMat = 7;
    courses[5].pitchIdx = 56;
    QTest::newRow("indexes outside the lists")
        << setfile::encodeSetFile(courses, texts, SettingsList::defaults(), "odd");
    QTest::newRow("a long description with line breaks") << setfile::encodeSetFile(
        plainCourses(), texts, SettingsList::defaults(), QStringLiteral("a\r\nb").repeated(20));
    // Raw bytes no saved file holds: length bytes over the field's capacity,
    // a NUL inside a name, a tail after the fourteenth record.
    QByteArray raw = setfile::encodeSetFile(plainCourses(), texts, SettingsList::defaults(), "d");
    raw[setfile::kDescriptionRecord * setfile::kRecordSize + setfile::kTextSlotOffset] = '\xff';
    raw[6 * setfile::kRecordSize + setfile::kTextSlotOffset] = '\x40';
    raw[7 * setfile::kRecordSize + setfile::kTextSlotOffset + 2] = '\0';
    QTest::newRow("length bytes over capacity, NUL in a name") << raw;
    QTest::newRow("a tail of 115 bytes") << raw + QByteArray(115, '\x07');
    QTest::newRow("one byte too many: incompatible") << raw + QByteArray(116, '\x07');
    QByteArray legacy;
    legacy += setfile::encodeLegacySetRecord({{"70", "3", "Old\nlute", "0"}});
    for (int r = 1; r <= 14; ++r)
        legacy += setfile::encodeLegacySetRecord({{QString::number(r * 4 - 1), "5", "1", "33"}});
    QTest::newRow("older layout with a note past the scale") << legacy;
}

void TestList::oddSetShowsWhatTheInstrumentHolds()
{
    // The window shows what an instrument on its own holds after reading the
    // same file: the view adds nothing and loses nothing.
    QFETCH(QByteArray, file);
    startList();
    openSet(file);
    f.platform().takeBoxes();
    QVERIFY(!list()->isLoadingSet());

    SettingsList settings = SettingsList::defaults();
    Instrument alone(settings);
    alone.create();
    alone.openSetBytes(file);
    for (int n = 1; n <= 14; ++n) {
        const Instrument::Row &row = alone.row(n);
        QCOMPARE(drop("pitch", n)->currentIndex(), row.note);
        QCOMPARE(drop("fundMat", n)->currentIndex(), row.material);
        QCOMPARE(drop("OctMat", n)->currentIndex(), row.octaveMaterial);
        if (n >= 7)
            QCOMPARE(diap(n)->isChecked(), row.diapason);
        QCOMPARE(text(QStringLiteral("fdia%1").arg(n)), row.diameter);
        QCOMPARE(text(QStringLiteral("oDia%1").arg(n)), row.octaveDiameter);
        QVERIFY(sameCourse(list()->courses()[n - 1], alone.courses()[n - 1]));
    }
    QCOMPARE(w<QComboBox>(QStringLiteral("instname"))->currentText(), alone.description());
    QCOMPARE(list()->tensions(), alone.tensions());
    QCOMPARE(form()->settings().lines(), settings.lines());
}

void TestList::failedSaveKeepsThePreviousFile()
{
    startList();
    fillCourse(1, note("g'"));
    f.platform().fileNames.push_back(f.path(QStringLiteral("keep.set")));
    action("Save1")->trigger();
    const QByteArray before = f.readFile(QStringLiteral("keep.set"));
    QCOMPARE(before.size(), 1624);

    GuiFixture::retype(field(QStringLiteral("tenD")), QStringLiteral("abc"));
    f.platform().fileNames.push_back(f.path(QStringLiteral("keep.set")));
    f.platform().answers.push_back(Platform::Answer::Yes);
    QTest::keyClick(field(QStringLiteral("tenD")), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f.platform().takeBoxTexts(),
             (QStringList{"Filename already in use. Overwrite?", "invalid entry"}));
    QCOMPARE(f.readFile(QStringLiteral("keep.set")), before);
    QCOMPARE(QDir(f.dir()).entryList(QDir::Files).size(), 2); // no stray file left
    GuiFixture::retype(field(QStringLiteral("tenD")), QStringLiteral("35"));
}

void TestList::textReportOnTheClipboard()
{
    startList();
    auto *instname = w<QComboBox>(QStringLiteral("instname"));
    instname->setFocus();
    QTest::keyClicks(instname, QStringLiteral("Test"));
    choose(drop("pitch", 1), note("g'"));
    choose(drop("fundMat", 1), 1);
    choose(drop("pitch", 2), note("d'"));
    fillCourse(7, note("D"));
    QTest::mouseClick(diap(7), Qt::LeftButton);

    QTest::keyClick(list(), Qt::Key_F3);
    QCoreApplication::processEvents();
    QTest::mouseClick(f.find<QPushButton>(f.program().textView.get(), QStringLiteral("BitBtn3")),
                      Qt::LeftButton);
    const QString expected =
        QStringLiteral("String List For Test\r\nPitch Standard a' = 440 Hz.\r\n"
                       "String Length 60 cm.\r\n\r\nDiapason Length 100cm.\r\n\r\n") +
        QStringLiteral("\r\ng'  Nylon @ ") + RealToText(suggestedValue(1, 0), 1) +
        QStringLiteral(" N , 0.43 mm ") + QStringLiteral("\r\nd'   @ ") +
        RealToText(suggestedValue(2, 0), 1) + QStringLiteral(" N , mm ") +
        QStringLiteral("\r\nD  Gut / gut equiv @  35.0 N , 1.24 mm (diap) and Gut / gut equiv @  "
                       "30.0 N , 0.58 mm(diap)");
    QCOMPARE(f.platform().clipboard, expected);
}

void TestList::previewIsDrawn()
{
    startList();
    fillCourse(1, note("g'"));
    TTextView *preview = f.program().textView.get();
    QTest::keyClick(list(), Qt::Key_F3);
    QCoreApplication::processEvents();
    QVERIFY(preview->isVisible());
    QVERIFY(hasInk(preview->previewImage()));
    // Drawing again on a white image, from what the instrument holds.
    preview->previewImage().fill(Qt::white);
    preview->DrawStringList(f.find<QPushButton>(preview, QStringLiteral("BitBtn2")));
    QVERIFY(hasInk(preview->previewImage()));
    QCOMPARE(f.platform().pagesPrinted, 0);
}

void TestList::printing_data()
{
    QTest::addColumn<bool>("printer");
    QTest::newRow("printer") << true;
    QTest::newRow("no printer") << false;
}

void TestList::printing()
{
    QFETCH(bool, printer);
    startList();
    fillCourse(1, note("g'"));
    f.platform().printerAvailable = printer;
    action("Print1")->trigger();
    QCOMPARE(f.platform().pagesPrinted, printer ? 1 : 0);
    QCOMPARE(f.platform().takeBoxTexts(), printer ? QStringList() : QStringList{"invalid entry"});
    if (printer)
        QVERIFY(hasInk(f.platform().lastPage));
    // The preview's Print button prints too.
    QTest::mouseClick(f.program().textView->printButton(), Qt::LeftButton);
    QCOMPARE(f.platform().pagesPrinted, printer ? 2 : 0);
    f.platform().takeBoxes();
}

QTEST_MAIN(TestList)
#include "tst_list.moc"
