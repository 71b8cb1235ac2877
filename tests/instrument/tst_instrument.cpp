// The instrument on its own: creation, recalculation, tension entry, fill-down,
// Clear All, string sets, its listeners and snapshots.
#include "instrument/instrument.h"
#include "physics/errors.h"
#include "physics/numtext.h"
#include "physics/pitch.h"
#include "settings/settingslist.h"
#include "support/courses.h"
#include "support/failures.h"
#include "support/testfiles.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using List = Instrument::List;
using Tuning = Instrument::Tuning;
using namespace setfile;

namespace {

QString hex(const Real6 &value)
{
    QString out;
    for (std::uint8_t byte : value.bytes())
        out += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    return out;
}

QString noteText(int index)
{
    return index < 0 ? QString() : NoteNames().at(index);
}

// An instrument on its own settings, created as the window creates it.
struct Bench
{
    SettingsList settings = SettingsList::defaults();
    Instrument instrument{settings};
    Bench() { instrument.create(); }

    // Course \a n with a note and material 0 for both strings.
    void fill(int n, const char *noteName)
    {
        instrument.choose(List::Note, n, note(noteName));
        instrument.choose(List::Material, n, 0);
        instrument.choose(List::OctaveMaterial, n, 0);
    }
    QStringList fields() const
    {
        QStringList out;
        for (int k = 0; k < Instrument::kTensionFieldCount; ++k)
            out << instrument.tensionField(k).text;
        return out;
    }
};

// Everything an instrument holds, as text, so that two states compare with a
// readable difference.
QStringList snapshot(const Instrument &in, const SettingsList &settings)
{
    QStringList out;
    for (int i = 0; i < kCourseCount; ++i) {
        const stringOb &c = in.courses()[i];
        const Instrument::Row &row = in.row(i + 1);
        out << QStringLiteral("course %1: %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12")
                   .arg(i + 1)
                   .arg(c.strLen)
                   .arg(c.diapLen)
                   .arg(c.aHz)
                   .arg(c.pitchIdx)
                   .arg(c.fundMat)
                   .arg(c.octMat)
                   .arg(c.isDiap)
                   .arg(hex(c.fundTen))
                   .arg(hex(c.octTen))
                   .arg(hex(c.diapFundTen))
                   .arg(hex(c.diapOctTen))
            << QStringLiteral("row %1: %2 %3 %4 %5 [%6] [%7]")
                   .arg(i + 1)
                   .arg(row.note)
                   .arg(row.material)
                   .arg(row.octaveMaterial)
                   .arg(row.diapason)
                   .arg(row.diameter, row.octaveDiameter);
    }
    out << QStringLiteral("tensions: ") + in.tensions().join(QLatin1Char('|'))
        << QStringLiteral("mode: %1 %2 %3")
               .arg(in.isOverrideMode())
               .arg(in.tensionDecimals())
               .arg(in.isLoadingSet())
        << QStringLiteral("inputs: %1 %2 %3 %4 [%5]")
               .arg(in.pitchStandardIndex())
               .arg(in.stringLength())
               .arg(in.diapasonLength())
               .arg(in.adjust())
               .arg(in.description())
        << QStringLiteral("names: ") + in.materialNames().join(QLatin1Char('|'))
        << QStringLiteral("items: ") + in.materialItems().join(QLatin1Char('|'))
        << QStringLiteral("settings: ") + settings.lines().join(QLatin1Char('|'));
    for (int k = 0; k < Instrument::kTensionFieldCount; ++k)
        out << QStringLiteral("field %1: [%2]").arg(k).arg(in.tensionField(k).text);
    return out;
}

// Diameter text of a string at 440 and 60 cm computed on its own with the
// suggested tension of \a type at \a adjust, as the table should show it.
QString diameterOf(const char *noteName, int material, int type, int adjust)
{
    stringOb r;
    r.init();
    r.aHz = 440;
    r.strLen = 60;
    r.pitchIdx = note(noteName);
    r.fundMat = material;
    r.octMat = material;
    r.fundTen = Real6(r.tension(type, adjust));
    r.octTen = Real6(r.tension(4, adjust));
    const SettingsList s = SettingsList::defaults();
    return RealToText(r.Diam(s), 2) + QLatin1Char('/') + RealToText(r.Odiam(s), 2);
}

const QStringList kSuggestTexts{"0", "35", "32", "28", "26", "35", "30"};

QByteArray currentFile(const std::array<stringOb, kCourseCount> &courses,
                       const SettingsList &settings = SettingsList::defaults())
{
    return encodeSetFile(courses, kSuggestTexts, settings, QStringLiteral("set"));
}

// An older file: record 0 the instrument, records 1 to 14 the courses.
QByteArray legacyFile(const QStringList &instrument, int pitchCode = 2,
                      const QString &tension = QStringLiteral("36"), int firstMaterial = 0)
{
    QByteArray file =
        encodeLegacySetRecord({{instrument[0], instrument[1], instrument[2], instrument[3]}});
    for (int r = 1; r <= kCourseCount; ++r) {
        LegacySetRecord record;
        record.texts = {QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("-1"),
                        QString()};
        if (r == 1) {
            record.texts[0] = QString::number(pitchCode);
            record.texts[1] = QString::number(firstMaterial);
        }
        if (r <= 5)
            record.texts[3] = tension;
        if (r == kLegacyDiapasonLengthRecord)
            record.texts[3] = QStringLiteral("110");
        file += encodeLegacySetRecord(record);
    }
    return file;
}

} // namespace

