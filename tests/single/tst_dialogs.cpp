// The densities and names dialogs, driven offscreen.
#include "guifixture.h"

#include "single/dens.h"
#include "single/form1.h"
#include "single/udset.h"

#include "settings/settingslist.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using Box = Platform::Box;

class TestDialogs : public QObject
{
    Q_OBJECT

private:
    GuiFixture f;
    TForm1 *form() { return f.program().form1.get(); }
    QString label(const char *name) { return f.find<QLabel>(form(), QLatin1String(name))->text(); }
    QString field(const char *name)
    {
        return f.find<QLineEdit>(form(), QLatin1String(name))->text();
    }
    void openDensities(const std::function<void(QDialog &)> &script)
    {
        f.platform().modalScripts.push_back(script);
        form()->findChild<QAction *>(QStringLiteral("SetDensities1"))->trigger();
        QVERIFY(f.platform().modalScripts.empty());
    }
    void openNames(const std::function<void(QDialog &)> &script)
    {
        f.platform().modalScripts.push_back(script);
        form()->findChild<QAction *>(QStringLiteral("SetUserDefinedNames1"))->trigger();
        QVERIFY(f.platform().modalScripts.empty());
    }
    static void set(QDialog &d, const char *name, const QString &text)
    {
        GuiFixture::retype(d.findChild<QLineEdit *>(QLatin1String(name)), text);
    }
    static void click(QDialog &d, const char *name)
    {
        QTest::mouseClick(d.findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
    }

private slots:
    void cleanup() { f.stop(); }

    void densitySizes();
    void densityValidation_data();
    void densityValidation();
    void densitySetKeepsTheTypedText();
    void densitySetAsDefaults();
    void restoreDefaultsReloadsTheFile();
    void cancelForgetsTheTypedText();
    void namesDialog();
    void pastedLineBreaksInNames();
};

void TestDialogs::densitySizes()
{
    f.start();
    QCOMPARE(f.program().dens->size(), QSize(312, 251));
    QCOMPARE(f.program().udset->size(), QSize(329, 161));
    QCOMPARE(f.program().udset->pos(), QPoint(345, 269));
}

void TestDialogs::densityValidation_data()
{
    QTest::addColumn<QStringList>("texts"); // Edit1 to Edit6
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("kind");

    QTest::newRow("third empty before fifth zero")
        << QStringList{"1.36", "1.12", "", "1.3", "0", "1.36"} << "NO TEXT HERE" << int(Box::Plain);
    QTest::newRow("letters") << QStringList{"gut", "1.12", "1.81", "1.3", "1.36", "1.36"}
                             << "NO TEXT HERE" << int(Box::Plain);
    QTest::newRow("zero") << QStringList{"1.36", "1.12", "1.81", "0", "1.36", "1.36"}
                          << "Invalid Entry!" << int(Box::Warning);
    QTest::newRow("negative") << QStringList{"1.36", "1.12", "1.81", "1.3", "1.36", "-2"}
                              << "Invalid Entry!" << int(Box::Warning);
    QTest::newRow("zero before letters") << QStringList{"1.36", "0", "x", "1.3", "1.36", "1.36"}
                                         << "Invalid Entry!" << int(Box::Warning);
}

void TestDialogs::densityValidation()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    QFETCH(int, kind);
    f.start();
    bool stayedOpen = false;
    QStringList kept;
    openDensities([&](QDialog &d) {
        for (int i = 0; i < 6; ++i)
            set(d, QStringLiteral("Edit%1").arg(i + 1).toLatin1().constData(), texts[i]);
        click(d, "Button1");
        stayedOpen = d.isVisible();
        for (int i = 0; i < 6; ++i)
            kept << d.findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(i + 1))->text();
    });
    QCOMPARE(f.platform().takeBoxes(),
             (QList<FakePlatform::BoxRecord>{{Box(kind), QString(), message}}));
    QVERIFY(stayedOpen);
    QCOMPARE(kept, texts);
    QCOMPARE(form()->settings().lines().mid(0, 6),
             (QStringList{"1.36", "1.12", "1.81", "1.3", "1.36", "1.36"}));
}

