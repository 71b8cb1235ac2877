// The printed page laid out: every text, point and rule in its place.
#include "reportinputs.h"
#include "report/pagelayout.h"

#include <QLocale>
#include <QTest>

#include <utility>
#include <vector>

Q_DECLARE_METATYPE(ReportCourse)

namespace {

// Every character 7 pixels wide; remembers what it was asked.
class FixedWidthMeasure : public TextMeasure
{
public:
    int textWidth(const QString &text, const PageFont &font) const override
    {
        calls.emplace_back(text, font);
        return 7 * static_cast<int>(text.size());
    }

    mutable std::vector<std::pair<QString, PageFont>> calls;
};

const PageFont kLarge{QStringLiteral("times new roman"), 18, true};
const PageFont kSmall{QStringLiteral("times new roman"), 8, false};

ReportCourse stopped(const QString &note, const QString &material, long double tension,
                     const QString &diameter)
{
    ReportCourse course;
    course.record.init();
    course.noteText = note;
    course.hasNote = true;
    course.fundMatText = material;
    course.fundDiamText = diameter;
    course.record.fundTen = Real6(tension);
    return course;
}

ReportCourse withOctave(ReportCourse course, const QString &material, long double tension,
                        const QString &diameter)
{
    course.octMatText = material;
    course.hasOctave = true;
    course.octDiamText = diameter;
    course.record.octTen = Real6(tension);
    return course;
}

ReportCourse asDiapason(ReportCourse course, long double fundTension, long double octTension)
{
    course.record.isDiap = 1;
    course.record.diapFundTen = Real6(fundTension);
    course.record.diapOctTen = Real6(octTension);
    return course;
}

QString describe(const PageText &t)
{
    return QStringLiteral("%1 @%2,%3 %4/%5%6")
        .arg(t.text)
        .arg(t.x)
        .arg(t.y)
        .arg(t.font.face)
        .arg(t.font.pixelHeight)
        .arg(t.font.underline ? QStringLiteral("/u") : QString());
}

QString describe(const PageRule &r)
{
    return QStringLiteral("rule y%1 %2-%3").arg(r.y).arg(r.x1).arg(r.x2);
}

template <typename T> QStringList describeAll(const std::vector<T> &items)
{
    QStringList list;
    for (const T &item : items)
        list << describe(item);
    return list;
}

// Texts of the layout drawn at height y, in drawing order.
QStringList textsAt(const PageLayout &page, int y)
{
    QStringList list;
    for (const PageText &t : page.texts)
        if (t.y == y)
            list << t.text;
    return list;
}

} // namespace

class TestPageLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void wholePage();
    void fullPreview();
    void noCourses();
    void measures_data();
    void measures();
    void courseRow_data();
    void courseRow();
    void centring_data();
    void centring();
    void noteFace();
};

