// The reference stringing: its strings beside the present ones and the
// columns and texts that show them, pinning it from a set file or from the
// instrument, keeping it in JSON, and its file's state.
#include "analysis/analysisfile.h"
#include "analysis/reference.h"
#include "analysis/study.h"
#include "instrument/instrument.h"
#include "physics/errors.h"
#include "physics/pitch.h"
#include "setfile/setcodec.h"
#include "settings/settingslist.h"
#include "support/choices.h"
#include "support/courses.h"
#include "support/near.h"
#include "support/ordinaryuser.h"
#include "support/testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

using namespace analysis;

namespace {

const QDateTime kPinned(QDate(2024, 5, 17), QTime(9, 41, 7, 123), Qt::UTC);

// A course of gut strings at 440 with the tensions typed into the list,
// which stay whatever the length.
stringOb course(const char *note, long double tension, long double octaveTension, int lengthCm)
{
    stringOb r;
    r.init();
    r.strLen = lengthCm;
    r.diapLen = 100;
    r.aHz = 440;
    r.pitchIdx = ::note(note);
    r.fundMat = 0;
    r.octMat = octaveTension > 0 ? 0 : -1;
    r.fundTen = Real6(tension);
    r.octTen = Real6(octaveTension > 0 ? octaveTension : 25.0L);
    r.diapFundTen = Real6(38.0L);
    r.diapOctTen = Real6(29.0L);
    return r;
}

// A 6-course Renaissance lute in g' at \a lengthCm: course 1 single,
// courses 2 and 3 pairs, courses 4 to 6 with octave strings; the first
// \a courses of them.
Subject lute(int lengthCm = 60, int courses = 6)
{
    Subject s;
    for (stringOb &r : s.courses)
        r.init();
    const stringOb all[] = {
        course("g'", 34.0L, 0, lengthCm),    course("d'", 33.0L, 0, lengthCm),
        course("a", 32.0L, 0, lengthCm),     course("f", 31.0L, 22.0L, lengthCm),
        course("c", 30.0L, 21.0L, lengthCm), course("G", 29.0L, 20.0L, lengthCm)};
    for (int c = 0; c < courses; ++c)
        s.courses[static_cast<std::size_t>(c)] = all[c];
    s.settings = SettingsList::defaults();
    s.description = QStringLiteral("Six-course lute");
    s.pitchStandard = 440;
    s.stringLength = lengthCm;
    s.diapasonLength = 100;
    return s;
}

// An analysis session over a subject the test may change; no preferences kept.
struct Session
{
    Subject subject = lute();
    Study study{[this] { return subject; }};
};

// What the integration will compute: the reference's strings, analysed as
// the session analyses its own, with the reference's choices.
struct Analysed
{
    std::vector<StringFigures> rows;
    Totals totals;
};

Analysed analyse(const Reference &reference)
{
    Study study([&reference] { return reference.subject; });
    study.applyChoices(reference.choices);
    return {study.rows(), study.totals()};
}

TableOptions fileOptions()
{
    TableOptions options;
    options.dotDecimals = true;
    return options;
}

// A set file saved by the list window: the lute above, at 62 cm and 415,
// with nylon of another density than the program's.
void saveLute(const QString &path)
{
    SettingsList settings = SettingsList::defaults();
    settings.setLine(SettingsList::densityLine(1), QStringLiteral("1.05"));
    Instrument instrument(settings);
    instrument.create();
    instrument.choose(Instrument::List::Note, 1, note("g'"));
    instrument.fillDown(Instrument::Tuning::Renaissance);
    instrument.choose(Instrument::List::Material, 1, 0);
    instrument.choose(Instrument::List::OctaveMaterial, 4, 1);
    instrument.giveMaterialToAll();
    instrument.setDescription(QStringLiteral("Lute by the window"));
    instrument.changeStringLength(62);
    instrument.choosePitchStandard(static_cast<int>(PitchStandards().indexOf("415")));
    instrument.saveSet(path);
}

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QByteArray jsonBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson();
}