void TestDialogs::densitySetKeepsTheTypedText()
{
    f.start();
    openDensities([&](QDialog &d) {
        set(d, "Edit2", QStringLiteral("1.20"));
        click(d, "Button1");
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(form()->settings().line(1), QStringLiteral("1.20"));
    QCOMPARE(label("nyllab"), QStringLiteral("1.20"));
    QCOMPARE(field("NylDiam"), QStringLiteral(" 0.41")); // computed with 1.2
    // Not saved: the file still holds the defaults.
    QCOMPARE(f.readFile(QStringLiteral("pelloq32.ini")).size(), 99);
}

void TestDialogs::densitySetAsDefaults()
{
    f.start();
    openDensities([&](QDialog &d) {
        set(d, "Edit1", QStringLiteral("1.4"));
        d.findChild<QCheckBox *>(QStringLiteral("setDef"))->setChecked(true);
        click(d, "Button1");
    });
    QVERIFY(f.readFile(QStringLiteral("pelloq32.ini")).startsWith("1.4\r\n1.12\r\n"));
    // The check box keeps its mark for the next opening.
    openDensities([&](QDialog &d) {
        QVERIFY(d.findChild<QCheckBox *>(QStringLiteral("setDef"))->isChecked());
        click(d, "Button2");
    });
}

void TestDialogs::restoreDefaultsReloadsTheFile()
{
    // A settings file that differs from the built-in defaults in every line
    // the reload brings back, so that reloading it cannot pass for a reset.
    const QStringList saved = {"1.5",  "1.2",         "1.9",         "1.25", "1.4",   "1.1", "Silk",
                               "Wire", "Silver wire", "Copper wire", "Hemp", "Linen", "1"};
    const QByteArray file = saved.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
    f.start(file);
    QCOMPARE(form()->settings().lines(), saved);
    QCOMPARE(label("gutlab"), QStringLiteral("1.5"));
    const QString savedGutDiam = field("gutDiam");

    openDensities([&](QDialog &d) {
        set(d, "Edit1", QStringLiteral("2"));
        set(d, "Edit6", QStringLiteral("0.9"));
        click(d, "Button1");
    });
    QCOMPARE(label("gutlab"), QStringLiteral("2"));
    QVERIFY(field("gutDiam") != savedGutDiam);
    form()->settings().setLine(10, QStringLiteral("Gold"));
    form()->settings().setLine(12, QStringLiteral("0"));

    openDensities([&](QDialog &d) {
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(), QStringLiteral("2"));
        click(d, "Button3");
        QVERIFY(!d.isVisible());
    });
    // The file's lines, not the built-in ones: densities, names and the
    // hints flag alike; the main window recomputed with them.
    QCOMPARE(form()->settings().lines(), saved);
    QCOMPARE(label("gutlab"), QStringLiteral("1.5"));
    QCOMPARE(label("Label13"), QStringLiteral("Hemp"));
    QCOMPARE(field("gutDiam"), savedGutDiam);
    QCOMPARE(f.readFile(QStringLiteral("pelloq32.ini")), file); // read, not written
}

void TestDialogs::cancelForgetsTheTypedText()
{
    f.start();
    openDensities([&](QDialog &d) {
        set(d, "Edit4", QStringLiteral("9"));
        QTest::keyClick(&d, Qt::Key_Escape); // Esc does nothing
        QVERIFY(d.isVisible());
        click(d, "Button2");
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(form()->settings().line(3), QStringLiteral("1.3"));
    openDensities([&](QDialog &d) {
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("Edit4"))->text(), QStringLiteral("1.3"));
        click(d, "Button2");
    });
}

void TestDialogs::namesDialog()
{
    f.start();
    const QString before = field("UDDiam1");
    openNames([&](QDialog &d) {
        // The fields are not filled from the settings.
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(),
                 QStringLiteral("Edit1"));
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("Edit2"))->text(),
                 QStringLiteral("Edit2"));
        click(d, "Button1");
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(label("Label13"), QStringLiteral("Edit1"));
    QCOMPARE(label("Label14"), QStringLiteral("Edit2"));
    QCOMPARE(field("UDDiam1"), before);
    QCOMPARE(f.readFile(QStringLiteral("pelloq32.ini")).size(), 99); // not saved

    openNames([&](QDialog &d) {
        set(d, "Edit1", QString());
        set(d, "Edit2", QStringLiteral("Soie grège"));
        d.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
        click(d, "Button1");
    });
    QCOMPARE(label("Label13"), QString());
    QVERIFY(f.readFile(QStringLiteral("pelloq32.ini")).endsWith("\r\nSoie gr\xe8ge\r\n1\r\n"));

    // Cancel keeps what was typed for the next opening.
    openNames([&](QDialog &d) {
        set(d, "Edit1", QStringLiteral("typed"));
        click(d, "Button2");
    });
    QCOMPARE(label("Label13"), QString());
    openNames([&](QDialog &d) {
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(),
                 QStringLiteral("typed"));
        click(d, "Button2");
    });
}

// A name pasted with a line break in it would give the settings file a
// fourteenth line: at the next start the names shift and the hints go off.
void TestDialogs::pastedLineBreaksInNames()
{
    f.start();
    openNames([&](QDialog &d) {
        auto *edit = d.findChild<QLineEdit *>(QStringLiteral("Edit1"));
        edit->setFocus();
        edit->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("Wound\r\nsilk"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        d.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
        click(d, "Button1");
    });
    QCOMPARE(label("Label13"), QStringLiteral("Wound  silk"));
    const QStringList lines = SettingsList::parse(f.readFile(QStringLiteral("pelloq32.ini")));
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines.at(10), QStringLiteral("Wound  silk"));
    QCOMPARE(lines.at(11), QStringLiteral("Edit2"));
    QCOMPARE(lines.at(12), QStringLiteral("1"));
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
