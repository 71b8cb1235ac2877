// The print preview: drawn afresh on every activation, its buttons, the
// pop-up command and F3 on a button.
#include "guifixture.h"

#include "list/list.h"
#include "report/textview.h"
#include "shell/dropdownlist.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

class TestTextView : public QObject
{
    Q_OBJECT

private:
    GuiFixture f;
    TTextView *view() { return f.program().textView.get(); }
    TList *list() { return f.program().list.get(); }

    // Dark pixels in the rows of the table on the preview image.
    int inkInTable()
    {
        const QImage &image = view()->previewImage();
        int ink = 0;
        for (int y = 100; y < 270; ++y)
            for (int x = 40; x < 370; ++x)
                ink += qGray(image.pixel(x, y)) < 128;
        return ink;
    }

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void sizes()
    {
        QCOMPARE(view()->size(), QSize(409, 626));
        QCOMPARE(view()->findChild<QLabel *>(QStringLiteral("Image1"))->size(), QSize(405, 554));
        QCOMPARE(view()->previewImage().size(), QSize(405, 554));
        // Painted white at creation.
        QCOMPARE(view()->previewImage().pixel(200, 300), qRgb(255, 255, 255));
    }

    void redrawnOnEveryActivation()
    {
        GuiFixture::activate(view());
        const int empty = inkInTable(); // no course: heads, rules and footer only
        QVERIFY(view()->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->hasFocus());

        GuiFixture::activate(list());
        auto *pitch = f.find<DropDownList>(list(), QStringLiteral("pitch1"));
        pitch->setFocus();
        QTest::keyClick(pitch, Qt::Key_Down);
        GuiFixture::activate(view());
        QVERIFY(inkInTable() > empty); // a row more, drawn without any other step
    }

    void buttonsAndKeys()
    {
        GuiFixture::activate(view());
        QTest::mouseClick(view()->findChild<QPushButton *>(QStringLiteral("BitBtn3")),
                          Qt::LeftButton);
        QVERIFY(f.platform().clipboard.startsWith(QStringLiteral("String List For ")));
        f.platform().clipboard.clear();
        view()->findChild<QAction *>(QStringLiteral("Copytoclipboard1"))->trigger();
        QVERIFY(!f.platform().clipboard.isEmpty());

        QTest::mouseClick(view()->findChild<QPushButton *>(QStringLiteral("BitBtn1")),
                          Qt::LeftButton);
        QCOMPARE(f.platform().pagesPrinted, 1);

        auto *print = view()->findChild<QPushButton *>(QStringLiteral("BitBtn1"));
        print->setFocus();
        QTest::keyClick(print, Qt::Key_F3);
        QVERIFY(!view()->isVisible());

        GuiFixture::activate(view());
        QTest::mouseClick(view()->findChild<QPushButton *>(QStringLiteral("BitBtn2")),
                          Qt::LeftButton);
        QVERIFY(!view()->isVisible());
    }

    void noPrinter()
    {
        f.platform().printerAvailable = false;
        GuiFixture::activate(view());
        QTest::mouseClick(view()->findChild<QPushButton *>(QStringLiteral("BitBtn1")),
                          Qt::LeftButton);
        QCOMPARE(f.platform().takeBoxTexts(), QStringList{"invalid entry"});
        QVERIFY(view()->isVisible()); // the program goes on
    }
};

QTEST_MAIN(TestTextView)
#include "tst_textview.moc"