// Every text and rule of a small page, exactly as drawn.
void TestPageLayout::wholePage()
{
    ReportInput in = baseInput();
    in.courses[0] = withOctave(
        stopped(QStringLiteral("g'"), QStringLiteral("Gut"), 35, QStringLiteral(" 0.39")),
        QStringLiteral("Gut"), 26, QStringLiteral(" 0.17"));
    in.courses[7] = asDiapason(
        stopped(QStringLiteral("C"), QStringLiteral("Gut"), 28, QStringLiteral(" 1.97")), 35, 30);
    in.courses[8] = asDiapason(withOctave(stopped(QStringLiteral("D"), QStringLiteral("Nylon"), 28,
                                                  QStringLiteral(" 1.30")),
                                          QStringLiteral("Gut"), 26, QStringLiteral(" 0.60")),
                               36, 31);
    in.anyDiapason = true;

    FixedWidthMeasure measure;
    const PageLayout page = layoutStringList(in, 405, 554, false, measure);

    QStringList expected;
    expected << describe(PageText{QStringLiteral("Mirravo32"), 171, 27, kLarge})
             << describe(
                    PageText{QStringLiteral("String List For 8 course lute"), 101, 45, kLarge});
    expected << describe(PageText{QStringLiteral("Pitch"), 45, 81, kSmall})
             << describe(PageText{QStringLiteral("Fundamental"), 68, 81, kSmall})
             << describe(PageText{QStringLiteral("Tens(N)"), 135, 81, kSmall})
             << describe(PageText{QStringLiteral("Diam(mm)"), 180, 81, kSmall})
             << describe(PageText{QStringLiteral("Octave"), 225, 81, kSmall})
             << describe(PageText{QStringLiteral("Tens(N)"), 284, 81, kSmall})
             << describe(PageText{QStringLiteral("Diam(mm)"), 315, 81, kSmall});
    expected << describe(PageText{QStringLiteral("g'"), 45, 105, kSmall})
             << describe(PageText{QStringLiteral("Gut"), 68, 105, kSmall})
             << describe(PageText{QStringLiteral(" 35.0"), 135, 105, kSmall})
             << describe(PageText{QStringLiteral(" 0.39"), 180, 105, kSmall})
             << describe(PageText{QStringLiteral("Gut"), 225, 105, kSmall})
             << describe(PageText{QStringLiteral(" 26.0"), 284, 105, kSmall})
             << describe(PageText{QStringLiteral(" 0.17"), 315, 105, kSmall});
    expected << describe(PageText{QStringLiteral("C"), 45, 117, kSmall})
             << describe(PageText{QStringLiteral("Gut"), 68, 117, kSmall})
             << describe(PageText{QStringLiteral(" 35.0"), 135, 117, kSmall})
             << describe(PageText{QStringLiteral(" 1.97*"), 180, 117, kSmall});
    expected << describe(PageText{QStringLiteral("D"), 45, 129, kSmall})
             << describe(PageText{QStringLiteral("Nylon"), 68, 129, kSmall})
             << describe(PageText{QStringLiteral(" 36.0"), 135, 129, kSmall})
             << describe(PageText{QStringLiteral(" 1.30*"), 180, 129, kSmall})
             << describe(PageText{QStringLiteral("Gut"), 225, 129, kSmall})
             << describe(PageText{QStringLiteral(" 31.0"), 284, 129, kSmall})
             << describe(PageText{QStringLiteral(" 0.60*"), 315, 129, kSmall});
    expected << describe(PageText{QStringLiteral("String Length 60 cm."), 45, 153, kSmall})
             << describe(PageText{QStringLiteral("Diapason length 100 cm."), 180, 153, kSmall})
             << describe(PageText{QStringLiteral("Pitch Standard a'=440 Hz."), 45, 165, kSmall})
             << describe(PageText{QStringLiteral("*=Diapason"), 180, 165, kSmall});
    QCOMPARE(describeAll(page.texts), expected);

    QCOMPARE(describeAll(page.rules),
             QStringList({QStringLiteral("rule y93 45-360"), QStringLiteral("rule y141 45-360"),
                          QStringLiteral("rule y177 45-360"), QStringLiteral("rule y189 45-360")}));
}

// The preview image with all fourteen courses filled.
void TestPageLayout::fullPreview()
{
    ReportInput in = baseInput();
    for (int n = 0; n < kReportCourseCount; ++n)
        in.courses[static_cast<size_t>(n)] =
            withOctave(stopped(QStringLiteral("n%1").arg(n + 1), QStringLiteral("Gut"), 30,
                               QStringLiteral(" 0.50")),
                       QStringLiteral("Gut"), 25, QStringLiteral(" 0.25"));

    FixedWidthMeasure measure;
    const PageLayout page = layoutStringList(in, 405, 554, false, measure);

    QCOMPARE(page.texts.size(), size_t(2 + 7 + 14 * 7 + 2));
    QCOMPARE(page.texts[0].y, 27);
    QCOMPARE(page.texts[1].y, 45);
    QCOMPARE(page.texts[0].font, kLarge);
    QCOMPARE(page.texts[1].font, kLarge);
    for (size_t i = 2; i < page.texts.size(); ++i)
        QCOMPARE(page.texts[i].font, kSmall);

    QCOMPARE(textsAt(page, 81).size(), 7);
    for (int n = 1; n <= kReportCourseCount; ++n)
        QCOMPARE(textsAt(page, 105 + 12 * (n - 1)).first(), QStringLiteral("n%1").arg(n));
    QCOMPARE(textsAt(page, 285), QStringList{QStringLiteral("String Length 60 cm.")});
    QCOMPARE(textsAt(page, 297), QStringList{QStringLiteral("Pitch Standard a'=440 Hz.")});

    QCOMPARE(describeAll(page.rules),
             QStringList({QStringLiteral("rule y93 45-360"), QStringLiteral("rule y273 45-360"),
                          QStringLiteral("rule y309 45-360"), QStringLiteral("rule y321 45-360")}));
}

