// Opening a string set into a window that differs from it: material lines
// other than the running ones, and a window in Override mode.
#include "guifixture.h"
#include "support/courses.h"
#include "support/listfields.h"

#include "list/list.h"
#include "physics/numtext.h"
#include "setfile/setcodec.h"
#include "settings/settingslist.h"
#include "shell/dropdownlist.h"
#include "shell/spinedit.h"
#include "single/form1.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A set of fourteen courses at 60 cm and "440": g' with gut and a gut octave
// string on course 1, d' with the fifth material on course 2, the tensions
// 35, 32, 28, 26 and the diapason tensions 35 and 30.
QByteArray setFile(bool overrideMode, const SettingsList &settings)
{
    std::array<stringOb, 14> courses = withGutTreble(plainCourses());
    courses[1].pitchIdx = 17; // d'
    courses[1].fundMat = 4;
    const QStringList tensions = {overrideMode ? "1" : "0", "35", "32", "28", "26", "35", "30"};
    return setfile::encodeSetFile(courses, tensions, settings, QStringLiteral("Test lute"));
}

} // namespace

class TestOpenSets : public QObject
{
    Q_OBJECT

private:
    GuiFixture f;
    TList *list() { return f.program().list.get(); }
    TForm1 *form() { return f.program().form1.get(); }
    template <class T = QWidget> T *w(const QString &name) { return f.find<T>(list(), name); }
    QStringList tensionTexts()
    {
        QStringList out;
        for (const char *n : kTensionFields)
            out << w<QLineEdit>(QLatin1String(n))->text();
        return out;
    }
    void open(const QString &name, const QByteArray &bytes)
    {
        f.writeFile(name, bytes);
        f.platform().fileNames.push_back(f.path(name));
        list()->findChild<QAction *>(QStringLiteral("Open1"))->trigger();
    }
    void startList()
    {
        f.start();
        form()->ListView1Click();
        GuiFixture::activate(list());
    }

private slots:
    void cleanup() { f.stop(); }

    void materialLinesComeInWithTheSet();
    void openingInOverrideMode_data();
    void openingInOverrideMode();
};

void TestOpenSets::materialLinesComeInWithTheSet()
{
    startList();
    const QByteArray settingsFile = f.readFile(QStringLiteral("pelloq32.ini"));
    const QStringList running = form()->settings().lines();
    QCOMPARE(running.value(12), QStringLiteral("1"));
    const bool hintsShown = !w(QStringLiteral("StringLen2"))->toolTip().isEmpty();

    SettingsList fromSet = SettingsList::defaults();
    const QStringList lines = {"1.5",  "1.2",  "1.9",         "1.25",        "1.4",  "1.1",
                               "Silk", "Wire", "Silver wire", "Copper wire", "Hemp", "Linen"};
    for (int i = 0; i < 12; ++i)
        fromSet.setLine(i, lines[i]);
    open(QStringLiteral("silk.set"), setFile(false, fromSet));
    QVERIFY(f.platform().takeBoxes().isEmpty());

    // The twelve lines come in; the hints flag and the file stay as they were.
    QCOMPARE(form()->settings().lines().mid(0, 12), lines);
    QCOMPARE(form()->settings().lines().value(12), running.value(12));
    QCOMPARE(f.readFile(QStringLiteral("pelloq32.ini")), settingsFile);
    QCOMPARE(!w(QStringLiteral("StringLen2"))->toolTip().isEmpty(), hintsShown);

    // Every material list shows the set's names, with the set's choices.
    for (int n = 1; n <= 14; ++n) {
        for (const QString &stem : {QStringLiteral("fundMat"), QStringLiteral("OctMat")}) {
            auto *materials = w<DropDownList>(stem + QString::number(n));
            QStringList items;
            for (int i = 0; i < materials->count(); ++i)
                items << materials->itemText(i);
            QCOMPARE(items, lines.mid(6, 6));
        }
    }
    QCOMPARE(w<DropDownList>(QStringLiteral("fundMat1"))->currentText(), QStringLiteral("Silk"));
    QCOMPARE(w<DropDownList>(QStringLiteral("fundMat2"))->currentText(), QStringLiteral("Hemp"));
    QCOMPARE(w<DropDownList>(QStringLiteral("OctMat1"))->currentText(), QStringLiteral("Silk"));

    // The diameters are those of the set's densities.
    const stringOb &course1 = list()->courses()[0];
    QCOMPARE(w<QLineEdit>(QStringLiteral("fdia1"))->text(), RealToText(course1.Diam(fromSet), 2));
    QCOMPARE(w<QLineEdit>(QStringLiteral("fdia2"))->text(),
             RealToText(list()->courses()[1].Diam(fromSet), 2));
    QVERIFY(RealToText(course1.Diam(fromSet), 2) !=
            RealToText(course1.Diam(SettingsList::defaults()), 2));

    // The main window shows the densities the next time it is activated.
    GuiFixture::activate(form());
    QCOMPARE(f.find<QLabel>(form(), QStringLiteral("gutlab"))->text(), QStringLiteral("1.5"));
    QVERIFY(f.platform().takeBoxes().isEmpty());
}