// A reference in which every value differs from its neighbours and from
// the defaults, reals that a double cannot hold included.
Reference distinctReference(bool fromFile)
{
    Reference r;
    if (fromFile) {
        r.path = QStringLiteral("/somewhere/Théorbe, =SUM(A1).set");
        r.fingerprint = sha256("the set's bytes");
    }
    Subject &s = r.subject;
    for (std::size_t i = 0; i < s.courses.size(); ++i) {
        stringOb &c = s.courses[i];
        const int k = static_cast<int>(i);
        c.strLen = 50 + k;
        c.diapLen = 150 + k;
        c.aHz = 400 + k;
        c.pitchIdx = k * 3;
        c.fundMat = k % 6;
        c.octMat = (k + 2) % 7 - 1;
        c.isDiap = static_cast<std::uint8_t>(k >= 6 ? 1 : 0);
        c.fundTen = Real6(30.0L + k / 3.0L);
        c.octTen = Real6(-1.0L / (k + 7));
        c.diapFundTen = Real6(1e30L * (k + 1));
        c.diapOctTen = Real6::fromBytes({0, 1, 2, 3, 4, static_cast<std::uint8_t>(k)});
    }
    // Odd records as an odd set file could give them.
    s.courses[12].pitchIdx = std::numeric_limits<std::int32_t>::min();
    s.courses[13].strLen = std::numeric_limits<std::int32_t>::max();
    s.courses[13].isDiap = 255;
    QStringList lines = SettingsList::defaultLines().mid(0, 12);
    lines[1] = QStringLiteral("1.0518");
    lines[10] = QStringLiteral("Darmsaite \"ü\", 2\u00bd");
    for (const QString &line : lines)
        s.settings.append(line);
    s.description = QStringLiteral("Théorbe \"d'après\" Piccinini, =SUM(A1)\nsecond line");
    s.pitchStandard = 415;
    s.stringLength = 88;
    s.diapasonLength = 170;
    r.choices = everyChoiceSet();
    // Reals that a JSON number would round: the reference keeps them exactly.
    Profile &profile = r.choices.profile;
    profile.equalStopped = 22.7L;
    profile.equalOctave = 1.0L / 3.0L;
    profile.equalDiapason = 41.1L;
    profile.scaledFirst = 36.6L;
    profile.scaledStep = 2.9L;
    profile.scaledFloor = 19.3L;
    profile.custom[{2, true}] = 27.3L;
    profile.custom[{9, false}] = 0.1L;
    r.pinnedAt = kPinned;
    return r;
}

using SessionChange = std::function<void(Session &)>;
using JsonChange = std::function<void(QJsonObject &)>;

// Changes the first course of the object's courses by \a change.
JsonChange firstCourse(std::function<void(QJsonObject &)> change)
{
    return [change](QJsonObject &o) {
        QJsonArray courses = o.value("courses").toArray();
        QJsonObject first = courses.at(0).toObject();
        change(first);
        courses.replace(0, first);
        o.insert("courses", courses);
    };
}

JsonChange inChoices(std::function<void(QJsonObject &)> change)
{
    return [change](QJsonObject &o) {
        QJsonObject choices = o.value("choices").toObject();
        change(choices);
        o.insert("choices", choices);
    };
}

} // namespace

Q_DECLARE_METATYPE(SessionChange)
Q_DECLARE_METATYPE(JsonChange)

class TestReference : public QObject
{
    Q_OBJECT

private slots:
    void changesAgainstThePinnedLute_data();
    void changesAgainstThePinnedLute();
    void columnsInTheUnitsChosen();
    void totalsOfBothLoads();
    void fewerCoursesAreMarked();
    void stringsWithoutAKnownOutside();
    void jsonKeepsEveryValue_data();
    void jsonKeepsEveryValue();
    void jsonRefusals_data();
    void jsonRefusals();
    void readFromASetFile();
    void badAnalysisFileBesideTheReference();
    void setFilesRefused_data();
    void setFilesRefused();
    void changedAndMissingFile();
};