// Title, heads, two rules with nothing between, footer and closing rules.
void TestPageLayout::noCourses()
{
    ReportInput in = baseInput();
    // Everything but a note: still no row.
    in.courses[2] =
        withOctave(stopped(QString(), QStringLiteral("Gut"), 30, QStringLiteral(" 0.5")),
                   QStringLiteral("Gut"), 25, QStringLiteral(" 0.25"));
    in.courses[2].hasNote = false;

    FixedWidthMeasure measure;
    const PageLayout page = layoutStringList(in, 405, 554, false, measure);

    QCOMPARE(page.texts.size(), size_t(2 + 7 + 2));
    QCOMPARE(textsAt(page, 117), QStringList{QStringLiteral("String Length 60 cm.")});
    QCOMPARE(textsAt(page, 129), QStringList{QStringLiteral("Pitch Standard a'=440 Hz.")});
    QCOMPARE(describeAll(page.rules),
             QStringList({QStringLiteral("rule y93 45-360"), QStringLiteral("rule y105 45-360"),
                          QStringLiteral("rule y141 45-360"), QStringLiteral("rule y153 45-360")}));
}

void TestPageLayout::measures_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<int>>("columns"); // the seven column heads, then the rules' right end
    QTest::addColumn<QList<int>>("ys");      // title, second line, heads, rule, one row, rule
    QTest::addColumn<int>("large");
    QTest::addColumn<int>("small");

    QTest::newRow("preview 405x554")
        << 405 << 554 << QList<int>{45, 68, 135, 180, 225, 284, 315, 360}
        << QList<int>{27, 45, 81, 93, 105, 117} << 18 << 8;
    QTest::newRow("printer 4961x7016")
        << 4961 << 7016 << QList<int>{551, 826, 1653, 2204, 2755, 3471, 3857, 4408}
        << QList<int>{356, 589, 1055, 1210, 1365, 1520} << 233 << 107;
    // C an odd multiple of 5: both rounded columns fall on exact halves.
    QTest::newRow("C 5") << 45 << 554 << QList<int>{5, 8, 15, 20, 25, 32, 35, 40}
                         << QList<int>{27, 45, 81, 93, 105, 117} << 18 << 8;
    QTest::newRow("C 15") << 135 << 554 << QList<int>{15, 22, 45, 60, 75, 94, 105, 120}
                          << QList<int>{27, 45, 81, 93, 105, 117} << 18 << 8;
    QTest::newRow("C 25") << 233 << 554 << QList<int>{25, 38, 75, 100, 125, 158, 175, 200}
                          << QList<int>{27, 45, 81, 93, 105, 117} << 18 << 8;
    QTest::newRow("C 35") << 315 << 554 << QList<int>{35, 52, 105, 140, 175, 220, 245, 280}
                          << QList<int>{27, 45, 81, 93, 105, 117} << 18 << 8;
    // 1295 x 6.3 = 8158.5 exactly, which long double arithmetic rounds up.
    QTest::newRow("C 1295") << 11655 << 554
                            << QList<int>{1295, 1942, 3885, 5180, 6475, 8158, 9065, 10360}
                            << QList<int>{27, 45, 81, 93, 105, 117} << 18 << 8;
    QTest::newRow("C 1296") << 11664 << 554
                            << QList<int>{1296, 1944, 3888, 5184, 6480, 8165, 9072, 10368}
                            << QList<int>{27, 45, 81, 93, 105, 117} << 18 << 8;
    // 1000 / 57 = 17.54 and 111 x 1.5 = 166.5: neither goes up.
    QTest::newRow("1000x1000") << 1000 << 1000 << QList<int>{111, 166, 333, 444, 555, 699, 777, 888}
                               << QList<int>{50, 83, 149, 171, 193, 215} << 33 << 15;
    QTest::newRow("tiny surface") << 8 << 40 << QList<int>{0, 0, 0, 0, 0, 0, 0, 0}
                                  << QList<int>{1, 2, 4, 4, 4, 4} << 1 << 0;
}

