// The text report of the string list, character for character.
#include "reportinputs.h"
#include "report/textreport.h"

#include <QLocale>
#include <QTest>

// Registering ReportInput as a metatype lets it be a QTest data column, read back with QFETCH.
Q_DECLARE_METATYPE(ReportInput)

namespace {

// Every line break the report is expected to contain is CR LF.
const QString kCrLf = QStringLiteral("\r\n");

// Course n (1 to 14) with a note, a fundamental material, its stopped tension
// and a shown diameter.
ReportCourse &setCourse(ReportInput &input, int n, const QString &note, const QString &material,
                        long double tension, const QString &diameter)
{
    // n counts from 1, so course n sits at index n - 1.
    ReportCourse &course = input.courses[static_cast<size_t>(n - 1)];
    course.noteText = note;
    course.hasNote = true;
    course.fundMatText = material;
    course.fundDiamText = diameter;
    course.record.fundTen = Real6(tension);
    // The course is returned so a row can go on to add an octave or make it a diapason.
    return course;
}

void setOctave(ReportCourse &course, const QString &material, long double tension,
               const QString &diameter)
{
    course.octMatText = material;
    course.hasOctave = true;
    course.octDiamText = diameter;
    course.record.octTen = Real6(tension);
}

// Sets both the record's flag of 1 and input.anyDiapason. The rows below expect the diapason
// length line exactly when anyDiapason is set.
void makeDiapason(ReportInput &input, ReportCourse &course, long double fundTension,
                  long double octTension)
{
    course.record.isDiap = 1;
    course.record.diapFundTen = Real6(fundTension);
    course.record.diapOctTen = Real6(octTension);
    input.anyDiapason = true;
}

// Pitch 440 and length 60 are fixed here, so this matches only inputs that keep those values; the
// row with another standard spells its header out. A blank line ends the header.
QString header(const QString &description = QStringLiteral("8 course lute"))
{
    return QStringLiteral("String List For ") + description + kCrLf +
           QStringLiteral("Pitch Standard a' = 440 Hz.") + kCrLf +
           QStringLiteral("String Length 60 cm.") + kCrLf + kCrLf;
}

// Unlike the string length line, there is no space before "cm", and the line is followed by a
// blank line.
const QString kDiapasonLine = QStringLiteral("Diapason Length 100cm.\r\n\r\n");

} // namespace

class TestTextReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void report_data();
    void report();
};