void TestReference::changesAgainstThePinnedLute_data()
{
    QTest::addColumn<SessionChange>("change");
    QTest::addColumn<double>("tensionRatio");
    QTest::addColumn<double>("diameterRatio");
    QTest::addColumn<QString>("tensionPercent");
    QTest::addColumn<QString>("diameterPercent");
    QTest::addColumn<QString>("firstTensionChange");
    // The typed tensions stay; the diameter goes as 1 / L.
    QTest::newRow("60 cm pinned, the list at 70 cm") << SessionChange([](Session &s) {
        s.subject = lute(70);
        s.study.instrumentChanged();
    }) << 0.0 << double(60.0L / 70.0L - 1.0L) << "0.00"
                                                     << "-14.29"
                                                     << "0.0";
    // The same strings a semitone lower: tension as f squared.
    QTest::newRow("440 pinned, keep gauges at 415") << SessionChange([](Session &s) {
        s.study.setRetune(Retune::KeepGauges);
        s.study.setAnalysedAt(415);
    }) << double((415.0L / 440.0L) * (415.0L / 440.0L) - 1.0L)
                                                    << 0.0 << "-11.04"
                                                    << "0.00"
                                                    << "-3.8"; // 34.7 N x -11.04 %
    // The same tensions a semitone lower: the diameter as 1 / f.
    QTest::newRow("440 pinned, keep tensions at 415") << SessionChange([](Session &s) {
        s.study.setRetune(Retune::KeepTensions);
        s.study.setAnalysedAt(415);
    }) << 0.0 << double(440.0L / 415.0L - 1.0L) << "0.00"
                                                      << "6.02"
                                                      << "0.0";
}

void TestReference::changesAgainstThePinnedLute()
{
    QFETCH(SessionChange, change);
    QFETCH(double, tensionRatio);
    QFETCH(double, diameterRatio);
    QFETCH(QString, tensionPercent);
    QFETCH(QString, diameterPercent);
    QFETCH(QString, firstTensionChange);
    Session s;
    const Reference reference = pinnedReference(s.study.subject(), s.study.choices(), kPinned);
    change(s);
    const std::vector<StringFigures> &present = s.study.rows();
    const std::vector<StringFigures> pinned = analyse(reference).rows;
    QCOMPARE(present.size(), std::size_t(9));
    QCOMPARE(pinned.size(), present.size());

    const std::vector<StringComparison> comparison = compareStrings(present, pinned);
    QCOMPARE(comparison.size(), present.size());
    for (const StringComparison &c : comparison) {
        QVERIFY(c.referenceRow);
        const StringFigures &now = present[std::size_t(c.row)];
        const StringFigures &then = pinned[std::size_t(*c.referenceRow)];
        QCOMPARE(then.course, now.course);
        QCOMPARE(then.octave, now.octave);
        QVERIFY(c.tensionRatio && c.diameterRatio && c.tensionChange && c.diameterChange);
        QVERIFY2(near(*c.tensionRatio, tensionRatio, 1e-9L),
                 qPrintable(QString::number(double(*c.tensionRatio), 'g', 17)));
        QVERIFY2(near(*c.diameterRatio, diameterRatio, 1e-9L),
                 qPrintable(QString::number(double(*c.diameterRatio), 'g', 17)));
        QCOMPARE(*c.referenceTension, then.tension);
        QCOMPARE(*c.tensionChange, now.tension - then.tension);
        QCOMPARE(*c.diameterChange, now.diameter - then.diameter);
    }

    Table table = s.study.fileTable();
    const int width = int(table.headers.size());
    const int first = appendComparisonColumns(table, comparison, fileOptions());
    QCOMPARE(first, width);
    QCOMPARE(
        table.headers.mid(first),
        (QStringList{"Reference tension (N)", "Tension change (N)", "Tension change (%)",
                     "Reference diameter (mm)", "Diameter change (mm)", "Diameter change (%)"}));
    for (const QStringList &row : table.cells) {
        QCOMPARE(row.size(), qsizetype(width + 6));
        QCOMPARE(row.at(first + 2), tensionPercent);
        QCOMPARE(row.at(first + 5), diameterPercent);
    }
    QCOMPARE(table.cells.front().at(first), QStringLiteral("34.7")); // 34 N typed
    QCOMPARE(table.cells.front().at(first + 1), firstTensionChange);
}