class TestInstrument : public QObject
{
    Q_OBJECT

private slots:
    void created();
    void recalculation_data();
    void recalculation();
    void tensionEntry_data();
    void tensionEntry();
    void overrideCopiesWhatIsShown();
    void fillDown_data();
    void fillDown();
    void manyCourseTunings_data();
    void manyCourseTunings();
    void materialToAllCourses();
    void clearAll();
    void setRoundTrip_data();
    void setRoundTrip();
    void corruptSetChangesNothing_data();
    void corruptSetChangesNothing();
    void upperCoursesAreNeverDiapasons_data();
    void upperCoursesAreNeverDiapasons();
    void unknownEntries_data();
    void unknownEntries();
    void incompatibleFile();
    void changesAreHeardOnce_data();
    void changesAreHeardOnce();
    void changeEndingInAnErrorIsHeard();
    void snapshotRestoresEverything();
    void listenersGoWithTheirSubscription();
    void setFilesAreHeardAfterTheirChange();
};

void TestInstrument::created()
{
    Bench b;
    const Instrument &in = b.instrument;
    QCOMPARE(in.tensions(), (QStringList{"0", "1", "2", "3", "4", "35", "30"}));
    QCOMPARE(b.fields(), (QStringList{"   35", "   32", "   28", "   26", "   35", "   30"}));
    QCOMPARE(in.pitchStandardText(), QStringLiteral("440"));
    QCOMPARE(in.materialNames(), SettingsList::defaultLines().mid(6, 6));
    QVERIFY(!in.isOverrideMode());
    for (int n = 1; n <= kCourseCount; ++n) {
        QCOMPARE(in.courses()[n - 1].pitchIdx, -1);
        QCOMPARE(in.courses()[n - 1].strLen, 60);
        QVERIFY(in.row(n).diameter.isEmpty());
    }
    // A settings list without the name lines fails the creation, which
    // stops where the line is missing.
    SettingsList short10;
    for (const QString &line : SettingsList::defaultLines().mid(0, 10))
        short10.append(line);
    Instrument cut(short10);
    QVERIFY_THROWS_EXCEPTION(ListIndexError, cut.create());
    QCOMPARE(cut.materialNames().size(), 4);
}

void TestInstrument::recalculation_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("diapasonLength");
    QTest::addColumn<int>("adjust");
    QTest::addColumn<int>("course");
    QTest::addColumn<QString>("noteName");
    QTest::addColumn<int>("material");
    QTest::addColumn<bool>("diapason");
    QTest::addColumn<QString>("fundamental");
    QTest::addColumn<QString>("octave");
    QTest::addColumn<QStringList>("fields");

    const QStringList at0{"   35", "   32", "   28", "   26", "   35", "   30"};
    QTest::newRow("course 1 g'") << 60 << 100 << 0 << 1 << "g'" << 0 << false << " 0.39"
                                 << " 0.17" << at0;
    QTest::newRow("course 7 D") << 60 << 100 << 0 << 7 << "D" << 0 << false << " 1.86"
                                << " 0.89" << at0;
    QTest::newRow("course 7 D diapason") << 60 << 100 << 0 << 7 << "D" << 0 << true << " 1.24"
                                         << " 0.58" << at0;
    QTest::newRow("diapason length only moves diapasons")
        << 60 << 120 << 0 << 1 << "g'" << 0 << false << " 0.39"
        << " 0.17" << at0;
    const QStringList a3 = diameterOf("a'", 1, 1, 3).split(QLatin1Char('/'));
    const QStringList a15 = diameterOf("d'", 2, 2, -15).split(QLatin1Char('/'));
    QTest::newRow("adjust 3") << 60 << 100 << 3 << 1 << "a'" << 1 << false << a3[0] << a3[1]
                              << QStringList{"   36", "   33", "   29", "   26", "   36", "   31"};
    QTest::newRow("adjust -15") << 60 << 100 << -15 << 2 << "d'" << 2 << false << a15[0] << a15[1]
                                << QStringList{"   30", "   27", "   24",
                                               "   22", "   30", "   26"};
    QTest::newRow("note without material") << 60 << 100 << 0 << 3 << "a" << -1 << false << ""
                                           << "" << at0;
    QTest::newRow("material without note") << 60 << 100 << 0 << 3 << "" << 0 << false << ""
                                           << "" << at0;
}

