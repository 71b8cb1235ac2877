// Printing through the real printing system: the default printer is a CUPS
// queue that writes PDF files; the page is read back with poppler's text
// tools and checked for its texts, their order and their places.
#include "guifixture.h"

#include "list/list.h"
#include "physics/pitch.h"
#include "shell/dropdownlist.h"
#include "shell/spinedit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

struct Word
{
    QString text;
    double x = 0;
    double y = 0;
};

// The words of a PDF page with their top-left corners, in reading order.
QList<Word> wordsOf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<Word> words;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(3);
        text.replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.append({text, m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

QStringList pdfFolders()
{
    return {QDir::homePath() + QStringLiteral("/PDF"), QStringLiteral("/root/PDF"),
            QStringLiteral("/var/spool/cups-pdf/ANONYMOUS")};
}

QStringList pdfFiles()
{
    QStringList files;
    for (const QString &folder : pdfFolders()) {
        for (const QFileInfo &fi :
             QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
            files << fi.filePath();
    }
    return files;
}

// The PDF that appears beside \a before, waiting for it up to 30 s.
QString waitForPdf(const QStringList &before)
{
    for (int i = 0; i < 300; ++i) {
        for (const QString &file : pdfFiles()) {
            if (!before.contains(file) && QFileInfo(file).size() > 0) {
                QTest::qWait(500); // let the writer finish
                return file;
            }
        }
        QTest::qWait(100);
    }
    return {};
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
    template <class T> T *control(const QString &name) { return f.find<T>(list(), name); }

    // Fourteen courses filled as a user would: notes and materials chosen
    // with the keyboard, an octave string on the first six courses.
    void fillFourteenCourses(bool diapasons)
    {
        GuiFixture::activate(list());
        const int notes[14] = {12, 17, 22, 26, 31, 36, 38, 39, 41, 43, 44, 46, 48, 50};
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

    QList<Word> printAndRead()
    {
        const QStringList before = pdfFiles();
        list()->findChild<QAction *>(QStringLiteral("Print1"))->trigger();
        const QString pdf = waitForPdf(before);
        if (pdf.isEmpty())
            qWarning("no PDF appeared");
        return pdf.isEmpty() ? QList<Word>() : wordsOf(pdf);
    }

private slots:
    void initTestCase()
    {
        if (QPrinterInfo::defaultPrinter().isNull()) {
            if (qEnvironmentVariableIsSet("MIRRAVO_REQUIRE_PRINTER"))
                QFAIL("no default printer; scripts/cups-pdf.sh start makes one");
            QSKIP("no default printer");
        }
    }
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

    // One row per course, in table order, in the Pitch column.
    QStringList expected;
    const int notes[14] = {12, 17, 22, 26, 31, 36, 38, 39, 41, 43, 44, 46, 48, 50};
    for (int n : notes)
        expected << NoteNames().at(n);
    QList<Word> column;
    for (const Word &w : words) {
        if (std::abs(w.x - pitchHead->x) < 2 && w.y > pitchHead->y + 1 && w.y < footer->y - 1)
            column << w;
    }
    QStringList printed;
    double lastY = pitchHead->y;
    for (const Word &w : column) {
        QVERIFY(w.y > lastY);
        lastY = w.y;
        printed << w.text;
    }
    QCOMPARE(printed.size(), 14);
    for (int i = 0; i < 14; ++i) // accidentals are drawn as music signs
        QCOMPARE(printed[i].left(1), expected[i].left(1));
    QVERIFY(lastY < footer->y);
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
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