void TestReference::columnsInTheUnitsChosen()
{
    Session s;
    const Reference reference = pinnedReference(s.study.subject(), s.study.choices(), kPinned);
    s.subject = lute(70);
    s.study.instrumentChanged();
    const std::vector<StringComparison> comparison =
        compareStrings(s.study.rows(), analyse(reference).rows);
    TableOptions options = fileOptions();
    options.tensionUnit = TensionUnit::KilogramForce;
    options.diameterUnit = DiameterUnit::Thou;
    Table table = s.study.fileTable();
    const int first = appendComparisonColumns(table, comparison, options);
    QCOMPARE(table.headers.mid(first),
             (QStringList{"Reference tension (kgf)", "Tension change (kgf)", "Tension change (%)",
                          "Reference diameter (thou)", "Diameter change (thou)",
                          "Diameter change (%)"}));
    const StringComparison &c = comparison.front();
    const QStringList &row = table.cells.front();
    // 34 N typed, 34.658 N / 9.80665 = 3.534 kgf; the diameter in
    // thousandths of an inch, 1 decimal.
    QCOMPARE(row.at(first), QStringLiteral("3.53"));
    QCOMPARE(row.at(first + 1), QStringLiteral("0.00"));
    QCOMPARE(row.at(first + 3), tableNumber(*c.referenceDiameter / 25.4L * 1000.0L, 1, options));
    QCOMPARE(row.at(first + 4), tableNumber(*c.diameterChange / 25.4L * 1000.0L, 1, options));
    QVERIFY(row.at(first + 4).startsWith('-'));
}

void TestReference::totalsOfBothLoads()
{
    Session s;
    const Reference reference = pinnedReference(s.study.subject(), s.study.choices(), kPinned);
    s.study.setRetune(Retune::KeepGauges);
    s.study.setAnalysedAt(415);
    const Totals pinned = analyse(reference).totals;
    // 1 + 2 + 2 + 3 x (1 + 1) strings; 34 + 2 x 33 + 2 x 32 + 53 + 51 + 49 N
    // typed, 317 / 0.981 = 323.14 N.
    QCOMPARE(pinned.strings, 11);
    QCOMPARE_NEAR(pinned.load, 317.0L / 0.981L, 1e-9L);
    QVERIFY(near(s.study.totals().load / pinned.load - 1.0L,
                 (415.0L / 440.0L) * (415.0L / 440.0L) - 1.0L, 1e-9L));
    QCOMPARE(referenceTotalsText(s.study.totals(), pinned, fileOptions()),
             QStringLiteral("Reference strings: 11    Reference load: 323.1 N    Change: -35.7 N "
                            "(-11.04 %)"));
    const std::vector<QStringList> tail =
        referenceTail(s.study.totals(), pinned, QString(), fileOptions());
    QCOMPARE(tail, (std::vector<QStringList>{{"Reference strings", "11"},
                                             {"Reference total load (N)", "323.1"},
                                             {"Load change (N)", "-35.7"},
                                             {"Load change (%)", "-11.04"}}));
    // The comparison goes into the CSV file as the table's other columns do.
    Table table = s.study.fileTable();
    appendComparisonColumns(table, compareStrings(s.study.rows(), analyse(reference).rows),
                            fileOptions());
    const QString csv = QString::fromUtf8(
        toCsv(referenceHeader(reference, ReferenceFile::FromInstrument), table, tail));
    QVERIFY(
        csv.startsWith("Reference,the list as pinned\r\nReference pinned,2024-05-17 09:41 UTC\r\n"
                       "Reference description,Six-course lute\r\n"));
    QVERIFY(csv.contains(",Diameter change (%)\r\n"));
    QVERIFY(csv.contains("\r\nLoad change (%),-11.04\r\n"));
}

void TestReference::fewerCoursesAreMarked()
{
    // The present lute has six courses, the reference four: courses 5 and 6
    // are compared with nothing.
    Session s;
    const Reference four = pinnedReference(lute(60, 4), Choices{}, kPinned);
    const std::vector<StringFigures> &present = s.study.rows();
    const std::vector<StringFigures> fewer = analyse(four).rows;
    const std::vector<StringComparison> comparison = compareStrings(present, fewer);
    Table table = s.study.fileTable();
    const int first = appendComparisonColumns(table, comparison, fileOptions());
    for (std::size_t r = 0; r < present.size(); ++r) {
        const QStringList cells = table.cells[r].mid(first);
        if (present[r].course <= 4) {
            QVERIFY(comparison[r].referenceRow);
            QCOMPARE(cells.at(2), QStringLiteral("0.00"));
        } else {
            QVERIFY(!comparison[r].referenceRow);
            QVERIFY(!comparison[r].tensionRatio);
            QCOMPARE(cells, (QStringList{"none", "", "", "none", "", ""}));
        }
    }
    QVERIFY(referenceOnlyRows(comparison, fewer.size()).empty());

    // The other way round, the reference's courses 5 and 6 are its own.
    const Reference six = pinnedReference(s.study.subject(), s.study.choices(), kPinned);
    const std::vector<StringFigures> more = analyse(six).rows;
    s.subject = lute(60, 4);
    s.study.instrumentChanged();
    const std::vector<StringComparison> reverse = compareStrings(s.study.rows(), more);
    const std::vector<int> only = referenceOnlyRows(reverse, more.size());
    QCOMPARE(only, (std::vector<int>{5, 6, 7, 8}));
    QCOMPARE(referenceOnlyText(more, only),
             QStringLiteral("Only in the reference: course 5 fundamental, course 5 octave "
                            "string, course 6 fundamental, course 6 octave string"));
    QVERIFY(referenceOnlyText(more, {}).isEmpty());
    const std::vector<QStringList> tail = referenceTail(
        s.study.totals(), analyse(six).totals, referenceOnlyText(more, only), fileOptions());
    QCOMPARE(tail.back(), QStringList{referenceOnlyText(more, only)});
}

