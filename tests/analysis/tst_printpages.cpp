// The printed analysis laid out in pages, without a painter: a 6-course lute,
// a 14-course theorbo with octave strings (re-pitched, another material
// beside) on several papers, read back from the layout as a reader would.
#include "analysis/analysispage.h"
#include "analysis/study.h"
#include "physics/pitch.h"
#include "settings/settingslist.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSet>
#include <QTest>

#include <map>
#include <set>

using namespace analysis;

namespace {

// Sizes of the printable areas (points) with 15 mm margins.
const QSizeF kA4(510.24, 756.85);
const QSizeF kA5(334.49, 510.24);
const QSizeF kLetter(527.24, 706.96);

// A text as wide as DejaVu Sans draws it on average, a little wider bold.
double fixedWidth(const QString &text, const PrintFont &font)
{
    return static_cast<double>(text.size()) * font.points * (font.bold ? 0.64 : 0.6);
}

stringOb course(const char *note, int material, int octMaterial, bool diapason, int length)
{
    stringOb r;
    r.init();
    r.strLen = length;
    r.diapLen = 150;
    r.aHz = 440;
    r.pitchIdx = static_cast<int>(NoteNames().indexOf(QLatin1String(note)));
    r.fundMat = material;
    r.octMat = octMaterial;
    r.isDiap = diapason ? 1 : 0;
    r.fundTen = Real6(33.0L);
    r.octTen = Real6(24.0L);
    r.diapFundTen = Real6(40.0L);
    r.diapOctTen = Real6(28.0L);
    return r;
}

Subject emptySubject()
{
    Subject s;
    for (stringOb &r : s.courses)
        r.init();
    s.settings = SettingsList::defaults();
    s.pitchStandard = 440;
    s.stringLength = 60;
    s.diapasonLength = 150;
    return s;
}

// Six courses, octave strings on 4 to 6: nine strings.
Subject lute()
{
    Subject s = emptySubject();
    const char *notes[6] = {"g'", "d'", "a", "f", "c", "G"};
    for (int c = 0; c < 6; ++c)
        s.courses[static_cast<std::size_t>(c)] =
            course(notes[c], c < 2 ? 2 : 0, c >= 3 ? 0 : -1, false, 60);
    s.description = QStringLiteral("6 course lute");
    return s;
}

// Fourteen courses re-entrant, octave strings on 4 to 14, 7 to 14 off the
// neck: 25 strings in three materials. A description long enough to wrap,
// with a word longer than any page is wide.
Subject theorbo()
{
    Subject s = emptySubject();
    const char *notes[14] = {"a", "e", "b", "g", "d",  "A",  "G",
                             "F", "E", "D", "C", "B'", "A'", "G'"};
    for (int c = 0; c < 14; ++c)
        s.courses[static_cast<std::size_t>(c)] = course(notes[c],
                                                        c < 2   ? 2
                                                        : c < 6 ? 0
                                                                : 3,
                                                        c >= 3 ? (c % 2 ? 0 : 2) : -1, c >= 6, 88);
    s.stringLength = 88;
    s.description = QStringLiteral("14-course theorbo after an instrument of the late "
                                   "seventeenth century, strung for continuo at the old "
                                   "pitch, with single octave strings on the diapasons ") +
                    QString(120, QLatin1Char('x'));
    return s;
}

// The texts of all pages in the order they are drawn.
struct Placed
{
    int page = 0;
    const PrintText *text = nullptr;
};

std::vector<Placed> allTexts(const PrintPages &pages)
{
    std::vector<Placed> out;
    for (std::size_t p = 0; p < pages.pages.size(); ++p) {
        for (const PrintText &t : pages.pages[p].texts)
            out.push_back({static_cast<int>(p), &t});
    }
    return out;
}

bool inside(const QRectF &area, const QRectF &box)
{
    const double e = 1e-6;
    return box.left() >= area.left() - e && box.top() >= area.top() - e &&
           box.right() <= area.right() + e && box.bottom() <= area.bottom() + e;
}

QString where(int page, const QString &text)
{
    return QStringLiteral("page %1: '%2'").arg(page + 1).arg(text);
}

} // namespace

class TestPrintPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void pages_data();
    void pages();
    void orientationAndParts_data();
    void orientationAndParts();
    void longStatusBreaksBetweenWords();
    void captionsBreakBetweenWords_data();
    void captionsBreakBetweenWords();
};