void TestInstrument::recalculation()
{
    QFETCH(int, length);
    QFETCH(int, diapasonLength);
    QFETCH(int, adjust);
    QFETCH(int, course);
    QFETCH(QString, noteName);
    QFETCH(int, material);
    QFETCH(bool, diapason);
    QFETCH(QString, fundamental);
    QFETCH(QString, octave);
    QFETCH(QStringList, fields);
    Bench b;
    Instrument &in = b.instrument;
    in.changeStringLength(length);
    in.changeDiapasonLength(diapasonLength);
    in.changeAdjust(adjust);
    in.choose(List::Note, course, static_cast<int>(NoteNames().indexOf(noteName)));
    in.choose(List::Material, course, material);
    in.choose(List::OctaveMaterial, course, material);
    if (diapason)
        in.clickDiapason(course, true);

    QCOMPARE(in.row(course).diameter, fundamental);
    QCOMPARE(in.row(course).octaveDiameter, octave);
    QCOMPARE(b.fields(), fields);
    // Every record holds the lengths and the standard; while course 7 is a
    // diapason every lower course is one too.
    for (int n = 1; n <= kCourseCount; ++n) {
        const stringOb &r = in.courses()[n - 1];
        QCOMPARE(r.strLen, length);
        QCOMPARE(r.diapLen, diapasonLength);
        QCOMPARE(r.aHz, 440);
        QCOMPARE(int(r.isDiap), diapason && n >= 7 ? 1 : 0);
        QCOMPARE(in.row(n).diapason, diapason && n >= 7);
    }
    QCOMPARE(in.AnyDiapason(), diapason);
}

void TestInstrument::tensionEntry_data()
{
    QTest::addColumn<bool>("override");
    QTest::addColumn<int>("adjust");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<bool>("invalid");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("diameter");

    using F = Instrument::TensionField;
    QTest::newRow("40 N in ten1") << true << 0 << int(F::FirstCourse) << "40" << true
                                  << Failure::None << false << "40.00"
                                  << " 0.42";
    QTest::newRow("typed under adjust 6 survives the reset")
        << true << 6 << int(F::FirstCourse) << "40" << true << Failure::None << false << "40.00"
        << " 0.42";
    QTest::newRow("0 in ten1: invalid, then 1 N")
        << true << 0 << int(F::FirstCourse) << "0" << true << Failure::None << true << " 1.00"
        << " 0.07";
    QTest::newRow("not a number") << true << 0 << int(F::FirstCourse) << "abc" << true
                                  << Failure::Conversion << false << "abc"
                                  << " 0.39";
    QTest::newRow("Suggest mode: ten1 ignores Enter")
        << false << 6 << int(F::FirstCourse) << "40" << false << Failure::None << false << "40"
        << " 0.40";
    QTest::newRow("Suggest mode: tenD takes it")
        << false << 6 << int(F::Diapasons) << "40" << true << Failure::None << false << "   40"
        << " 0.39";
}

void TestInstrument::tensionEntry()
{
    QFETCH(bool, override);
    QFETCH(int, adjust);
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(Failure, failure);
    QFETCH(bool, invalid);
    QFETCH(QString, shown);
    QFETCH(QString, diameter);
    Bench b;
    Instrument &in = b.instrument;
    b.fill(1, "g'");
    if (override)
        in.switchTensionMode();
    in.changeAdjust(adjust);
    in.typeTension(field, typed);
    int invalidCalls = 0;
    bool result = false;
    expectFailure(failure, [&] { result = in.enterTension(field, [&] { ++invalidCalls; }); });
    QCOMPARE(result, taken && failure == Failure::None);
    QCOMPARE(invalidCalls, invalid ? 1 : 0);
    QCOMPARE(in.tensionField(field).text, shown);
    QCOMPARE(in.row(1).diameter, diameter);
    // A taken tension sets the adjust back to 0; a refused one leaves it.
    QCOMPARE(in.adjust(), result ? 0 : adjust);
    if (result)
        QCOMPARE(textToNumber(in.tensions().at(field + 1)), textToNumber(shown));
}

void TestInstrument::overrideCopiesWhatIsShown()
{
    // At adjust 3 the switch copies the values on show; the next
    // recalculation applies the adjust once more to them.
    Bench b;
    Instrument &in = b.instrument;
    in.changeAdjust(3);
    in.switchTensionMode();
    QVERIFY(in.isOverrideMode());
    QCOMPARE(in.tensionDecimals(), 2);
    QCOMPARE(in.tensions(),
             (QStringList{"1", "   36", "   33", "   29", "   26", "   36", "   31"}));
    QCOMPARE(b.fields(), (QStringList{"   36", "   33", "   29", "   26", "   36", "   31"}));
    in.RecalcCourses();
    QCOMPARE(b.fields(), (QStringList{"37.08", "33.99", "29.87", "26.78", "37.08", "31.93"}));
    // Back in Suggest mode the table is recomputed at once; the copied
    // diapason tensions go on serving, adjusted once more.
    in.switchTensionMode();
    QCOMPARE(b.fields(), (QStringList{"   36", "   33", "   29", "   26", "   37", "   32"}));
    QCOMPARE(in.tensions().first(), QStringLiteral("0"));
}