// A published string (or one weighed without a measure) has no outside to
// compare: its cells are empty, never "0.00"; its tension still compares.
void TestReference::stringsWithoutAKnownOutside()
{
    StringFigures plain;
    plain.course = 9;
    plain.computed = true;
    plain.tension = 30.0L;
    plain.diameter = 1.4L;
    StringFigures published = plain;
    published.kind = StringKind::Published;
    published.tension = 33.0L;
    published.diameter = 0.0L;
    const std::vector<StringFigures> now{plain};
    const std::vector<StringFigures> then{published};
    const std::vector<StringComparison> c = compareStrings(now, then);
    QCOMPARE(c.size(), std::size_t(1));
    QVERIFY(!c[0].referenceDiameter);
    QVERIFY(!c[0].diameterChange);
    QVERIFY(!c[0].diameterRatio);
    QCOMPARE(*c[0].tensionChange, -3.0L);
    Table table;
    table.headers = {QStringLiteral("Course")};
    table.cells = {{QStringLiteral("9")}};
    const int first = appendComparisonColumns(table, c, fileOptions());
    QCOMPARE(table.cells[0].mid(first),
             (QStringList{"33.0", "-3.0", "-9.09", QString(), QString(), QString()}));
    // The other way round: the present string has no outside.
    const std::vector<StringComparison> back = compareStrings(then, now);
    QCOMPARE(*back[0].referenceDiameter, 1.4L);
    QVERIFY(!back[0].diameterChange);
}

void TestReference::jsonKeepsEveryValue_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("from a set file") << true;
    QTest::newRow("pinned from the list") << false;
}

void TestReference::jsonKeepsEveryValue()
{
    QFETCH(bool, fromFile);
    const Reference reference = distinctReference(fromFile);
    // Reals a JSON number would round.
    QVERIFY(reference.choices.profile.equalStopped != static_cast<long double>(22.7));
    QVERIFY(reference.choices.profile.custom.at({2, true}) != static_cast<long double>(27.3));

    const QByteArray written = jsonBytes(toJson(reference));
    const Reference read = referenceFromJson(QJsonDocument::fromJson(written).object());
    QVERIFY(read == reference);
    QCOMPARE(read.choices.profile.equalStopped, 22.7L);
    QCOMPARE(read.choices.profile.equalOctave, 1.0L / 3.0L);
    QCOMPARE(read.choices.profile.scaledStep, 2.9L);
    QCOMPARE(read.choices.profile.custom.at({9, false}), 0.1L);
    QCOMPARE(read.subject.courses[3].fundTen.bytes(), reference.subject.courses[3].fundTen.bytes());
    QCOMPARE(read.subject.courses[5].diapOctTen.bytes(), (Real6::Bytes{0, 1, 2, 3, 4, 5}));
    QCOMPARE(read.subject.courses[12].pitchIdx, std::numeric_limits<std::int32_t>::min());
    QCOMPARE(read.subject.settings.lines(), reference.subject.settings.lines());
    QCOMPARE(read.pinnedAt, kPinned);
    QCOMPARE(read.fingerprint, reference.fingerprint);
    QCOMPARE(jsonBytes(toJson(read)), written);
    // Kept by an earlier version, its profile's tensions are as the list
    // states them: read once as the physical tensions of the same strings;
    // the list's own records are the list's.
    QJsonObject older = toJson(reference);
    QJsonObject olderChoices = older.value(QStringLiteral("choices")).toObject();
    olderChoices.insert(QStringLiteral("version"), 2);
    older.insert(QStringLiteral("choices"), olderChoices);
    const Reference converted = referenceFromJson(older);
    QCOMPARE(converted.choices.profile.equalStopped, 22.7L / kListPerPhysicalTension);
    QCOMPARE(converted.choices.profile.custom.at({9, false}), 0.1L / kListPerPhysicalTension);
    QCOMPARE(converted.choices.profile.scaledStep, 2.9L);
    QCOMPARE(converted.subject.courses[3].fundTen.bytes(),
             reference.subject.courses[3].fundTen.bytes());
    // Lengths as the list held them while typed, out of its range, too.
    Reference typing = reference;
    typing.subject.stringLength = 0;
    typing.subject.diapasonLength = 250;
    QVERIFY(referenceFromJson(toJson(typing)) == typing);
    // Any change is seen.
    Reference other = reference;
    other.subject.courses[13].octTen = Real6(other.subject.courses[13].octTen.toLongDouble() * 2);
    QVERIFY(!(other == reference));
}