void TestPrintPages::pages_data()
{
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<int>("aHz");        // 0: the list's
    QTest::addColumn<int>("equivalent"); // the material to show every string in as well, -1 none
    QTest::addColumn<QSizeF>("area");
    // The pages it may take at most, 0 any; on one page the chart is on it.
    QTest::addColumn<int>("mostPages");

    QTest::newRow("6-course lute, A4") << "lute" << 0 << -1 << kA4 << 1;
    // Twenty columns: the table in two parts, its order list and chart after.
    QTest::newRow("6-course lute at 415 in nylon as well, A4") << "lute" << 415 << 2 << kA4 << 3;
    QTest::newRow("theorbo, A4") << "theorbo" << 0 << -1 << kA4 << 0;
    QTest::newRow("theorbo at 415, A4") << "theorbo" << 415 << -1 << kA4 << 0;
    QTest::newRow("theorbo at 415 in nylon as well, A4") << "theorbo" << 415 << 2 << kA4 << 0;
    QTest::newRow("theorbo at 415, Letter") << "theorbo" << 415 << -1 << kLetter << 0;
    QTest::newRow("theorbo at 392 in nylon as well, A5") << "theorbo" << 392 << 2 << kA5 << 0;
    QTest::newRow("no strings, A4") << "empty" << 0 << -1 << kA4 << 1;
}