void TestInstrument::fillDown_data()
{
    QTest::addColumn<Tuning>("tuning");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("notes");
    QTest::newRow("Renaissance from g'")
        << Tuning::Renaissance << "g'" << QStringList{"g'", "d'", "a", "f", "c", "G", "e"};
    QTest::newRow("Baroque from f'")
        << Tuning::Baroque << "f'" << QStringList{"f'", "d'", "a", "f", "d", "A", "e"};
    QTest::newRow("4 course from a'")
        << Tuning::FourCourseGuitar << "a'" << QStringList{"a'", "e'", "c'", "g", "", "", "e"};
    QTest::newRow("5 course from e'")
        << Tuning::FiveCourseGuitar << "e'" << QStringList{"e'", "b", "g", "d", "A", "", "e"};
    QTest::newRow("Renaissance from B runs past the end")
        << Tuning::Renaissance << "B" << QStringList{"B", "F+", "C+", "A'", "E'", "", "e"};
    QTest::newRow("no starting pitch")
        << Tuning::Baroque << "" << QStringList{"", "", "", "", "", "", "e"};
}

void TestInstrument::fillDown()
{
    QFETCH(Tuning, tuning);
    QFETCH(QString, start);
    QFETCH(QStringList, notes);
    Bench b;
    Instrument &in = b.instrument;
    in.choose(List::Note, 7, note("e")); // below the filled courses: kept
    in.choose(List::Note, 1, static_cast<int>(NoteNames().indexOf(start)));
    in.choose(List::Material, 2, 0);
    QCOMPARE(in.fillDown(tuning), !start.isEmpty());
    QStringList shown;
    for (int n = 1; n <= 7; ++n)
        shown << noteText(in.row(n).note);
    QCOMPARE(shown, notes);
    // The records follow at once, and so do the diameters.
    QCOMPARE(in.courses()[1].pitchIdx, in.row(2).note);
    QCOMPARE(in.row(2).diameter.isEmpty(), notes[1].isEmpty());
}

void TestInstrument::manyCourseTunings_data()
{
    QTest::addColumn<Tuning>("tuning");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("notes"); // courses 1 to 14
    QTest::newRow("theorbo from a")
        << Tuning::Theorbo << "a"
        << QStringList{"a", "e", "b", "g", "d", "A", "G", "F", "E", "D", "C", "B'", "A'", "G'"};
    QTest::newRow("13 course from f'")
        << Tuning::ThirteenCourse << "f'"
        << QStringList{"f'", "d'", "a", "f", "d", "A", "G", "F", "E", "D", "C", "B'", "A'", ""};
    QTest::newRow("10 course from g'")
        << Tuning::TenCourse << "g'"
        << QStringList{"g'", "d'", "a", "f", "c", "G", "F", "E-", "D", "C", "", "", "", ""};
    // A re-entrant course above the top of the scale: it and the rest are empty.
    QTest::newRow("theorbo from g'' runs past the top")
        << Tuning::Theorbo << "g''"
        << QStringList{"g''", "d''", "", "", "", "", "", "", "", "", "", "", "", ""};
    QTest::newRow("theorbo from c runs past the bottom")
        << Tuning::Theorbo << "c" << QStringList{"c",   "G",  "d",  "B-",  "F",  "C",  "B'-",
                                                 "A'-", "G'", "F'", "E'-", "D'", "C'", ""};
    QTest::newRow("no starting pitch") << Tuning::TenCourse << "" << QStringList(14, QString());
}

// The tunings of theorbos and many-course lutes fill all their courses from
// course 1's note, and leave the courses below them as they are.
void TestInstrument::manyCourseTunings()
{
    QFETCH(Tuning, tuning);
    QFETCH(QString, start);
    QFETCH(QStringList, notes);
    Bench b;
    Instrument &in = b.instrument;
    in.choose(List::Note, 1, static_cast<int>(NoteNames().indexOf(start)));
    QCOMPARE(in.fillDown(tuning), !start.isEmpty());
    QStringList shown;
    for (int n = 1; n <= kCourseCount; ++n)
        shown << noteText(in.row(n).note);
    QCOMPARE(shown, notes);
    QCOMPARE(in.courses()[13].pitchIdx, in.row(14).note);
}

void TestInstrument::materialToAllCourses()
{
    Bench b;
    Instrument &in = b.instrument;
    QVERIFY(!in.giveMaterialToAll()); // no note on course 1
    in.choose(List::Note, 1, note("a"));
    QVERIFY(!in.giveMaterialToAll()); // no material on course 1
    QVERIFY(in.fillDown(Tuning::Theorbo));
    in.choose(List::Note, 10, -1); // a course without a note stays empty
    in.choose(List::Material, 1, 3);
    in.choose(List::OctaveMaterial, 6, 1); // octave strings from course 6 down
    QVERIFY(in.giveMaterialToAll());
    for (int n = 1; n <= kCourseCount; ++n) {
        const Instrument::Row &row = in.row(n);
        QCOMPARE(row.material, n == 10 ? -1 : 3);
        QCOMPARE(row.octaveMaterial, n >= 6 && n != 10 ? 1 : -1);
        QCOMPARE(in.courses()[static_cast<std::size_t>(n - 1)].fundMat, row.material);
    }
    QVERIFY(!in.row(14).octaveDiameter.isEmpty());
}