void TestReference::jsonRefusals_data()
{
    QTest::addColumn<JsonChange>("change");
    QTest::addColumn<QString>("message");
    auto row = [](const char *tag, JsonChange change, const char *message) {
        QTest::newRow(tag) << change << QString::fromLatin1(message);
    };
    row(
        "no courses", [](QJsonObject &o) { o.remove("courses"); },
        "Analysis file: reference courses");
    row(
        "13 courses",
        [](QJsonObject &o) {
            QJsonArray courses = o.value("courses").toArray();
            courses.removeLast();
            o.insert("courses", courses);
        },
        "Analysis file: reference courses");
    row("a tension of five bytes",
        firstCourse([](QJsonObject &c) { c.insert("fundTen", "0102030405"); }),
        "Analysis file: reference fundTen");
    row("a tension that is no hexadecimal",
        firstCourse([](QJsonObject &c) { c.insert("octTen", "zz0102030405"); }),
        "Analysis file: reference octTen");
    row("a tension as a number", firstCourse([](QJsonObject &c) { c.insert("diapOctTen", 34); }),
        "Analysis file: reference diapOctTen");
    row("a length beyond 32 bits",
        firstCourse([](QJsonObject &c) { c.insert("strLen", 2147483648.0); }),
        "Analysis file: reference strLen");
    row("half a note", firstCourse([](QJsonObject &c) { c.insert("pitchIdx", 1.5); }),
        "Analysis file: reference pitchIdx");
    row("a diapason flag beyond a byte",
        firstCourse([](QJsonObject &c) { c.insert("isDiap", 256); }),
        "Analysis file: reference isDiap");
    row(
        "an a' the list does not offer", [](QJsonObject &o) { o.insert("pitchStandard", 441); },
        "Analysis file: reference pitchStandard");
    row(
        "a string length that is no whole number",
        [](QJsonObject &o) { o.insert("stringLength", 60.5); },
        "Analysis file: reference stringLength");
    row(
        "a diapason length beyond any the list holds",
        [](QJsonObject &o) { o.insert("diapasonLength", 1e12); },
        "Analysis file: reference diapasonLength");
    row(
        "no description", [](QJsonObject &o) { o.remove("description"); },
        "Analysis file: reference description");
    row(
        "13 material lines",
        [](QJsonObject &o) {
            QJsonArray lines = o.value("materials").toArray();
            lines.append("1.2");
            o.insert("materials", lines);
        },
        "Analysis file: reference materials");
    row(
        "a time that is none", [](QJsonObject &o) { o.insert("pinnedAt", "yesterday"); },
        "Analysis file: reference pinnedAt");
    row(
        "a fingerprint too short", [](QJsonObject &o) { o.insert("fingerprint", "abcd"); },
        "Analysis file: reference fingerprint");
    row(
        "a fingerprint without a file", [](QJsonObject &o) { o.insert("path", ""); },
        "Analysis file: reference fingerprint");
    row(
        "no choices", [](QJsonObject &o) { o.remove("choices"); },
        "Analysis file: reference choices");
    row("choices of a later version", inChoices([](QJsonObject &c) { c.insert("version", 9); }),
        "Analysis file: unknown version");
    row("an exact real the choices do not hold", inChoices([](QJsonObject &c) {
            QJsonObject exact = c.value("exactProfile").toObject();
            exact.insert("equalStopped", "40");
            c.insert("exactProfile", exact);
        }),
        "Analysis file: reference exactProfile");
    row("a custom tension without its exact real", inChoices([](QJsonObject &c) {
            QJsonObject exact = c.value("exactProfile").toObject();
            exact.insert("custom", QJsonArray{"27.3"});
            c.insert("exactProfile", exact);
        }),
        "Analysis file: reference exactProfile");
    row("no exact reals", inChoices([](QJsonObject &c) { c.remove("exactProfile"); }),
        "Analysis file: reference exactProfile");
}