// Whatever the instrument and the paper: every text 8 pt or more and within
// its box, nothing outside the printable area or over another text, every
// string's every figure on a line of its own course and string, the header
// row above the table on every page it runs onto, every line of the order
// list and its total in order, and the chart once.
void TestPrintPages::pages()
{
    QFETCH(QString, instrument);
    QFETCH(int, aHz);
    QFETCH(int, equivalent);
    QFETCH(QSizeF, area);
    QFETCH(int, mostPages);
    const bool onePage = mostPages == 1;

    QTemporaryDir dir;
    const Subject subject = instrument == QStringLiteral("lute")      ? lute()
                            : instrument == QStringLiteral("theorbo") ? theorbo()
                                                                      : emptySubject();
    Study study([&] { return subject; }, dir.filePath(QStringLiteral("analysis.ini")));
    if (aHz)
        study.setAnalysedAt(aHz);
    study.setEquivalentMaterial(equivalent);
    const PrintInput input = study.printInput();
    const Table &table = input.table;
    const PrintPages pages = layoutPrintPages(input, area, fixedWidth);

    QVERIFY(!pages.pages.empty());
    const QSizeF laidOut = pages.landscape ? area.transposed() : area;
    QCOMPARE(pages.size, laidOut);
    const QRectF printable(QPointF(0, 0), pages.size);
    if (mostPages > 0)
        QVERIFY(pages.pages.size() <= static_cast<std::size_t>(mostPages));

    int charts = 0;
    for (std::size_t p = 0; p < pages.pages.size(); ++p) {
        const PrintPage &page = pages.pages[p];
        const int n = static_cast<int>(p);
        for (const PrintText &t : page.texts) {
            QVERIFY2(t.font.points >= kSmallestPrintPoints, qPrintable(where(n, t.text)));
            QVERIFY2(inside(printable, t.box), qPrintable(where(n, t.text)));
            // A cell broken between its words: every line within the box,
            // and the box high enough for them all.
            const QStringList textLines = t.text.split(QLatin1Char('\n'));
            for (const QString &line : textLines)
                QVERIFY2(fixedWidth(line, t.font) <= t.box.width() + 1e-6,
                         qPrintable(where(n, t.text)));
            QVERIFY2(t.box.height() >= static_cast<double>(textLines.size()) * t.font.points,
                     qPrintable(where(n, t.text)));
            if (page.chart)
                QVERIFY2(!page.chart->intersects(t.box), qPrintable(where(n, t.text)));
            for (const PrintText &other : page.texts) {
                const QRectF both = t.box.intersected(other.box);
                QVERIFY2(&t == &other || both.width() * both.height() < 0.01,
                         qPrintable(where(n, t.text) + QStringLiteral(" over ") + other.text));
            }
        }
        for (const PrintRule &r : page.rules) {
            QVERIFY(inside(printable, QRectF(r.line.p1(), r.line.p2()).normalized()));
            QCOMPARE(r.line.y1(), r.line.y2());
        }
        for (const PrintFill &f : page.fills) {
            QVERIFY(inside(printable, f.box));
            QVERIFY(f.band != Band::Unknown);
        }
        if (page.chart) {
            ++charts;
            QVERIFY(inside(printable, *page.chart));
            QVERIFY(page.chart->height() >= 150);
            if (onePage)
                QCOMPARE(n, 0);
        }
    }
    QCOMPARE(charts, 1);

    // The table's lines: its cells in the table's font, not bold, by page and
    // height. Each begins with its course and string; every figure of a
    // string stands on a line of its own course and string, and every string
    // has as many lines as the table has parts.
    std::map<std::pair<int, double>, QStringList> lines;
    std::map<int, double> firstLine; // per page: the top of its first table line
    for (const Placed &p : allTexts(pages)) {
        const PrintText &t = *p.text;
        if (t.font.points != kSmallestPrintPoints || t.font.bold ||
            t.text.startsWith(QStringLiteral("Page ")))
            continue;
        lines[{p.page, t.box.top()}]
            << QString(t.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (!firstLine.count(p.page) || t.box.top() < firstLine[p.page])
            firstLine[p.page] = t.box.top();
    }
    QCOMPARE(lines.size() % std::max<std::size_t>(table.cells.size(), 1), std::size_t(0));
    const std::size_t parts = table.cells.empty() ? 0 : lines.size() / table.cells.size();
    std::map<QString, std::pair<std::size_t, std::set<QString>>> byString;
    for (const auto &[at, line] : lines) {
        QVERIFY(line.size() >= 2);
        auto &entry = byString[line.at(0) + QLatin1Char(' ') + line.at(1)];
        ++entry.first;
        entry.second.insert(line.begin(), line.end());
    }
    QCOMPARE(byString.size(), table.cells.size());
    for (const QStringList &row : table.cells) {
        const auto &entry = byString[row.at(0) + QLatin1Char(' ') + row.at(1)];
        QCOMPARE(entry.first, parts);
        for (const QString &cell : row)
            QVERIFY2(cell.isEmpty() || entry.second.count(cell),
                     qPrintable(row.join(QLatin1Char(' ')) + QStringLiteral(": ") + cell));
    }
    // The header row on every page with table lines, above the first.
    for (const auto &[page, top] : firstLine) {
        bool headed = false;
        for (const PrintText &t : pages.pages[static_cast<std::size_t>(page)].texts)
            headed = headed || (t.text == table.headers.at(0) && t.font.bold &&
                                t.font.points == kSmallestPrintPoints && t.box.bottom() <= top);
        QVERIFY2(headed, qPrintable(QStringLiteral("no header row on page %1").arg(page + 1)));
    }

    // The order list: its captions, then every line's cells in order, the
    // total last and bold.
    const std::vector<Placed> texts = allTexts(pages);
    std::size_t at = 0;
    while (at < texts.size() && texts[at].text->text != QStringLiteral("Order list"))
        ++at;
    QVERIFY(at < texts.size());
    QStringList wanted = input.orderHeaders;
    for (const QStringList &line : input.orderRows)
        wanted << line;
    wanted.removeAll(QString());
    // On a page of its own the list has its captions again.
    QStringList read;
    for (std::size_t i = at + 1; i < texts.size() && read.size() < wanted.size(); ++i) {
        const QString &text = texts[i].text->text;
        const bool captionAgain = read.size() >= input.orderHeaders.size() &&
                                  input.orderHeaders.contains(text) && texts[i].text->font.bold;
        if (!text.startsWith(QStringLiteral("Page ")) && !captionAgain)
            read << text;
    }
    QCOMPARE(read, wanted);
    QCOMPARE(input.orderRows.back().at(0), QStringLiteral("Total"));
    for (const Placed &p : texts) {
        if (p.text->text == QStringLiteral("Total"))
            QVERIFY(p.text->font.bold);
    }

    // Several pages are numbered.
    if (pages.pages.size() > 1) {
        const QString last = QStringLiteral("Page %1 of %1").arg(pages.pages.size());
        QCOMPARE(pages.pages.back().texts.back().text, last);
    }
}

void TestPrintPages::orientationAndParts_data()
{
    QTest::addColumn<int>("materialLetters"); // the width of the material column
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("parts");

    // Ten columns of at most 6 characters; the material column as given.
    QTest::newRow("fits upright") << 10 << false << 1;
    QTest::newRow("wider than upright") << 60 << true << 1;
    QTest::newRow("wider than turned") << 130 << true << 2;
}

// Upright unless the table needs the width of the turned page at 8 pt; a
// table too wide for that is cut into parts, each with the course, the
// string and the note first.
void TestPrintPages::orientationAndParts()
{
    QFETCH(int, materialLetters);
    QFETCH(bool, landscape);
    QFETCH(int, parts);

    PrintInput input;
    input.title = QStringLiteral("Title");
    input.table.headers = {"Course", "String", "Note",   "Material", "Tension", "Diameter",
                           "Index",  "Ratio",  "Status", "Gauge",    "Length"};
    input.table.noteColumn = 2;
    input.table.statusColumn = 8;
    for (int r = 1; r <= 3; ++r) {
        input.table.cells.push_back({QString::number(r), "fund.", "a",
                                     QString(materialLetters, 'm'), "33.0", "0.55", "235.2", "81.8",
                                     "safe", "0.56", "60"});
        input.table.bands.push_back(Band::Safe);
    }
    input.orderHeaders = {"Material", "Gauge (mm)", "Strings"};
    input.orderRows = {{"Total", "", "3"}};
    const PrintPages pages = layoutPrintPages(input, kA4, fixedWidth);
    QCOMPARE(pages.landscape, landscape);
    QList<QStringList> heads; // each part's header row, left to right
    for (const PrintText &t : pages.pages.front().texts) {
        if (t.text == QStringLiteral("Order list"))
            break; // the order's captions are as small
        if (t.font.bold && t.font.points == kSmallestPrintPoints) {
            if (t.text == QStringLiteral("Course"))
                heads.append(QStringList());
            if (!heads.isEmpty())
                heads.last() << t.text;
        }
    }
    QCOMPARE(heads.size(), parts);
    QStringList columns;
    for (const QStringList &head : heads) {
        QCOMPARE(head.mid(0, 3), (QStringList{"Course", "String", "Note"}));
        columns << head.mid(3);
    }
    QCOMPARE(columns, input.table.headers.mid(3));
}

// A status with all its warnings breaks between its words instead of
// widening the table: its row grows to hold the lines, the next row starts
// below them, and the band's colour fills the whole cell.
void TestPrintPages::longStatusBreaksBetweenWords()
{
    const QString longStatus = QStringLiteral("core risky, thick, dull, outside f·L window");
    PrintInput input;
    input.title = QStringLiteral("Title");
    input.table.headers = {"Course", "String", "Note", "Status", "Gauge"};
    input.table.noteColumn = 2;
    input.table.statusColumn = 3;
    input.table.cells = {{"1", "fund.", "a", longStatus, "0.56"},
                         {"2", "fund.", "e", "safe", "0.62"}};
    input.table.bands = {Band::Risky, Band::Safe};
    input.orderHeaders = {"Material", "Gauge (mm)", "Strings"};
    input.orderRows = {{"Total", "", "2"}};
    const PrintPages pages = layoutPrintPages(input, kA4, fixedWidth);
    const PrintPage &page = pages.pages.front();
    const PrintText *status = nullptr;
    const PrintText *next = nullptr;
    for (const PrintText &t : page.texts) {
        if (t.text.contains(QLatin1Char('\n')))
            status = &t;
        if (t.text == QStringLiteral("2"))
            next = &t;
    }
    QVERIFY(status);
    QCOMPARE(QString(status->text).replace(QLatin1Char('\n'), QLatin1Char(' ')), longStatus);
    const auto lines = status->text.count(QLatin1Char('\n')) + 1;
    QVERIFY(lines >= 2);
    for (const QString &line : status->text.split(QLatin1Char('\n')))
        QVERIFY2(fixedWidth(line, status->font) <= status->box.width() + 1e-6, qPrintable(line));
    // Narrower than the status on one line would be.
    QVERIFY(status->box.width() < fixedWidth(longStatus, status->font));
    QVERIFY(next && next->box.top() >= status->box.bottom() - 1e-6);
    QVERIFY(std::any_of(page.fills.begin(), page.fills.end(), [&](const PrintFill &f) {
        return f.band == Band::Risky && f.box.height() >= status->box.height() - 1e-6;
    }));
}

void TestPrintPages::captionsBreakBetweenWords_data()
{
    QTest::addColumn<double>("perCharacter"); // points of width per character and point of size
    // Among them widths of five, six and seven characters at 8 pt that come
    // out a hair smaller once the padding is added and taken away again.
    for (const double factor : {0.5009, 0.5422, 0.55, 0.6, 0.617, 0.6502, 0.7})
        QTest::newRow(qPrintable(QString::number(factor))) << factor;
}

// A caption is broken between its words only, whatever the widths come to:
// a column as wide as its widest word less its padding must still hold it.
void TestPrintPages::captionsBreakBetweenWords()
{
    QFETCH(double, perCharacter);
    QTemporaryDir dir;
    const Subject subject = theorbo();
    Study study([&] { return subject; }, dir.filePath(QStringLiteral("analysis.ini")));
    study.setAnalysedAt(415);
    study.setEquivalentMaterial(2);
    const PrintInput input = study.printInput();
    QSet<QString> words;
    for (const QString &caption : input.table.headers + input.orderHeaders)
        for (const QString &word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            words.insert(word);
    const PrintPages pages =
        layoutPrintPages(input, kA4, [perCharacter](const QString &text, const PrintFont &font) {
            return static_cast<double>(text.size()) * font.points * perCharacter;
        });
    const QRectF head = [&] {
        for (const PrintText &t : pages.pages.front().texts) {
            if (t.text == QStringLiteral("Course"))
                return t.box;
        }
        return QRectF();
    }();
    QVERIFY(!head.isNull());
    for (const PrintText &t : pages.pages.front().texts) {
        // The header row: bold, level with the first caption.
        if (!t.font.bold || t.box.top() < head.top() - 1 || t.box.top() > head.bottom() + 40)
            continue;
        for (const QString &word : t.text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QVERIFY2(words.contains(word), qPrintable(t.text));
    }
}

QTEST_MAIN(TestPrintPages)
#include "tst_printpages.moc"
