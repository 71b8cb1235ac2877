// The laid-out page painted: where ink falls on the page, counted in pixels.
#include "report/pagepainter.h"

#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTest>

namespace {

// Compares only the red, green and blue bytes and masks off the alpha byte, so a pixel counts as
// white whatever its alpha.
bool isWhite(QRgb pixel)
{
    return (pixel & 0xffffff) == 0xffffff;
}

// Black means all three colour bytes are zero. An antialiased grey pixel is neither white nor
// black, so the rule checks below accept only fully black pixels.
bool isBlack(QRgb pixel)
{
    return (pixel & 0xffffff) == 0;
}

// Number of non-white pixels inside \a box.
int inkIn(const QImage &image, const QRect &box)
{
    // The box is first cut to the image, so a box or band reaching past an edge reads no pixels
    // outside it. An empty cut gives 0 because the loops never run. QRect's bottom() and right()
    // are inclusive (top + height - 1), which is why the loops use <=.
    const QRect clipped = box & image.rect();
    int count = 0;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += isWhite(image.pixel(x, y)) ? 0 : 1;
    return count;
}

// A fresh canvas filled white, so every pixel that inkIn counts was put there by painting.
QImage whitePreview()
{
    QImage image(405, 554, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

class TestPagePainter : public QObject
{
    Q_OBJECT

private slots:
    // The C locale keeps number formatting in the laid-out texts the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void previewImage();
    void laterTextCovers();
};

// Rules are one pixel black from C to 8C; the title stands below its y.
void TestPagePainter::previewImage()
{
    ReportInput input;
    input.description = QStringLiteral("8 course lute");
    input.pitchStandard = QStringLiteral("440");
    input.stringLength = 60;
    input.diapasonLength = 100;
    ReportCourse &course = input.courses[0];
    course.record.init();
    course.noteText = QStringLiteral("g'");
    course.hasNote = true;
    course.fundMatText = QStringLiteral("Gut");
    course.fundDiamText = QStringLiteral(" 0.39");
    course.record.fundTen = Real6(35);

    QImage image = whitePreview();
    // Widths are measured on the image itself, so the layout and the checks below use the same
    // font metrics as the painter.
    const DeviceTextMeasure measure(&image);
    const PageLayout page = layoutStringList(input, image.width(), image.height(), false, measure);
    {
        // The painter lives only in this block, so painting has finished before any pixel is read.
        QPainter painter(&image);
        paintPage(painter, page);
    }

    // Each rule is checked on its own row: black at every column from 45 to 360 and white at 44
    // and 361, so it ends exactly at those columns.
    for (const PageRule &rule : page.rules) {
        for (int x = 45; x <= 360; ++x)
            QVERIFY2(isBlack(image.pixel(x, rule.y)),
                     qPrintable(QStringLiteral("x %1 y %2").arg(x).arg(rule.y)));
        QVERIFY(isWhite(image.pixel(44, rule.y)));
        QVERIFY(isWhite(image.pixel(361, rule.y)));
    }

    // Nothing above the title's top, ink inside its box.
    const PageText &title = page.texts[0];
    QCOMPARE(title.y, 27);
    // The band from row 0 with height title.y covers rows 0 to 26, which must hold no ink at all.
    QCOMPARE(inkIn(image, QRect(0, 0, image.width(), title.y)), 0);
    const QFontMetrics metrics(pageQFont(title.font), &image);
    const int width = measure.textWidth(title.text, title.font);
    QVERIFY(width > 0);
    // Centring uses integer halves. With the image's 405 pixels, 405 / 2 = 202, so a 101-pixel
    // title would be expected at 202 - 50 = 152.
    QCOMPARE(title.x, image.width() / 2 - width / 2);
    const QRect box(title.x, title.y, width, metrics.height());
    QVERIFY(inkIn(image, box) > 0);
    // The band spans the full width from the title's top to the next text's top. Equal counts in
    // the band and in its overlap with the title box mean no ink in that band falls outside the
    // box.
    const QRect titleBand(0, title.y, image.width(), page.texts[1].y - title.y);
    QCOMPARE(inkIn(image, titleBand), inkIn(image, box & titleBand));
}

// A text is drawn on its own white box, hiding what it overlaps.
void TestPagePainter::laterTextCovers()
{
    // Both texts share a font and y = 10; the blank one starts at x = 60, inside the run of M's
    // that begins at x = 10.
    const PageFont font{QStringLiteral("times new roman"), 18, false};
    const PageText wide{QStringLiteral("MMMMMMMMMMMMMMMMMMMM"), 10, 10, font};
    const PageText blank{QStringLiteral("    "), 60, 10, font};

    QImage image = whitePreview();
    const DeviceTextMeasure measure(&image);
    const int blankWidth = measure.textWidth(blank.text, font);
    // A blank width above 10 makes the covered box wide enough for its checks to mean something.
    QVERIFY(blankWidth > 10);
    const QRect covered(blank.x, 10, blankWidth, QFontMetrics(pageQFont(font), &image).height());
    {
        QPainter painter(&image);
        paintPage(painter, PageLayout{{wide}, {}});
    }
    // The wide text must first leave ink where the blank will go; otherwise the empty result below
    // would prove nothing.
    QVERIFY(inkIn(image, covered) > 0);
    {
        QPainter painter(&image);
        paintPage(painter, PageLayout{{blank}, {}});
    }
    // Painting only the four spaces removed all ink under them, so a text's own white box hides
    // what lies beneath it.
    QCOMPARE(inkIn(image, covered), 0);
    // The box spans x 10 to 59, left of the blank, and still holds ink, so only the overlapped
    // part was cleared.
    QVERIFY(inkIn(image, QRect(10, 10, 50, 20)) > 0);
}

QTEST_MAIN(TestPagePainter)
#include "tst_pagepainter.moc"