void TestReference::jsonRefusals()
{
    QFETCH(JsonChange, change);
    QFETCH(QString, message);
    QJsonObject object = toJson(distinctReference(true));
    change(object);
    try {
        (void)referenceFromJson(object);
        QFAIL("no error");
    } catch (const FileError &error) {
        QCOMPARE(QString::fromStdString(error.what()), message);
    }
}

void TestReference::readFromASetFile()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("lute.set");
    saveLute(path);
    Choices kept;
    kept.profile.mode = ProfileMode::Equal;
    kept.analysedAt = 440;
    kept.retune = Retune::KeepGauges;
    writeAll(analysisFilePath(path), analysisFileJson({kept, {}}));

    // The program's settings have the defaults' nylon; the set brings its own.
    const SettingsList programs = SettingsList::defaults();
    QStringList warnings;
    const Reference reference = referenceFromSetFile(path, programs, &warnings, kPinned);
    QVERIFY(warnings.isEmpty());

    // As the list window shows the set after opening it.
    SettingsList settings = SettingsList::defaults();
    Instrument window(settings);
    window.create();
    window.openSet(path);
    const Subject shown = subjectOf(window, settings);
    const Subject &s = reference.subject;
    QVERIFY(s.courses == shown.courses);
    QCOMPARE(s.settings.lines(), shown.settings.lines().mid(0, 12));
    QCOMPARE(s.settings.line(SettingsList::densityLine(1)), QStringLiteral("1.05"));
    QCOMPARE(s.description, QStringLiteral("Lute by the window"));
    QCOMPARE(s.pitchStandard, 415);
    QCOMPARE(s.stringLength, 62);
    QCOMPARE(s.diapasonLength, shown.diapasonLength);

    QVERIFY(reference.choices == readAnalysisFile(analysisFilePath(path)).choices);
    QCOMPARE(reference.path, QFileInfo(path).absoluteFilePath());
    QCOMPARE(reference.pinnedAt, kPinned);
    QCOMPARE(reference.fingerprint, sha256(readAll(path)));
    QCOMPARE(int(referenceFileState(reference)), int(ReferenceFile::Same));
    QVERIFY(referenceFileMessage(reference, ReferenceFile::Same).isEmpty());

    // Its strings at its own choices: the set at 440, keeping its gauges.
    const std::vector<StringFigures> rows = analyse(reference).rows;
    QCOMPARE(rows.size(), std::size_t(9));
    QCOMPARE(rows.front().frequency, pitchFrequency(440, note("g'")));

    // A set without an analysis file is the list as it is.
    QVERIFY(QFile::remove(analysisFilePath(path)));
    QVERIFY(referenceFromSetFile(path, programs).choices == Choices{});
}

void TestReference::badAnalysisFileBesideTheReference()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("lute.set");
    saveLute(path);
    writeAll(analysisFilePath(path), "{ not JSON");
    QStringList warnings;
    const Reference reference =
        referenceFromSetFile(path, SettingsList::defaults(), &warnings, kPinned);
    QVERIFY(reference.choices == Choices{});
    QCOMPARE(reference.subject.description, QStringLiteral("Lute by the window"));
    QCOMPARE(warnings, QStringList{"The analysis file lute.analysis.json beside the reference "
                                   "could not be read and was ignored; the reference shows the "
                                   "set as the list has it."});
}