void TestInstrument::clearAll()
{
    Bench b;
    Instrument &in = b.instrument;
    b.fill(1, "g'");
    b.fill(7, "D");
    in.clickDiapason(7, true);
    in.setDescription(QStringLiteral("Theorbo"));
    in.switchTensionMode();
    in.changeAdjust(6);
    in.changeDiapasonLength(120);
    in.typeTension(Instrument::Diapasons, QStringLiteral("50"));
    in.leaveTensionField(Instrument::Diapasons);
    in.changeAdjust(6);

    in.clearAll();
    for (int n = 1; n <= kCourseCount; ++n) {
        const Instrument::Row &row = in.row(n);
        QCOMPARE(row.note, -1);
        QCOMPARE(row.material, -1);
        QCOMPARE(row.octaveMaterial, -1);
        QVERIFY(!row.diapason);
        QVERIFY(row.diameter.isEmpty() && row.octaveDiameter.isEmpty());
        QCOMPARE(in.courses()[n - 1].pitchIdx, -1);
        QCOMPARE(int(in.courses()[n - 1].isDiap), 0);
    }
    QVERIFY(in.description().isEmpty());
    QVERIFY(!in.isOverrideMode());
    // Suggested tensions at adjust 6; adjust, lengths and the diapason
    // tension stay.
    QCOMPARE(in.adjust(), 6);
    QCOMPARE(in.diapasonLength(), 120);
    QCOMPARE(in.stringLength(), 60);
    QCOMPARE(b.fields().mid(0, 4), (QStringList{"   37", "   34", "   30", "   27"}));
    QCOMPARE(textToNumber(in.tensions().at(5)), 50.0L);
}

void TestInstrument::setRoundTrip_data()
{
    QTest::addColumn<bool>("override");
    QTest::newRow("Suggest mode") << false;
    QTest::newRow("Override mode") << true;
}

void TestInstrument::setRoundTrip()
{
    QFETCH(bool, override);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lute.set"));

    Bench saved;
    Instrument &in = saved.instrument;
    saved.fill(1, "g'");
    saved.fill(2, "d'");
    saved.fill(7, "D");
    in.choose(List::OctaveMaterial, 2, 3);
    in.clickDiapason(8, true);
    in.changeStringLength(67);
    in.changeDiapasonLength(130);
    in.choosePitchStandard(3);
    in.setDescription(QStringLiteral("0123456789").repeated(6));
    saved.settings.setLine(SettingsList::kUserNameLine1, QStringLiteral("Wound silk"));
    saved.settings.setLine(SettingsList::densityLine(3), QStringLiteral("1.30"));
    if (override)
        in.switchTensionMode();
    in.saveSet(path);
    QCOMPARE(readAll(path).size(), kFileSize);

    Bench opened;
    opened.settings.setLine(SettingsList::kHintsLine, QStringLiteral("0"));
    const Instrument::OpenResult result = opened.instrument.openSet(path);
    QCOMPARE(result.layout, Layout::Current);
    QVERIFY(!result.unknownEntries);
    const Instrument &back = opened.instrument;
    for (int k = 0; k < kCourseCount; ++k) {
        const stringOb &a = in.courses()[k];
        const stringOb &c = back.courses()[k];
        QCOMPARE(c.strLen, a.strLen);
        QCOMPARE(c.diapLen, a.diapLen);
        QCOMPARE(c.aHz, a.aHz);
        QCOMPARE(c.pitchIdx, a.pitchIdx);
        QCOMPARE(c.fundMat, a.fundMat);
        QCOMPARE(c.octMat, a.octMat);
        QCOMPARE(c.isDiap, a.isDiap);
        QCOMPARE(c.fundTen.bytes(), a.fundTen.bytes());
        QCOMPARE(c.octTen.bytes(), a.octTen.bytes());
        QCOMPARE(c.diapFundTen.bytes(), a.diapFundTen.bytes());
        QCOMPARE(c.diapOctTen.bytes(), a.diapOctTen.bytes());
        QCOMPARE(back.row(k + 1).diameter, in.row(k + 1).diameter);
        QCOMPARE(back.row(k + 1).octaveDiameter, in.row(k + 1).octaveDiameter);
    }
    QCOMPARE(back.isOverrideMode(), override);
    // The tensions on show come back, with two decimals from Override mode.
    QStringList fields = saved.fields();
    if (override) {
        for (QString &text : fields)
            text = RealToText(textToNumber(text), 2);
    }
    QCOMPARE(opened.fields(), fields);
    QCOMPARE(back.description(), QStringLiteral("0123456789").repeated(5));
    QCOMPARE(back.stringLength(), 67);
    QCOMPARE(back.diapasonLength(), 130);
    QCOMPARE(back.pitchStandardText(), QStringLiteral("415"));
    // The material lines come in with the set; the hints flag stays.
    QCOMPARE(opened.settings.lines().mid(0, 12), saved.settings.lines().mid(0, 12));
    QCOMPARE(opened.settings.line(SettingsList::kHintsLine), QStringLiteral("0"));
    QCOMPARE(back.materialItems().at(4), QStringLiteral("Wound silk"));
    QCOMPARE(back.reportInput().courses[1].octMatText, QStringLiteral("Nylgut"));
}