void TestOpenSets::openingInOverrideMode_data()
{
    QTest::addColumn<bool>("savedInOverride");
    QTest::addColumn<int>("ups"); // adjust steps up before opening, in Override mode
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("set saved in Override mode")
        << true << 0 << QStringList{"35.00", "32.00", "28.00", "26.00", "35.00", "30.00"}
        << QStringList{"1", "35.00", "32.00", "28.00", "26.00", "35.00", "30.00"};
    // The stored tensions, times (100 + adjust) / 100.
    QTest::newRow("set saved in Override mode, adjust 3")
        << true << 1 << QStringList{"36.05", "32.96", "28.84", "26.78", "36.05", "30.90"}
        << QStringList{"1", "35.00", "32.00", "28.00", "26.00", "35.00", "30.00"};
    // Suggested tensions at 60 cm, and the stored diapason tensions.
    QTest::newRow("set saved in Suggest mode")
        << false << 0 << QStringList{"   35", "   32", "   28", "   26", "   35", "   30"}
        << QStringList{"    0", "   35", "   32", "   28", "   26", "   35", "   30"};
}

void TestOpenSets::openingInOverrideMode()
{
    QFETCH(bool, savedInOverride);
    QFETCH(int, ups);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, items);
    startList();
    auto *mode = w<QPushButton>(QStringLiteral("Button1"));
    QTest::mouseClick(mode, Qt::LeftButton);
    QVERIFY(list()->isOverrideMode());
    GuiFixture::retype(w<QLineEdit>(QStringLiteral("ten1")), QStringLiteral("50"));
    QTest::keyClick(w<QLineEdit>(QStringLiteral("ten1")), Qt::Key_Return);
    auto *adjust2 = w<SpinEdit>(QStringLiteral("Adjust2"));
    adjust2->setFocus();
    for (int i = 0; i < ups; ++i)
        QTest::keyClick(adjust2, Qt::Key_Up);
    const int adjust = adjust2->value();
    QCOMPARE(adjust == 0, ups == 0);

    open(QStringLiteral("lute.set"), setFile(savedInOverride, SettingsList::defaults()));
    QVERIFY(f.platform().takeBoxes().isEmpty());
    QVERIFY(!list()->isLoadingSet());

    // The window is in the set's mode, whatever it was in before.
    QCOMPARE(list()->isOverrideMode(), savedInOverride);
    QCOMPARE(mode->text(), savedInOverride ? QStringLiteral("Suggest") : QStringLiteral("Overide"));
    QCOMPARE(list()->tensionDecimals(), savedInOverride ? 2 : 0);
    QCOMPARE(w<QLineEdit>(QStringLiteral("ten1"))->isReadOnly(), !savedInOverride);
    QCOMPARE(tensionTexts(), fields);
    QCOMPARE(list()->tensions(), items);
    QCOMPARE(adjust2->value(), adjust);
    QCOMPARE(w<DropDownList>(QStringLiteral("pitch1"))->currentText(), QStringLiteral("g'"));
    QCOMPARE(w<DropDownList>(QStringLiteral("pitch2"))->currentText(), QStringLiteral("d'"));
    // The records keep the set's tensions until the next recalculation.
    QCOMPARE(list()->courses()[0].fundTen.toLongDouble(), 30.0L);
    QCOMPARE(w<QLineEdit>(QStringLiteral("fdia1"))->text(),
             RealToText(list()->courses()[0].Diam(form()->settings()), 2));
}

QTEST_MAIN(TestOpenSets)
#include "tst_opensets.moc"
