// The parts of the real platform that can be looked at without a modal loop,
// and its question before unsaved changes are lost, answered inside one.
#include "shell/qtplatform.h"

#include "physics/errors.h"
#include "shell/programstyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The threads of this process, as the kernel counts them.
int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

} // namespace

class TestQtPlatform : public QObject
{
    Q_OBJECT

private slots:
    void fileTypeEntryReadsTheLabelAlone_data();
    void fileTypeEntryReadsTheLabelAlone();
    void printingWithoutItsModuleIsAPrinterError_data();
    void printingWithoutItsModuleIsAPrinterError();
    void soundServerIsConnectedOnlyAfterStartUp();
    void styleGivesTheSamePictures_data();
    void styleGivesTheSamePictures();
    void saveQuestion_data();
    void saveQuestion();
};

void TestQtPlatform::saveQuestion_data()
{
    QTest::addColumn<QString>("press"); // a button's text, or a key
    QTest::addColumn<int>("answer");
    QTest::newRow("Save") << "&Save" << int(Platform::SaveChoice::Save);
    QTest::newRow("Discard") << "&Discard" << int(Platform::SaveChoice::Discard);
    QTest::newRow("Cancel") << "Cancel" << int(Platform::SaveChoice::Cancel);
    QTest::newRow("Escape") << "Escape" << int(Platform::SaveChoice::Cancel);
    QTest::newRow("Enter: Save, the default") << "Enter" << int(Platform::SaveChoice::Save);
    QTest::newRow("D, Discard's letter") << "D" << int(Platform::SaveChoice::Discard);
}

void TestQtPlatform::saveQuestion()
{
    QFETCH(QString, press);
    QFETCH(int, answer);
    QtPlatform platform;
    QString title;
    QString text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The box is closed whatever it shows; what it showed is checked after.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            if (modal)
                modal->close();
            return;
        }
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        QAbstractButton *chosen = nullptr;
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == press)
                chosen = b;
        }
        if (chosen)
            chosen->click();
        else if (press == QStringLiteral("Escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (press == QStringLiteral("Enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (press == QStringLiteral("D"))
            QTest::keyClick(box, Qt::Key_D);
        // A button's letter presses it a moment later.
        for (int i = 0; i < 50 && box->isVisible(); ++i)
            QTest::qWait(20);
        if (box->isVisible())
            box->reject();
    });
    const Platform::SaveChoice got =
        platform.askToSave(QStringLiteral("Save changes to lute.set?"));
    QCOMPARE(title, QStringLiteral("Mirravo32"));
    QCOMPARE(text, QStringLiteral("Save changes to lute.set?"));
    QCOMPARE(icon, QMessageBox::Warning);
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"&Discard", "&Save", "Cancel"}));
    QCOMPARE(int(got), answer);
}

void TestQtPlatform::fileTypeEntryReadsTheLabelAlone_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("extension");
    QTest::newRow("save") << true << ".set"
                          << "*.set"
                          << "set";
    QTest::newRow("open") << false << "set"
                          << "*.set"
                          << "set";
    QTest::newRow("export with a name") << true << "CSV"
                                        << "theorbo.csv"
                                        << "csv";
}

void TestQtPlatform::fileTypeEntryReadsTheLabelAlone()
{
    QFETCH(bool, save);
    QFETCH(QString, label);
    QFETCH(QString, preset);
    QFETCH(QString, extension);
    QTemporaryDir dir;
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog); // the one the program shows here
    prepareFileDialog(dialog, {preset, label, extension, dir.path()}, save);
    dialog.show();
    auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QCOMPARE(types->count(), 1);
    QCOMPARE(types->itemText(0), label);
    // Still lists the files of that type only, whatever name it starts with.
    QCOMPARE(dialog.nameFilters(), QStringList{label + QStringLiteral(" (*.") + extension + ")"});
    QCOMPARE(dialog.defaultSuffix(), extension);
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    QCOMPARE(name->text(), preset);
}

void TestQtPlatform::printingWithoutItsModuleIsAPrinterError_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::newRow("default printer") << false;
    QTest::newRow("printer dialog") << true;
}

// Without the module beside the program, printing reports a printer error,
// which the windows show as they show any other, and draws nothing.
void TestQtPlatform::printingWithoutItsModuleIsAPrinterError()
{
    QFETCH(bool, chosen);
    QTemporaryDir empty;
    QtPlatform platform(empty.path() + QLatin1Char('/'));
    bool drawn = false;
    const Platform::PageDrawer draw = [&](QPainter &, QPaintDevice &, QSize) { drawn = true; };
    const Platform::Document document{
        [&](QPaintDevice &, QSizeF) {
            drawn = true;
            return Platform::DocumentPages{};
        },
        [&](QPainter &, QPaintDevice &, QSize, int) { drawn = true; }};
    try {
        if (chosen)
            platform.printDocumentChosen(document);
        else
            platform.printPage(draw);
        QFAIL("printing went on without its module");
    } catch (const PrinterError &e) {
        QVERIFY2(QByteArray(e.what()).contains("printing module"), e.what());
    }
    QVERIFY(!drawn);
}

// The tone worker is no part of the start-up: no thread until the program
// has run a while, then the one worker, which connects ahead of the first tone.
void TestQtPlatform::soundServerIsConnectedOnlyAfterStartUp()
{
    const int before = threadCount();
    QtPlatform platform;
    QCOMPARE(threadCount(), before);
    QTRY_COMPARE_WITH_TIMEOUT(threadCount(), before + 1, 5000);
}

void TestQtPlatform::styleGivesTheSamePictures_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("menu bar overflow") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
    QTest::newRow("tool bar overflow") << int(QStyle::SP_ToolBarVerticalExtensionButton);
    QTest::newRow("warning, not deferred") << int(QStyle::SP_MessageBoxWarning);
}

// The program's style draws its pictures as the platform's style does, the
// deferred ones included, at every size asked for.
void TestQtPlatform::styleGivesTheSamePictures()
{
    QFETCH(int, which);
    const auto pixmap = static_cast<QStyle::StandardPixmap>(which);
    ProgramStyle style;
    const QIcon ours = style.standardIcon(pixmap);
    const QIcon base = style.baseStyle()->standardIcon(pixmap);
    QVERIFY(!base.isNull());
    QVERIFY(!ours.isNull());
    for (int size : {8, 16, 24}) {
        QCOMPARE(ours.actualSize(QSize(size, size)), base.actualSize(QSize(size, size)));
        QCOMPARE(ours.pixmap(size).toImage(), base.pixmap(size).toImage());
        QImage painted(size, size, QImage::Format_ARGB32_Premultiplied);
        QImage expected = painted;
        painted.fill(Qt::transparent);
        expected.fill(Qt::transparent);
        {
            QPainter p(&painted);
            ours.paint(&p, painted.rect());
            QPainter q(&expected);
            base.paint(&q, expected.rect());
        }
        QCOMPARE(painted, expected);
    }
}

QTEST_MAIN(TestQtPlatform)
#include "tst_qtplatform.moc"