void TestPageLayout::measures()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QList<int>, columns);
    QFETCH(QList<int>, ys);
    QFETCH(int, large);
    QFETCH(int, small);

    ReportInput in = baseInput();
    in.courses[4] = withOctave(
        stopped(QStringLiteral("c'"), QStringLiteral("Gut"), 30, QStringLiteral(" 0.50")),
        QStringLiteral("Gut"), 25, QStringLiteral(" 0.25"));
    FixedWidthMeasure measure;
    const PageLayout page = layoutStringList(in, width, height, false, measure);

    QCOMPARE(page.texts.size(), size_t(2 + 7 + 7 + 2));
    QList<int> heads, row;
    for (size_t i = 2; i < 9; ++i)
        heads << page.texts[i].x;
    for (size_t i = 9; i < 16; ++i)
        row << page.texts[i].x;
    QCOMPARE(heads, columns.first(7));
    QCOMPARE(row, columns.first(7));
    for (const PageRule &rule : page.rules) {
        QCOMPARE(rule.x1, columns[0]);
        QCOMPARE(rule.x2, columns[7]);
    }

    QCOMPARE(page.texts[0].y, ys[0]);
    QCOMPARE(page.texts[1].y, ys[1]);
    QCOMPARE(page.texts[2].y, ys[2]);
    QCOMPARE(page.rules[0].y, ys[3]);
    QCOMPARE(page.texts[9].y, ys[4]);
    QCOMPARE(page.rules[1].y, ys[5]);

    QCOMPARE(page.texts[0].font.pixelHeight, large);
    QCOMPARE(page.texts[2].font.pixelHeight, small);
}

void TestPageLayout::courseRow_data()
{
    QTest::addColumn<ReportCourse>("course");
    QTest::addColumn<bool>("anyDiapason");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QStringList>("footer");

    const QStringList plainFooter{QStringLiteral("String Length 60 cm."),
                                  QStringLiteral("Pitch Standard a'=440 Hz.")};
    const QStringList diapFooter{
        QStringLiteral("String Length 60 cm."), QStringLiteral("Diapason length 100 cm."),
        QStringLiteral("Pitch Standard a'=440 Hz."), QStringLiteral("*=Diapason")};
    const ReportCourse gG =
        stopped(QStringLiteral("g'"), QStringLiteral("Nylon"), 35, QStringLiteral(" 0.43"));
    const ReportCourse dD =
        stopped(QStringLiteral("D"), QStringLiteral("Gut"), 28, QStringLiteral(" 1.86"));

    QTest::newRow("stopped") << gG << false << QStringList{"g'", "Nylon", " 35.0", " 0.43"}
                             << plainFooter;
    QTest::newRow("stopped with octave")
        << withOctave(gG, QStringLiteral("Gut"), 26, QStringLiteral(" 0.17")) << false
        << QStringList{"g'", "Nylon", " 35.0", " 0.43", "Gut", " 26.0", " 0.17"} << plainFooter;
    QTest::newRow("note without material")
        << stopped(QStringLiteral("g'"), QString(), 35, QString()) << false
        << QStringList{"g'", "", " 35.0", ""} << plainFooter;
    QTest::newRow("diapason") << asDiapason(dD, 35, 30) << true
                              << QStringList{"D", "Gut", " 35.0", " 1.86*"} << diapFooter;
    QTest::newRow("diapason with octave")
        << asDiapason(withOctave(dD, QStringLiteral("Gut"), 26, QStringLiteral(" 0.58")), 35, 30)
        << true << QStringList{"D", "Gut", " 35.0", " 1.86*", "Gut", " 30.0", " 0.58*"}
        << diapFooter;
    QTest::newRow("diapason without material")
        << asDiapason(stopped(QStringLiteral("D"), QString(), 28, QString()), 35.5L, 30) << true
        << QStringList{"D", "", " 35.5", "*"} << diapFooter;
    ReportCourse flagTwo = withOctave(dD, QStringLiteral("Gut"), 26, QStringLiteral(" 0.89"));
    flagTwo.record.isDiap = 2;
    flagTwo.record.diapFundTen = Real6(35);
    QTest::newRow("flag 2 is a stopped course")
        << flagTwo << false << QStringList{"D", "Gut", " 28.0", " 1.86", "Gut", " 26.0", " 0.89"}
        << plainFooter;
    QTest::newRow("tension padding")
        << stopped(QStringLiteral("a"), QStringLiteral("Gut"), 1234.5L, QStringLiteral("12.00"))
        << false << QStringList{"a", "Gut", "1234.5", "12.00"} << plainFooter;
}