void TestInstrument::corruptSetChangesNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Failure>("failure");

    auto courses = withGutTreble(plainCourses());
    courses[0].strLen = 0;
    QTest::newRow("string length 0") << currentFile(courses) << Failure::DivisionByZero;
    courses = withGutTreble(plainCourses());
    for (stringOb &c : courses)
        c.aHz = 0;
    QTest::newRow("pitch standard 0") << currentFile(courses) << Failure::DivisionByZero;
    SettingsList badDensity = SettingsList::defaults();
    badDensity.setLine(0, QStringLiteral("heavy"));
    QTest::newRow("density not a number")
        << currentFile(withGutTreble(plainCourses()), badDensity) << Failure::Conversion;
    QTest::newRow("older: length not a number")
        << legacyFile({"sixty", "2", "Lute", "0"}) << Failure::Conversion;
    QTest::newRow("older: standard position 7")
        << legacyFile({"60", "7", "Lute", "0"}) << Failure::ListIndex;
    QTest::newRow("older: tension not a number")
        << legacyFile({"60", "2", "Lute", "1"}, 2, QStringLiteral("tight")) << Failure::Conversion;
    QTest::newRow("older: cut inside the last record")
        << legacyFile({"60", "2", "Lute", "1"}).left(15312) << Failure::File;
    QTest::newRow("older: length 0")
        << legacyFile({"0", "2", "Lute", "1"}) << Failure::DivisionByZero;
}

void TestInstrument::corruptSetChangesNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(Failure, failure);
    // A set of its own first, in Override mode with an adjust, so that every
    // step of opening has something to change.
    Bench b;
    Instrument &in = b.instrument;
    b.fill(1, "a'");
    b.fill(8, "G");
    in.clickDiapason(8, true);
    in.setDescription(QStringLiteral("before"));
    in.switchTensionMode();
    in.changeAdjust(3);
    b.settings.setLine(SettingsList::kUserNameLine2, QStringLiteral("Silver"));
    const QStringList before = snapshot(in, b.settings);

    expectFailure(failure, [&] { in.openSetBytes(file); });
    QCOMPARE(snapshot(in, b.settings), before);

    // The same through a file on disk.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.set"));
    writeAll(path, file);
    expectFailure(failure, [&] { in.openSet(path); });
    QCOMPARE(snapshot(in, b.settings), before);
    // And the instrument goes on computing.
    in.changeAdjust(0);
    QVERIFY(!in.row(1).diameter.isEmpty());
}

void TestInstrument::upperCoursesAreNeverDiapasons_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("firstDiapason");
    auto courses = withGutTreble(plainCourses());
    for (stringOb &c : courses)
        c.isDiap = 1;
    QTest::newRow("current layout, every flag set") << currentFile(courses) << 7;
    // Older material code 5 is gut on a diapason.
    QTest::newRow("older layout, code 5 on course 1")
        << legacyFile({"60", "2", "Lute", "0"}, 2, QStringLiteral("30"), 5) << 15;
}

void TestInstrument::upperCoursesAreNeverDiapasons()
{
    QFETCH(QByteArray, file);
    QFETCH(int, firstDiapason);
    Bench b;
    Instrument &in = b.instrument;
    in.openSetBytes(file);
    for (int n = 1; n <= kCourseCount; ++n)
        QCOMPARE(int(in.courses()[n - 1].isDiap), n >= firstDiapason ? 1 : 0);
    // Course 1 is computed as a stopped string.
    stringOb stopped = in.courses()[0];
    QCOMPARE(in.row(1).diameter, RealToText(stopped.Diam(b.settings), 2));
    stopped.isDiap = 1;
    QVERIFY(in.row(1).diameter != RealToText(stopped.Diam(b.settings), 2));
}

void TestInstrument::unknownEntries_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("unknown");
    QTest::addColumn<int>("course");
    QTest::addColumn<int>("noteShown");
    QTest::addColumn<int>("materialShown");
    QTest::addColumn<int>("octaveShown");

    QTest::newRow("all known") << currentFile(withGutTreble(plainCourses())) << false << 1 << 12
                               << 0 << 0;
    auto courses = withGutTreble(plainCourses());
    courses[1].pitchIdx = 60;
    courses[1].fundMat = 0;
    QTest::newRow("note 60") << currentFile(courses) << true << 2 << -1 << 0 << -1;
    courses = withGutTreble(plainCourses());
    courses[2].pitchIdx = 22;
    courses[2].fundMat = 9;
    courses[2].octMat = 1;
    QTest::newRow("material 9") << currentFile(courses) << true << 3 << 22 << -1 << 1;
    courses = withGutTreble(plainCourses());
    courses[13].octMat = 6;
    QTest::newRow("octave material 6 without a note")
        << currentFile(courses) << true << 14 << -1 << -1 << -1;
    courses = withGutTreble(plainCourses());
    courses[3].pitchIdx = -7;
    QTest::newRow("note -7") << currentFile(courses) << true << 4 << -1 << -1 << -1;
    QTest::newRow("older pitch code 50")
        << legacyFile({"60", "2", "Lute", "0"}, 50) << true << 1 << -1 << 0 << -1;
    QTest::newRow("older pitch code 45")
        << legacyFile({"60", "2", "Lute", "0"}, 45) << false << 1 << 55 << 0 << -1;
}