void TestTextReport::report_data()
{
    QTest::addColumn<ReportInput>("input");
    QTest::addColumn<QString>("expected");

    // Without any note there are no course lines and no diapason line: the header alone.
    QTest::newRow("no course has a note") << baseInput() << header();

    {
        ReportInput in = baseInput();
        ReportCourse &c9 = in.courses[8];
        c9.fundMatText = QStringLiteral("Gut");
        makeDiapason(in, c9, 35, 30);
        // A diapason record still brings the diapason line even though its course has no note and
        // gets no line of its own.
        QTest::newRow("no note, a diapason record") << in << header() + kDiapasonLine;
    }
    {
        ReportInput in = baseInput();
        setCourse(in, 1, QStringLiteral("g'"), QStringLiteral("Nylon"), 35,
                  QStringLiteral(" 0.43"));
        // Each course line starts with CR LF. The tension has one decimal and is padded to width
        // 5: 35 becomes " 35.0", giving two spaces after "@". The diameter text is copied as
        // given, leading space included, and the line ends "mm ".
        QTest::newRow("one course")
            << in << header() + QStringLiteral("\r\ng'  Nylon @  35.0 N , 0.43 mm ");
    }
    {
        ReportInput in = baseInput();
        setCourse(in, 1, QStringLiteral("g'"), QString(), 35, QString());
        // An empty material and diameter keep their separators: three spaces before "@", and ",
        // mm".
        QTest::newRow("note without material")
            << in << header() + QStringLiteral("\r\ng'   @  35.0 N , mm ");
    }
    {
        ReportInput in = baseInput();
        ReportCourse &c1 = setCourse(in, 1, QStringLiteral("g'"), QStringLiteral("Gut"), 35,
                                     QStringLiteral(" 0.39"));
        setOctave(c1, QStringLiteral("Gut"), 26, QStringLiteral(" 0.17"));
        // The octave part adds " and ..." after the fundamental's "mm ", giving two spaces, and
        // ends "mm" with no trailing space.
        QTest::newRow("octave string")
            << in
            << header() +
                   QStringLiteral("\r\ng'  Gut @  35.0 N , 0.39 mm  and Gut @  26.0 N , 0.17 mm");
    }
    {
        // The stopped tensions of a diapason record are not reported.
        ReportInput in = baseInput();
        ReportCourse &c7 = setCourse(in, 7, QStringLiteral("D"), QStringLiteral("Gut"), 28,
                                     QStringLiteral(" 1.24"));
        setOctave(c7, QStringLiteral("Gut"), 26, QStringLiteral(" 0.58"));
        makeDiapason(in, c7, 35, 30);
        // For a diapason, the reported tensions are 35 and 30 from the diap fields, not 28 and 26.
        // The fundamental reads "mm (diap)" while the octave reads "mm(diap)".
        QTest::newRow("diapason with octave")
            << in
            << header() + kDiapasonLine +
                   QStringLiteral(
                       "\r\nD  Gut @  35.0 N , 1.24 mm (diap) and Gut @  30.0 N , 0.58 mm(diap)");
    }
    {
        ReportInput in = baseInput();
        ReportCourse &c8 = setCourse(in, 8, QStringLiteral("C"), QStringLiteral("Gut"), 28,
                                     QStringLiteral(" 1.97"));
        makeDiapason(in, c8, 35, 30);
        setCourse(in, 1, QStringLiteral("g'"), QStringLiteral("Gut"), 35, QStringLiteral(" 0.39"));
        // Course 8 is set before course 1, yet lines follow course order. The diapason line sits
        // between the header and the first course.
        QTest::newRow("diapason line before the courses")
            << in
            << header() + kDiapasonLine + QStringLiteral("\r\ng'  Gut @  35.0 N , 0.39 mm ") +
                   QStringLiteral("\r\nC  Gut @  35.0 N , 1.97 mm (diap)");
    }
    {
        // Only a flag of exactly 1 makes a diapason.
        ReportInput in = baseInput();
        ReportCourse &c8 = setCourse(in, 8, QStringLiteral("C"), QStringLiteral("Gut"), 28,
                                     QStringLiteral(" 2.01"));
        c8.record.isDiap = 2;
        c8.record.diapFundTen = Real6(35);
        // With flag 2 the stopped tension 28 is used, nothing is marked, and anyDiapason stays
        // unset, so there is no diapason line.
        QTest::newRow("flag 2 is a stopped course")
            << in << header() + QStringLiteral("\r\nC  Gut @  28.0 N , 2.01 mm ");
    }
    {
        ReportInput in = baseInput();
        setCourse(in, 14, QStringLiteral("C'"), QStringLiteral("Gut"), 28, QStringLiteral(" 2.80"));
        setCourse(in, 3, QStringLiteral("d'"), QStringLiteral("Gut"), 28, QStringLiteral(" 0.56"));
        setCourse(in, 1, QStringLiteral("g'"), QStringLiteral("Gut"), 35, QStringLiteral(" 0.39"));
        // Course 2 holds everything but a note: left out entirely.
        ReportCourse &c2 = in.courses[1];
        c2.fundMatText = QStringLiteral("Gut");
        c2.fundDiamText = QStringLiteral(" 0.45");
        setOctave(c2, QStringLiteral("Gut"), 26, QStringLiteral(" 0.22"));
        // Courses set in the order 14, 3, 1 come out as 1, 3, 14.
        QTest::newRow("courses in order, no note no line")
            << in
            << header() + QStringLiteral("\r\ng'  Gut @  35.0 N , 0.39 mm ") +
                   QStringLiteral("\r\nd'  Gut @  28.0 N , 0.56 mm ") +
                   QStringLiteral("\r\nC'  Gut @  28.0 N , 2.80 mm ");
    }
    {
        ReportInput in = baseInput();
        ReportCourse &c1 = setCourse(in, 1, QStringLiteral("g'"), QStringLiteral("Gut"), 35,
                                     QStringLiteral(" 0.39"));
        setOctave(c1, QStringLiteral("Gut"), 26, QStringLiteral(" 0.17"));
        ReportCourse &c2 = setCourse(in, 2, QStringLiteral("d'"), QStringLiteral("Gut"), 32,
                                     QStringLiteral(" 0.54"));
        setOctave(c2, QStringLiteral("Gut"), 24, QStringLiteral(" 0.26"));
        // Each octave part shows its own course's tension: 26 for g', 24 for d'.
        QTest::newRow("each course its own octave tension")
            << in
            << header() +
                   QStringLiteral("\r\ng'  Gut @  35.0 N , 0.39 mm  and Gut @  26.0 N , 0.17 mm") +
                   QStringLiteral("\r\nd'  Gut @  32.0 N , 0.54 mm  and Gut @  24.0 N , 0.26 mm");
    }
    {
        ReportInput in = baseInput();
        setCourse(in, 1, QStringLiteral("g'"), QStringLiteral("Gut"), 5.25L,
                  QStringLiteral(" 0.15"));
        setCourse(in, 2, QStringLiteral("d'"), QStringLiteral("Gut"), 100, QStringLiteral(" 0.95"));
        setCourse(in, 3, QStringLiteral("a"), QStringLiteral("Gut"), 1234.5L,
                  QStringLiteral("12.00"));
        // 5.25 is expected as "  5.3". 100 becomes "100.0", which fills the width exactly. 1234.5
        // gives six characters and is not cut, so it runs wider. A diameter without a leading
        // space follows the comma directly: ",12.00".
        QTest::newRow("tension padding")
            << in
            << header() + QStringLiteral("\r\ng'  Gut @   5.3 N , 0.15 mm ") +
                   QStringLiteral("\r\nd'  Gut @ 100.0 N , 0.95 mm ") +
                   QStringLiteral("\r\na  Gut @ 1234.5 N ,12.00 mm ");
    }
    {
        ReportInput in = baseInput();
        in.description = QStringLiteral("La\u00fad de 8 \u00f3rdenes \u2013 Sevilla");
        setCourse(in, 1, QStringLiteral("g'"), QStringLiteral("Darmsaite \u00fc"), 35,
                  QStringLiteral(" 0.39"));
        // Non-ASCII characters in the description and material pass through unchanged.
        QTest::newRow("non-ASCII texts")
            << in
            << header(QStringLiteral("La\u00fad de 8 \u00f3rdenes \u2013 Sevilla")) +
                   QStringLiteral("\r\ng'  Darmsaite \u00fc @  35.0 N , 0.39 mm ");
    }
    {
        ReportInput in = baseInput();
        in.description = QString(5000, QLatin1Char('x'));
        // Five thousand characters of description appear in full.
        QTest::newRow("long description not cut") << in << header(QString(5000, QLatin1Char('x')));
    }
    {
        ReportInput in = baseInput();
        in.description.clear();
        // An empty description still leaves the space after "For".
        QTest::newRow("empty description") << in << header(QString());
    }
    {
        ReportInput in = baseInput();
        in.pitchStandard = QStringLiteral("415");
        in.stringLength = 72;
        in.diapasonLength = 140;
        // Course 14 has the diapason flag but no note, so only the diapason line, with 140, is
        // added.
        in.courses[13].record.isDiap = 1;
        in.anyDiapason = true;
        QTest::newRow("other standard and lengths")
            << in
            << QStringLiteral("String List For 8 course lute\r\nPitch Standard a' = 415 Hz.\r\n"
                              "String Length 72 cm.\r\n\r\nDiapason Length 140cm.\r\n\r\n");
    }
    {
        ReportInput in = baseInput();
        QString expected = header();
        // QString::arg with width 5 right-aligns with spaces. For n = 1 this gives " 21.0" and "
        // 1.0"; for n = 14 it gives " 34.0" and " 14.0". These match the report's padding.
        for (int n = 1; n <= kReportCourseCount; ++n) {
            ReportCourse &c = setCourse(in, n, QStringLiteral("n%1").arg(n), QStringLiteral("Gut"),
                                        20 + n, QStringLiteral(" 0.50"));
            setOctave(c, QStringLiteral("Nylon"), n, QStringLiteral(" 0.20"));
            expected += QStringLiteral("\r\nn%1  Gut @ %2 N , 0.50 mm  and Nylon @ %3 N , 0.20 mm")
                            .arg(n)
                            .arg(QString::number(20 + n) + QStringLiteral(".0"), 5)
                            .arg(QString::number(n) + QStringLiteral(".0"), 5);
        }
        QTest::newRow("all fourteen courses") << in << expected;
    }
}

void TestTextReport::report()
{
    QFETCH(ReportInput, input);
    QFETCH(QString, expected);
    // The whole report is compared as one string, so a single stray space or line break fails the
    // row.
    QCOMPARE(buildTextReport(input), expected);
}

// No application object is created, since building the text report needs neither fonts nor a paint
// device.
QTEST_APPLESS_MAIN(TestTextReport)
#include "tst_textreport.moc"