void TestPageLayout::courseRow()
{
    QFETCH(ReportCourse, course);
    QFETCH(bool, anyDiapason);
    QFETCH(QStringList, row);
    QFETCH(QStringList, footer);

    ReportInput in = baseInput();
    in.courses[9] = course;
    in.anyDiapason = anyDiapason;
    FixedWidthMeasure measure;
    const PageLayout page = layoutStringList(in, 405, 554, false, measure);

    QCOMPARE(textsAt(page, 105), row);
    const QList<int> columns{45, 68, 135, 180, 225, 284, 315};
    for (int i = 0; i < row.size(); ++i)
        QCOMPARE(page.texts[static_cast<size_t>(9 + i)].x, columns[i]);
    QCOMPARE(textsAt(page, 129) + textsAt(page, 141), footer);
    QCOMPARE(page.texts.size(), size_t(2 + 7 + row.size() + footer.size()));
}

void TestPageLayout::centring_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("titleX");
    QTest::addColumn<int>("secondX");

    // "Mirravo32" is 63 pixels wide, "String List For " 112.
    QTest::newRow("preview") << QStringLiteral("8 course lute") << 405 << 202 - 31 << 202 - 101;
    QTest::newRow("even width") << QStringLiteral("8 course lute") << 406 << 203 - 31 << 203 - 101;
    QTest::newRow("empty description") << QString() << 405 << 202 - 31 << 202 - 56;
    QTest::newRow("printer") << QStringLiteral("Theorbo") << 4961 << 2480 - 31 << 2480 - 80;
    // 116 characters, 812 pixels: starts left of the surface.
    QTest::newRow("wider than the surface")
        << QString(100, QLatin1Char('x')) << 405 << 202 - 31 << 202 - 406;
}

void TestPageLayout::centring()
{
    QFETCH(QString, description);
    QFETCH(int, width);
    QFETCH(int, titleX);
    QFETCH(int, secondX);

    ReportInput in = baseInput();
    in.description = description;
    FixedWidthMeasure measure;
    const PageLayout page = layoutStringList(in, width, 554, true, measure);

    QCOMPARE(page.texts[0].text, QStringLiteral("Mirravo32"));
    QCOMPARE(page.texts[0].x, titleX);
    QCOMPARE(page.texts[1].text, QStringLiteral("String List For ") + description);
    QCOMPARE(page.texts[1].x, secondX);

    // Titles are measured in the large font, whatever the note font.
    QCOMPARE(measure.calls.size(), size_t(2));
    QCOMPARE(measure.calls[0].first, page.texts[0].text);
    QCOMPARE(measure.calls[1].first, page.texts[1].text);
    QCOMPARE(measure.calls[0].second, kLarge);
    QCOMPARE(measure.calls[1].second, kLarge);
}

void TestPageLayout::noteFace()
{
    ReportInput in = baseInput();
    in.courses[0] =
        stopped(QStringLiteral("g'"), QStringLiteral("Gut"), 35, QStringLiteral(" 0.39"));
    FixedWidthMeasure measure;
    const PageLayout page = layoutStringList(in, 405, 554, true, measure);

    QCOMPARE(page.texts[0].font, kLarge);
    QCOMPARE(page.texts[1].font, kLarge);
    const PageFont noteFont{QStringLiteral("vardune"), 8, false};
    for (size_t i = 2; i < page.texts.size(); ++i)
        QCOMPARE(page.texts[i].font, noteFont);
}

QTEST_APPLESS_MAIN(TestPageLayout)
#include "tst_pagelayout.moc"
