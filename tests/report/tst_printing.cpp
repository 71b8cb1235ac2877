// Printing through the real printing system: the default printer is a CUPS
// queue that writes PDF files; the page is read back with poppler's text
// tools and every text on it (titles, heads, each course's note, materials,
// tensions and diameters, the footer) is compared with the page the list
// window lays out, row by row, in order and at its place.
#include "guifixture.h"
#include "pdfqueue.h"

#include "list/list.h"
#include "physics/numtext.h"
#include "physics/pitch.h"
#include "report/pagelayout.h"
#include "report/pagepainter.h"
#include "single/form1.h"
#include "shell/dropdownlist.h"
#include "shell/spinedit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

using Word = PdfWord;

// The words of the printed page with their top-left corners, in reading order.
QList<Word> wordsOf(const QString &pdf)
{
    QList<Word> words;
    for (const QList<Word> &page : pdfPages(pdf))
        words += page;
    return words;
}

// The words of the page in rows: words whose tops are within a point of
// each other, left to right; rows top to bottom.
QList<QList<Word>> rowsOf(QList<Word> words)
{
    std::sort(words.begin(), words.end(), [](const Word &a, const Word &b) {
        return std::abs(a.y - b.y) > 1 ? a.y < b.y : a.x < b.x;
    });
    QList<QList<Word>> rows;
    for (const Word &w : words) {
        if (rows.isEmpty() || std::abs(rows.last().first().y - w.y) > 1)
            rows.append(QList<Word>());
        rows.last().append(w);
    }
    return rows;
}

// One text of the expected page as it reads on paper: its words and where
// its first word starts, in points from the page's left edge.
struct ExpectedText
{
    QStringList words;
    double x = 0;
    int blanks = 0; ///< before the first word (numbers are padded)
};

// The page the list window lays out for the default printer, in rows, with
// the places converted from printer pixels to points on the page.
QList<QList<ExpectedText>> expectedRows(const ReportInput &input, bool noteFont)
{
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    const int dpi = printer.resolution();
    const QSize page = printer.pageLayout().paintRectPixels(dpi).size();
    const double left = printer.pageLayout().paintRect(QPageLayout::Point).left();
    const DeviceTextMeasure measure(&printer);
    const PageLayout layout =
        layoutStringList(input, page.width(), page.height(), noteFont, measure);

    QMap<int, QList<PageText>> byY;
    for (const PageText &t : layout.texts) {
        if (!t.text.trimmed().isEmpty())
            byY[t.y].append(t);
    }
    QList<QList<ExpectedText>> rows;
    for (auto &row : byY) {
        std::stable_sort(row.begin(), row.end(),
                         [](const PageText &a, const PageText &b) { return a.x < b.x; });
        QList<ExpectedText> texts;
        for (const PageText &t : row)
            texts.append({t.text.split(QLatin1Char(' '), Qt::SkipEmptyParts),
                          left + t.x * 72.0 / dpi,
                          static_cast<int>(t.text.size() - t.text.trimmed().size())});
        rows.append(texts);
    }
    return rows;
}

// Compares every row of the printed page with the expected one: the same
// words in the same order, each text starting at its place (a leading blank
// shifts its first word by the blank's width).
void comparePage(const QList<Word> &words, const QList<QList<ExpectedText>> &expected)
{
    const QList<QList<Word>> rows = rowsOf(words);
    QCOMPARE(rows.size(), expected.size());
    for (int r = 0; r < rows.size(); ++r) {
        QStringList printed;
        for (const Word &w : rows[r])
            printed << w.text;
        QStringList wanted;
        for (const ExpectedText &t : expected[r])
            wanted << t.words;
        QCOMPARE(printed, wanted);
        int k = 0;
        for (const ExpectedText &t : expected[r]) {
            const double x = rows[r][k].x;
            QVERIFY2(x >= t.x - 1.5 && x <= t.x + 1.5 + 4 * t.blanks,
                     qPrintable(QStringLiteral("'%1' printed at %2 pt, laid out at %3 pt")
                                    .arg(t.words.join(QLatin1Char(' ')))
                                    .arg(x)
                                    .arg(t.x)));
            k += static_cast<int>(t.words.size());
        }
    }
}

const Word *find(const QList<Word> &words, const QString &text)
{
    for (const Word &w : words) {
        if (w.text == text)
            return &w;
    }
    return nullptr;
}

} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT

private:
    GuiFixture f;
    TList *list() { return f.program().list.get(); }
    TForm1 *form() { return f.program().form1.get(); }
    template <class T> T *control(const QString &name) { return f.find<T>(list(), name); }

    // Fourteen courses filled as a user would: notes (sharps and flats
    // among them) and materials chosen with the keyboard, an octave string
    // on the first six courses.
    static constexpr int kNotes[14] = {12, 13, 16, 21, 23, 25, 28, 30, 33, 35, 37, 40, 42, 45};
    void fillFourteenCourses(bool diapasons)
    {
        GuiFixture::activate(list());
        const int *notes = kNotes;
        for (int n = 1; n <= 14; ++n) {
            auto *pitch = control<DropDownList>(QStringLiteral("pitch%1").arg(n));
            pitch->setFocus();
            pitch->select(notes[n - 1] - 1);
            QTest::keyClick(pitch, Qt::Key_Down);
            auto *material = control<DropDownList>(QStringLiteral("fundMat%1").arg(n));
            material->setFocus();
            for (int k = 0; k <= (n % 4); ++k)
                QTest::keyClick(material, Qt::Key_Down);
            if (n <= 6) {
                auto *octave = control<DropDownList>(QStringLiteral("OctMat%1").arg(n));
                octave->setFocus();
                QTest::keyClick(octave, Qt::Key_Down);
            }
        }
        if (diapasons)
            QTest::mouseClick(control<QCheckBox>(QStringLiteral("diapCHk7")), Qt::LeftButton);
        control<QComboBox>(QStringLiteral("instname"))->setEditText(QStringLiteral("Theorbo"));
    }

    // Each course's row from the window itself: the note and materials its
    // lists show, the tensions of its record (a diapason's own), the
    // diameters its fields show, a diapason's marked.
    void compareCourseRows(const QList<Word> &words)
    {
        const QList<QList<Word>> rows = rowsOf(words);
        int first = 0;
        while (first < rows.size() && rows[first].first().text != QStringLiteral("Pitch"))
            ++first;
        QVERIFY(first + 14 < rows.size());
        for (int n = 1; n <= 14; ++n) {
            const stringOb &r = list()->courses()[n - 1];
            const bool diap = r.isDiap == 1;
            const QString marker = diap ? QStringLiteral("*") : QString();
            auto shown = [&](const char *stem) {
                const QString name = QLatin1String(stem) + QString::number(n);
                if (auto *edit = list()->findChild<QLineEdit *>(name))
                    return edit->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
                return control<QComboBox>(name)->currentText().split(QLatin1Char(' '),
                                                                     Qt::SkipEmptyParts);
            };
            auto tension = [](const Real6 &t) { return RealToText(t.toLongDouble(), 1).trimmed(); };
            QStringList wanted;
            wanted << NoteNames().at(kNotes[n - 1]) << shown("fundMat")
                   << tension(diap ? r.diapFundTen : r.fundTen)
                   << shown("fdia").join(QString()) + marker;
            if (n <= 6)
                wanted << shown("OctMat") << tension(diap ? r.diapOctTen : r.octTen)
                       << shown("oDia").join(QString()) + marker;
            QStringList printed;
            for (const Word &w : rows[first + n])
                printed << w.text;
            QCOMPARE(printed, wanted);
        }
    }

    QList<Word> printAndRead()
    {
        const QStringList before = pdfQueueFiles();
        list()->findChild<QAction *>(QStringLiteral("Print1"))->trigger();
        const QString pdf = waitForPdf(before);
        if (pdf.isEmpty())
            qWarning("no PDF appeared");
        return pdf.isEmpty() ? QList<Word>() : wordsOf(pdf);
    }

private slots:
    void initTestCase() { MIRRAVO_REQUIRE_DEFAULT_PRINTER(); }
    void init()
    {
        f.beforeStart = [](FakePlatform &p) { p.realPrinter = true; };
        f.start();
    }
    void cleanup() { f.stop(); }

    void printedPageWithDiapasons();
    void printedPageWithoutDiapasons();
};

void TestPrinting::printedPageWithDiapasons()
{
    fillFourteenCourses(true);
    const QList<Word> words = printAndRead();
    QVERIFY(!words.isEmpty());

    const Word *title = find(words, QStringLiteral("Mirravo32"));
    const Word *second = find(words, QStringLiteral("Theorbo"));
    const Word *pitchHead = find(words, QStringLiteral("Pitch"));
    const Word *fundamentalHead = find(words, QStringLiteral("Fundamental"));
    const Word *octaveHead = find(words, QStringLiteral("Octave"));
    const Word *footer = find(words, QStringLiteral("Diapason"));
    const Word *star = find(words, QStringLiteral("*=Diapason"));
    QVERIFY(title && second && pitchHead && fundamentalHead && octaveHead && footer && star);
    QVERIFY(find(words, QStringLiteral("List")) && find(words, QStringLiteral("For")));

    // Top to bottom: title, second line, heads, rows, footer.
    QVERIFY(title->y < second->y);
    QVERIFY(second->y < pitchHead->y);
    QCOMPARE(int(fundamentalHead->y), int(pitchHead->y));
    QVERIFY(pitchHead->x < fundamentalHead->x && fundamentalHead->x < octaveHead->x);
    // The title is centred on the page.
    QVERIFY(title->x > 200 && title->x < 350);

    // Every text of the page, row by row, as the window lays it out.
    comparePage(words, expectedRows(list()->reportInput(), form()->hasNoteFont()));
    if (QTest::currentTestFailed())
        return;

    compareCourseRows(words);
    QVERIFY(star->y > footer->y);
    QVERIFY(find(words, QStringLiteral("String")) && find(words, QStringLiteral("a'=440")));
}

void TestPrinting::printedPageWithoutDiapasons()
{
    fillFourteenCourses(false);
    const QList<Word> words = printAndRead();
    QVERIFY(!words.isEmpty());
    QVERIFY(find(words, QStringLiteral("Mirravo32")));
    QVERIFY(!find(words, QStringLiteral("*=Diapason")));
    QVERIFY(!find(words, QStringLiteral("Diapason")));
    QVERIFY(find(words, QStringLiteral("a'=440")));
    comparePage(words, expectedRows(list()->reportInput(), form()->hasNoteFont()));
    compareCourseRows(words);
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