void TestInstrument::unknownEntries()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, unknown);
    QFETCH(int, course);
    QFETCH(int, noteShown);
    QFETCH(int, materialShown);
    QFETCH(int, octaveShown);
    Bench b;
    const Instrument::OpenResult result = b.instrument.openSetBytes(file);
    QCOMPARE(result.unknownEntries, unknown);
    const Instrument::Row &row = b.instrument.row(course);
    QCOMPARE(row.note, noteShown);
    QCOMPARE(row.material, materialShown);
    QCOMPARE(row.octaveMaterial, octaveShown);
    // Such a course is shown empty.
    QCOMPARE(row.diameter.isEmpty(), noteShown == -1 || materialShown == -1);
}

void TestInstrument::incompatibleFile()
{
    Bench b;
    Instrument &in = b.instrument;
    b.fill(1, "g'");
    in.switchTensionMode();
    int told = 0;
    const Instrument::OpenResult result = in.openSetBytes(QByteArray(100, 'x'), [&] {
        ++told;
        // Told while Suggest mode is already back and nothing is read.
        QVERIFY(!in.isOverrideMode());
        QVERIFY(in.isLoadingSet());
    });
    QCOMPARE(told, 1);
    QCOMPARE(result.layout, Layout::Incompatible);
    QVERIFY(!in.isLoadingSet());
    QCOMPARE(noteText(in.row(1).note), QStringLiteral("g'"));
    QCOMPARE(in.row(1).diameter, QStringLiteral(" 0.39"));
}

namespace {

using Step = std::function<void(Bench &)>;

} // namespace

Q_DECLARE_METATYPE(Step)

void TestInstrument::changesAreHeardOnce_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("heard");

    auto row = [](const char *name, Step step, int heard = 1) {
        QTest::newRow(name) << step << heard;
    };
    row("pitch standard", [](Bench &b) { b.instrument.choosePitchStandard(3); });
    row("string length", [](Bench &b) { b.instrument.changeStringLength(67); });
    row(
        "same string length", [](Bench &b) { b.instrument.changeStringLength(60); }, 0);
    row("diapason length", [](Bench &b) { b.instrument.changeDiapasonLength(131); });
    row("adjust", [](Bench &b) { b.instrument.changeAdjust(-6); });
    row("note", [](Bench &b) { b.instrument.choose(List::Note, 2, note("d'")); });
    row("material", [](Bench &b) { b.instrument.choose(List::Material, 3, 2); });
    row("octave material", [](Bench &b) { b.instrument.choose(List::OctaveMaterial, 3, 4); });
    row("Delete in a list", [](Bench &b) { b.instrument.keyInList(List::Note, 1, 10, true); });
    row(
        "a key on the selection held",
        [](Bench &b) { b.instrument.keyInList(List::Note, 1, note("a'"), false); }, 0);
    // Course 7 a diapason makes every lower course one: many changes, one call.
    row("diapason box of course 7", [](Bench &b) { b.instrument.clickDiapason(7, true); });
    row("description", [](Bench &b) { b.instrument.setDescription(QStringLiteral("Tiorba")); });
    row("Override", [](Bench &b) { b.instrument.switchTensionMode(); });
    row("tension typed", [](Bench &b) { b.instrument.typeTension(4, QStringLiteral("41")); });
    row(
        "diapason tension entered",
        [](Bench &b) {
            b.instrument.typeTension(Instrument::Diapasons, QStringLiteral("41"));
            b.instrument.enterTension(Instrument::Diapasons);
        },
        2);
    row("fill-down", [](Bench &b) { b.instrument.fillDown(Tuning::Theorbo); });
    row(
        "fill-down without a note",
        [](Bench &b) {
            b.instrument.keyInList(List::Note, 1, -1, true);
            b.instrument.fillDown(Tuning::Theorbo);
        },
        1);
    row(
        "material to all courses",
        [](Bench &b) {
            b.instrument.fillDown(Tuning::Renaissance);
            b.instrument.giveMaterialToAll();
        },
        2);
    row("Clear All", [](Bench &b) { b.instrument.clearAll(); });
    row("set opened", [](Bench &b) {
        SettingsList other = SettingsList::defaults();
        other.setLine(SettingsList::densityLine(1), QStringLiteral("1.2"));
        b.instrument.openSetBytes(currentFile(withGutTreble(plainCourses()), other));
    });
    row(
        "activation with nothing new", [](Bench &b) { b.instrument.activate(); }, 0);
    row("activation after a density changed", [](Bench &b) {
        b.settings.setLine(SettingsList::densityLine(0), QStringLiteral("1.5"));
        b.instrument.activate();
    });
}

void TestInstrument::changesAreHeardOnce()
{
    QFETCH(Step, step);
    QFETCH(int, heard);
    Bench b;
    b.fill(1, "a'");
    b.fill(7, "D");
    int calls = 0;
    Instrument::Snapshot seen;
    const Subscription listening = b.instrument.listen([&] {
        ++calls;
        seen = b.instrument.snapshot();
    });
    const Instrument::Snapshot before = b.instrument.snapshot();
    step(b);
    QCOMPARE(calls, heard);
    // What a listener reads is the state the operation ended in.
    if (heard > 0)
        QVERIFY(seen == b.instrument.snapshot());
    QCOMPARE(b.instrument.snapshot() == before, heard == 0);
}