void TestReference::setFilesRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "nowhere.set" << QByteArray()
                             << "The reference file nowhere.set was not found.";
    QTest::newRow("a text") << "notes.txt" << QByteArray("g' d' a f c G\n")
                            << "The reference file notes.txt is not a string set.";
    QTest::newRow("a folder") << "folder.set" << QByteArray()
                              << "The reference file folder.set is not a string set.";
    // The older layout's size, but its string length is no number.
    setfile::LegacySetRecord first;
    first.texts = {"sixty", "2", "Lute", "0"};
    QByteArray legacy = setfile::encodeLegacySetRecord(first);
    for (int r = 1; r < setfile::kLegacyRecordCount; ++r)
        legacy += setfile::encodeLegacySetRecord({});
    QTest::newRow("an older set that cannot be read")
        << "old.set" << legacy << "The reference file old.set is not a string set.";
    QTest::newRow("unreadable") << "locked.set" << QByteArray(setfile::kFileSize, '\0')
                                << "The reference file locked.set could not be read.";
}

void TestReference::setFilesRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(name);
    if (name == "folder.set")
        QVERIFY(QDir(dir.path()).mkdir(name));
    else if (!bytes.isEmpty())
        writeAll(path, bytes);
    // Root reads every file: the file is read with the rights of an ordinary
    // user, who may pass through the folder but not read the file.
    std::optional<AsOrdinaryUser> user;
    if (name == "locked.set") {
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755)));
        user.emplace();
        QFile probe(path);
        QVERIFY2(!probe.open(QIODevice::ReadOnly),
                 "this user reads a file that no one may read: root, and no ordinary user");
    }
    QStringList warnings;
    try {
        (void)referenceFromSetFile(path, SettingsList::defaults(), &warnings, kPinned);
        QFAIL("no error");
    } catch (const FileError &error) {
        QCOMPARE(QString::fromStdString(error.what()), message);
    }
    user.reset();
    QVERIFY(warnings.isEmpty());
}

void TestReference::changedAndMissingFile()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("lute.set");
    saveLute(path);
    const Reference reference =
        referenceFromSetFile(path, SettingsList::defaults(), nullptr, kPinned);
    const QByteArray bytes = readAll(path);
    QCOMPARE(int(referenceFileState(reference)), int(ReferenceFile::Same));

    // One byte of the description changed: still a set, but another one.
    QByteArray changed = bytes;
    changed[13 * setfile::kRecordSize + setfile::kTextSlotOffset + 1] = 'l';
    writeAll(path, changed);
    QCOMPARE(int(referenceFileState(reference)), int(ReferenceFile::Changed));
    QCOMPARE(referenceFileMessage(reference, ReferenceFile::Changed),
             QStringLiteral("The reference file lute.set has changed since it was pinned; the "
                            "reference shows it as it was then."));
    const auto header = referenceHeader(reference, ReferenceFile::Changed);
    QCOMPARE(header.at(0), (std::pair<QString, QString>{"Reference", "lute.set"}));
    QCOMPARE(header.at(2), (std::pair<QString, QString>{"Reference file", "changed since pinned"}));
    // The same bytes again: the same file, whenever it was written.
    writeAll(path, bytes);
    QCOMPARE(int(referenceFileState(reference)), int(ReferenceFile::Same));

    // Moved away: missing, and the reference still holds what was pinned.
    QVERIFY(QFile::rename(path, QDir(dir.path()).filePath("moved.set")));
    QCOMPARE(int(referenceFileState(reference)), int(ReferenceFile::Missing));
    QCOMPARE(referenceFileMessage(reference, ReferenceFile::Missing),
             QStringLiteral("The reference file lute.set is no longer where it was pinned from; "
                            "the reference shows it as it was then."));
    QCOMPARE(analyse(reference).rows.size(), std::size_t(9));
    // A folder in its place is no set file either.
    QVERIFY(QDir(dir.path()).mkdir("lute.set"));
    QCOMPARE(int(referenceFileState(reference)), int(ReferenceFile::Missing));

    const Reference pinned = pinnedReference(lute(), Choices{}, kPinned);
    QCOMPARE(int(referenceFileState(pinned)), int(ReferenceFile::FromInstrument));
    QVERIFY(pinned.path.isEmpty());
    QVERIFY(pinned.fingerprint.isEmpty());
    QCOMPARE(pinned.subject.settings.count(), 12);
}

QTEST_GUILESS_MAIN(TestReference)
#include "tst_reference.moc"