void TestInstrument::changeEndingInAnErrorIsHeard()
{
    Bench b;
    b.fill(1, "a'");
    int calls = 0;
    const Subscription listening = b.instrument.listen([&] { ++calls; });
    // The material is taken, then its density fails the diameters: the
    // change stands and the views must show it.
    b.settings.setLine(SettingsList::densityLine(2), QStringLiteral("heavy"));
    expectFailure(Failure::Conversion, [&] { b.instrument.choose(List::Material, 1, 2); });
    QCOMPARE(b.instrument.row(1).material, 2);
    QCOMPARE(calls, 1);
    // A corrupt set changes nothing, so nobody hears of it.
    expectFailure(Failure::Conversion, [&] {
        b.instrument.openSetBytes(legacyFile({"sixty", "2", "Lute", "0"}));
    });
    QCOMPARE(calls, 1);
}

void TestInstrument::snapshotRestoresEverything()
{
    Bench b;
    Instrument &in = b.instrument;
    b.fill(1, "g'");
    b.fill(8, "F");
    in.clickDiapason(8, true);
    in.setDescription(QStringLiteral("mine"));
    in.switchTensionMode();
    in.typeTension(0, QStringLiteral("33.5"));
    in.enterTension(0);
    in.changeStringLength(58);
    const Instrument::Snapshot mine = in.snapshot();
    const QStringList mineText = snapshot(in, b.settings);

    // Another set, with other densities and names, replaces nearly everything.
    SettingsList other = SettingsList::defaults();
    other.setLine(SettingsList::densityLine(0), QStringLiteral("1.41"));
    other.setLine(SettingsList::kUserNameLine1, QStringLiteral("Silk"));
    auto courses = withGutTreble(plainCourses());
    courses[0].strLen = 72;
    in.openSetBytes(currentFile(courses, other));
    QCOMPARE(b.settings.line(SettingsList::kUserNameLine1), QStringLiteral("Silk"));
    QVERIFY(snapshot(in, b.settings) != mineText);

    int calls = 0;
    const Subscription listening = in.listen([&] { ++calls; });
    in.restore(mine);
    QCOMPARE(calls, 1);
    QCOMPARE(snapshot(in, b.settings), mineText);
    QVERIFY(in.snapshot() == mine);
    // Put back as it was, it goes on as it would have.
    in.changeStringLength(59);
    QCOMPARE(in.courses()[0].strLen, 59);
    QVERIFY(in.isOverrideMode());
}

void TestInstrument::listenersGoWithTheirSubscription()
{
    Bench b;
    int first = 0;
    int second = 0;
    Subscription one = b.instrument.listen([&] { ++first; });
    {
        const Subscription two = b.instrument.listen([&] { ++second; });
        b.instrument.changeAdjust(3);
    }
    b.instrument.changeAdjust(6);
    one.reset();
    b.instrument.changeAdjust(9);
    QCOMPARE(first, 2);
    QCOMPARE(second, 1);

    // A listener may outlive its instrument.
    Subscription outliving;
    {
        Bench gone;
        outliving = gone.instrument.listen([&] { ++first; });
    }
    QVERIFY(outliving.isActive());
    outliving.reset();
}

void TestInstrument::setFilesAreHeardAfterTheirChange()
{
    QTemporaryDir dir;
    Bench b;
    b.fill(1, "a'");
    QStringList heard;
    const Subscription changes = b.instrument.listen([&] { heard << QStringLiteral("change"); });
    const Subscription files = b.instrument.listenToSetFiles([&](const QString &path, bool saved) {
        heard << QStringLiteral("%1 %2 (%3)")
                     .arg(saved ? QStringLiteral("saved") : QStringLiteral("opened"),
                          QFileInfo(path).fileName(), QFileInfo(b.instrument.setPath()).fileName());
    });
    const QString lute = dir.filePath(QStringLiteral("lute.set"));
    b.instrument.saveSet(lute);
    // Saving takes the shown tensions into the tension list first.
    QCOMPARE(heard,
             (QStringList{QStringLiteral("change"), QStringLiteral("saved lute.set (lute.set)")}));
    heard.clear();
    b.instrument.saveSet(lute);
    QCOMPARE(heard, QStringList{QStringLiteral("saved lute.set (lute.set)")});

    heard.clear();
    Bench other;
    other.fill(1, "g'");
    other.fill(2, "d'");
    const QString guitar = dir.filePath(QStringLiteral("guitar.set"));
    other.instrument.saveSet(guitar);
    b.instrument.openSet(guitar);
    QCOMPARE(heard, (QStringList{QStringLiteral("change"),
                                 QStringLiteral("opened guitar.set (guitar.set)")}));

    // A file that is no set is not the set any more than one that fails.
    heard.clear();
    const QString odd = dir.filePath(QStringLiteral("odd.set"));
    writeAll(odd, QByteArray(100, 'x'));
    b.instrument.openSet(odd);
    QVERIFY(!heard.contains(QStringLiteral("opened odd.set (odd.set)")));
    QCOMPARE(QFileInfo(b.instrument.setPath()).fileName(), QStringLiteral("guitar.set"));
}

QTEST_GUILESS_MAIN(TestInstrument)
#include "tst_instrument.moc"
