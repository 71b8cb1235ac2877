// The string-set files: both layouts read, the current one written, bad files.
#include "support/failures.h"
#include "support/testfiles.h"
#include "instrument/instrument.h"
#include "physics/errors.h"
#include "physics/numtext.h"
#include "physics/stringob.h"
#include "setfile/setcodec.h"
#include "settings/settingslist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <array>
#include <functional>

using namespace setfile;

namespace {

// Spaces in \a text only group the bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

QByteArray zeros(int count)
{
    return QByteArray(count, '\0');
}

void compareCourse(const stringOb &actual, const stringOb &expected)
{
    QCOMPARE(actual.strLen, expected.strLen);
    QCOMPARE(actual.diapLen, expected.diapLen);
    QCOMPARE(actual.aHz, expected.aHz);
    QCOMPARE(actual.pitchIdx, expected.pitchIdx);
    QCOMPARE(actual.fundMat, expected.fundMat);
    QCOMPARE(actual.octMat, expected.octMat);
    QCOMPARE(actual.isDiap, expected.isDiap);
    QCOMPARE(actual.fundTen.bytes(), expected.fundTen.bytes());
    QCOMPARE(actual.octTen.bytes(), expected.octTen.bytes());
    QCOMPARE(actual.diapFundTen.bytes(), expected.diapFundTen.bytes());
    QCOMPARE(actual.diapOctTen.bytes(), expected.diapOctTen.bytes());
}

// The list window's state as a save sees it: course 1 and course 8 are
// spelled out byte by byte in savedFileLayout(), the others vary every field.
struct SetState
{
    std::array<stringOb, kRecordCount> courses;
    QStringList tensionTexts{"1", " 35.4 ", "40", "38.25", "20", "60", "30"};
    SettingsList settings;
    QString description = QStringLiteral("0123456789").repeated(6); // 60 characters

    SetState()
    {
        settings = SettingsList::defaults();
        for (int k = 0; k < kRecordCount; ++k) {
            stringOb &c = courses[k];
            c.strLen = 60 + k;
            c.diapLen = 130 + k;
            c.aHz = 415;
            c.pitchIdx = 3 * k;
            c.fundMat = k % 6;
            c.octMat = 5 - k % 6;
            c.isDiap = static_cast<std::uint8_t>(k % 3); // 2 is kept as stored, too
            c.fundTen = Real6(35.0L + k / 10.0L);
            c.octTen = Real6(-1.36L * k);
            c.diapFundTen = Real6(1e30L * k);
            c.diapOctTen = Real6(k / 3.0L);
        }
        stringOb &first = courses[0];
        first.strLen = 60;
        first.diapLen = 130;
        first.aHz = 440;
        first.pitchIdx = 12;
        first.fundMat = 3;
        first.octMat = -1;
        first.isDiap = 0;
        first.fundTen = Real6(35.0L);
        first.octTen = Real6(1.36L);
        first.diapFundTen = Real6(-1.0L);
        first.diapOctTen = Real6();
        stringOb &eighth = courses[7];
        eighth.pitchIdx = -1;
        eighth.fundMat = 0;
        eighth.octMat = 0;
        eighth.isDiap = 1;
        eighth.fundTen = Real6();
        eighth.octTen = Real6();
        eighth.diapFundTen = Real6(60.0L);
        eighth.diapOctTen = Real6(30.0L);
    }

    QByteArray encode() const
    {
        return encodeSetFile(courses, tensionTexts, settings, description);
    }
    void save(const QString &path) const
    {
        saveCurrentSet(path, courses, tensionTexts, settings, description);
    }
};

// An older file as the earlier program wrote it: record 0 the instrument,
// records 1 to 14 the courses (pitch code, material codes, tension or length).
std::array<LegacySetRecord, kLegacyRecordCount> legacyRecords()
{
    std::array<LegacySetRecord, kLegacyRecordCount> records;
    records[0].texts = {"62", "2", QString::fromUtf8("Liuto forte à 14 chœurs"), "1"};
    for (int r = 1; r < kLegacyRecordCount; ++r)
        records[r].texts = {QString::number(r - 1), "0", "0", QString()};
    const std::array<QString, 5> tensions{"38", "36", " 34.5", "30", "55"};
    for (int r = 1; r <= 5; ++r)
        records[r].texts[3] = tensions[r - 1];
    records[6].texts[3] = QStringLiteral("140");
    records[1].texts[0] = QStringLiteral("-1"); // no note
    records[2].texts[1] = QStringLiteral("3");  // reads as gut
    records[3].texts[1] = QStringLiteral("6");  // unknown: material stays
    records[3].texts[2] = QStringLiteral("-2");
    records[7].texts[1] = QStringLiteral("5"); // gut diapason
    records[8].texts[1] = QStringLiteral("4");
    records[8].texts[2] = QStringLiteral("-1");
    return records;
}

QByteArray legacyFile()
{
    QByteArray file;
    for (const LegacySetRecord &record : legacyRecords())
        file += encodeLegacySetRecord(record);
    return file;
}

} // namespace

Q_DECLARE_METATYPE(setfile::Layout)

class TestSetFile : public QObject
{
    Q_OBJECT

private slots:
    void layoutBySize_data();
    void layoutBySize();
    void layoutOfAFile();

    void savedFileLayout();
    void roundTrip();
    void reservedBytesIgnoredOnReading();
    void lengthByteBoundedByItsField_data();
    void lengthByteBoundedByItsField();
    void lineBreaksBecomeBlanks_data();
    void lineBreaksBecomeBlanks();
    void codePage_data();
    void codePage();
    void recordBeyondTheBuffer_data();
    void recordBeyondTheBuffer();

    void saveReplacesTheFile();
    void failedSaveKeepsThePreviousFile_data();
    void failedSaveKeepsThePreviousFile();

    void legacyRecordLayout();
    void legacyMaterialCodes_data();
    void legacyMaterialCodes();
    void legacyPitchCodes_data();
    void legacyPitchCodes();
    void legacyInstrument_data();
    void legacyInstrument();
    void legacyReadingSteps();
};

void TestSetFile::layoutBySize_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<Layout>("layout");

    QTest::newRow("empty") << qint64{0} << Layout::Incompatible;
    QTest::newRow("negative") << qint64{-1} << Layout::Incompatible;
    QTest::newRow("1623, one short") << qint64{1623} << Layout::Incompatible;
    QTest::newRow("1624, complete") << qint64{1624} << Layout::Current;
    QTest::newRow("1739, 115 extra") << qint64{1739} << Layout::Current;
    QTest::newRow("1740, quotient 15") << qint64{1740} << Layout::Incompatible;
    QTest::newRow("15311") << qint64{15311} << Layout::Incompatible;
    QTest::newRow("15312, quotient 132") << qint64{15312} << Layout::Legacy;
    QTest::newRow("15359, one short") << qint64{15359} << Layout::Legacy;
    QTest::newRow("15360, complete older") << qint64{15360} << Layout::Legacy;
    QTest::newRow("15427") << qint64{15427} << Layout::Legacy;
    QTest::newRow("15428, quotient 133") << qint64{15428} << Layout::Incompatible;
    QTest::newRow("huge") << (qint64{1} << 40) << Layout::Incompatible;
}

void TestSetFile::layoutBySize()
{
    QFETCH(qint64, size);
    QFETCH(Layout, layout);
    QCOMPARE(layoutForSize(size), layout);
}

void TestSetFile::layoutOfAFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.set"));
    const QString missing = dir.filePath(QStringLiteral("missing.set"));

    writeAll(path, SetState().encode());
    QCOMPARE(detectFileLayout(path), Layout::Current);
    QCOMPARE(readSetFileBytes(path), SetState().encode());

    // A long file is sized without being read whole; its bytes are capped.
    writeAll(path, QByteArray(100000, 'x'));
    QCOMPARE(detectFileLayout(path), Layout::Incompatible);
    QCOMPARE(readSetFileBytes(path).size(), kLargestAcceptedSize);

    QVERIFY_THROWS_EXCEPTION(FileError, detectFileLayout(missing));
    QVERIFY_THROWS_EXCEPTION(FileError, readSetFileBytes(missing));
    QVERIFY_THROWS_EXCEPTION(FileError, readSetFileBytes(dir.path()));

    // Only regular files are opened: a pipe would wait for a writer for ever.
    const QString pipe = dir.filePath(QStringLiteral("pipe.set"));
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QCOMPARE(detectFileLayout(pipe), Layout::Incompatible);
    QCOMPARE(detectFileLayout(dir.path()), Layout::Incompatible);
    QVERIFY_THROWS_EXCEPTION(FileError, readSetFileBytes(pipe));
}

void TestSetFile::savedFileLayout()
{
    const QByteArray file = SetState().encode();
    QCOMPARE(file.size(), 1624);

    const QByteArray record0 = hex("3C000000 82000000 B8010000 0C000000" // strLen 60, diapLen 130,
                                                                         // aHz 440, pitchIdx 12
                                   "03000000 FFFFFFFF 00 00"             // fundMat 3, octMat -1,
                                                                         // isDiap 0, reserved
                                   "86000000000C 8148E17A142E"           // 35 N, 1.36 N
                                   "810000000080 000000000000"           // -1 N, 0 N
                                   "000000000000"                        // reserved
                                   "810000000000"                        // tension mode 1
                                   "04 312E3336") +                      // line 0, "1.36"
                               zeros(46) +                               // the text's unused bytes
                               zeros(3);                                 // reserved
    QCOMPARE(file.mid(0, kRecordSize), record0);

    const QByteArray record6Slots = hex("850000000070 0F") + QByteArray("Gut / gut equiv") +
                                    zeros(35); // tension "30", settings line 6
    QCOMPARE(file.mid(6 * kRecordSize + 56, 57), record6Slots);

    const QByteArray record7 = hex("43000000 89000000 9F010000 FFFFFFFF" // 67, 137, 415, no note
                                   "00000000 00000000 01 00"             // gut, gut, diapason
                                   "000000000000 000000000000"           // stopped tensions 0
                                   "860000000070 850000000070") +        // 60 N, 30 N
                               zeros(6) +
                               zeros(6) + // no tension slot beyond record 6
                               hex("05") + QByteArray("Nylon") + zeros(45) + zeros(3);
    QCOMPARE(file.mid(7 * kRecordSize, kRecordSize), record7);

    // Record 12 keeps no text; record 13 the description's first 50 characters.
    QCOMPARE(file.mid(12 * kRecordSize + 50, 66), zeros(66));
    QCOMPARE(file.mid(13 * kRecordSize + 50, 66),
             zeros(12) + hex("32") + QStringLiteral("0123456789").repeated(5).toLatin1() +
                 zeros(3));

    // The reserved bytes of every record are zero.
    for (int k = 0; k < kRecordCount; ++k) {
        const QByteArray r = file.mid(k * kRecordSize, kRecordSize);
        QCOMPARE(r.at(25), '\0');
        QCOMPARE(r.mid(50, 6), zeros(6));
        QCOMPARE(r.mid(113, 3), zeros(3));
        const int length = static_cast<unsigned char>(r.at(62));
        QCOMPARE(r.mid(63 + length, 50 - length), zeros(50 - length));
    }
}

void TestSetFile::roundTrip()
{
    const SetState saved;
    const QByteArray file = saved.encode();
    for (int k = 0; k < kRecordCount; ++k) {
        const SetRecord record = readSetRecord(file, k);
        compareCourse(record.course, saved.courses[k]);
        if (QTest::currentTestFailed()) {
            qWarning("course %d", k);
            return;
        }
        const Real6 tension =
            k < kTensionTextCount ? Real6(textToNumber(saved.tensionTexts[k])) : Real6();
        QCOMPARE(record.tension.bytes(), tension.bytes());
        QCOMPARE(isOverrideFlag(record.tension), k == 0);
        if (k < kStoredSettingsLines)
            QCOMPARE(record.text, saved.settings.line(k));
        else if (k == kDescriptionRecord)
            QCOMPARE(record.text, saved.description.left(50));
        else
            QCOMPARE(record.text, QString());
    }
    // A decoded record encodes back to its own bytes.
    for (int k = 0; k < kRecordCount; ++k)
        QCOMPARE(encodeSetRecord(readSetRecord(file, k)), file.mid(k * kRecordSize, kRecordSize));

    // Suggest mode is stored as 0, which is no override flag.
    SetState suggest;
    suggest.tensionTexts[0] = QStringLiteral("0");
    QVERIFY(readSetRecord(suggest.encode(), 0).tension.isZero());
    QVERIFY(!isOverrideFlag(Real6(1.0L + 1.0L / 1024)));
    QVERIFY(!isOverrideFlag(Real6(-1.0L)));
}

void TestSetFile::reservedBytesIgnoredOnReading()
{
    const QByteArray clean = SetState().encode();
    QByteArray dirty = clean;
    for (int k = 0; k < kRecordCount; ++k) {
        const int base = k * kRecordSize;
        dirty[base + 25] = '\xAA';
        dirty.replace(base + 50, 6, QByteArray(6, '\xAA'));
        dirty.replace(base + 113, 3, QByteArray(3, '\xAA'));
        const int length = static_cast<unsigned char>(clean.at(base + 62));
        dirty.replace(base + 63 + length, 50 - length, QByteArray(50 - length, 'Z'));
    }
    dirty += QByteArray(115, '\xAA'); // bytes beyond the fourteenth record
    QCOMPARE(layoutForSize(dirty.size()), Layout::Current);
    for (int k = 0; k < kRecordCount; ++k) {
        const SetRecord a = readSetRecord(clean, k);
        const SetRecord b = readSetRecord(dirty, k);
        compareCourse(b.course, a.course);
        QCOMPARE(b.tension.bytes(), a.tension.bytes());
        QCOMPARE(b.text, a.text);
    }
}

void TestSetFile::lengthByteBoundedByItsField_data()
{
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<int>("lengthByte");
    QTest::addColumn<int>("expected");

    QTest::newRow("current 0") << false << 0 << 0;
    QTest::newRow("current 50") << false << 50 << 50;
    QTest::newRow("current 51") << false << 51 << 50;
    QTest::newRow("current 200") << false << 200 << 50;
    QTest::newRow("current 255") << false << 255 << 50;
    QTest::newRow("older 255") << true << 255 << 255;
}

void TestSetFile::lengthByteBoundedByItsField()
{
    QFETCH(bool, legacy);
    QFETCH(int, lengthByte);
    QFETCH(int, expected);

    // Every byte after the length byte is a letter, so a read past the field would show.
    const int recordSize = legacy ? kLegacyRecordSize : kRecordSize;
    const int field = legacy ? 3 * 256 : kTextSlotOffset; // the last text of each record
    QByteArray file(2 * recordSize, 'q');
    file[field] = static_cast<char>(lengthByte);
    file.truncate(recordSize); // the record ends the buffer

    const QString text =
        legacy ? readLegacySetRecord(file, 0).texts[3] : readSetRecord(file, 0).text;
    QCOMPARE(text, QString(expected, QLatin1Char('q')));
}

void TestSetFile::lineBreaksBecomeBlanks_data()
{
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("text");

    for (const bool legacy : {false, true}) {
        const char *layout = legacy ? "older" : "current";
        QTest::addRow("%s CR", layout) << legacy << QByteArray("1.3\r6") << QString("1.3 6");
        QTest::addRow("%s LF", layout)
            << legacy << QByteArray("Gut\nNylon") << QString("Gut Nylon");
        QTest::addRow("%s CR LF", layout) << legacy << QByteArray("a\r\nb") << QString("a  b");
        QTest::addRow("%s NUL", layout) << legacy << QByteArray("a\0b", 3) << QString("a b");
        QTest::addRow("%s only breaks", layout)
            << legacy << QByteArray("\r\n\0", 3) << QString("   ");
    }
}

void TestSetFile::lineBreaksBecomeBlanks()
{
    QFETCH(bool, legacy);
    QFETCH(QByteArray, stored);
    QFETCH(QString, text);

    QByteArray file(legacy ? kLegacyRecordSize : kRecordSize, '\0');
    const int field = legacy ? 256 : kTextSlotOffset;
    file[field] = static_cast<char>(stored.size());
    file.replace(field + 1, stored.size(), stored);

    const QString read =
        legacy ? readLegacySetRecord(file, 0).texts[1] : readSetRecord(file, 0).text;
    QCOMPARE(read, text);

    // Such a text can go into the settings list and out to its file without
    // adding a line or ending the list early.
    QStringList lines = SettingsList::defaultLines();
    lines[7] = read;
    QCOMPARE(SettingsList::parse(SettingsList::serialize(lines)), lines);
}

void TestSetFile::codePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("readBack");

    const auto same = [](const char *utf8, const QByteArray &cp1252) {
        QTest::newRow(utf8) << QString::fromUtf8(utf8) << cp1252 << QString::fromUtf8(utf8);
    };
    same("Boyau français", QByteArray("Boyau fran\xE7"
                                      "ais"));
    same("Nylgut®", QByteArray("Nylgut\xAE"));
    same("€ – œ ½", QByteArray("\x80 \x96 \x9C \xBD"));
    QTest::newRow("outside the code page")
        << QString::fromUtf8("Darm ♯ 弦 𝄞") << QByteArray("Darm ? ? ?") << QString("Darm ? ? ?");
    // The cut falls after 50 characters, not 50 bytes of another encoding.
    const QString accents = QString::fromUtf8("é").repeated(60);
    QTest::newRow("cut at 50") << accents << QByteArray(50, '\xE9') << accents.left(50);
}

void TestSetFile::codePage()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    QFETCH(QString, readBack);

    SetRecord record;
    record.text = text;
    const QByteArray current = encodeSetRecord(record);
    QCOMPARE(static_cast<unsigned char>(current.at(kTextSlotOffset)), stored.size());
    QCOMPARE(current.mid(kTextSlotOffset + 1, stored.size()), stored);
    QCOMPARE(readSetRecord(current, 0).text, readBack);

    LegacySetRecord legacy;
    legacy.texts[2] = text;
    QCOMPARE(readLegacySetRecord(encodeLegacySetRecord(legacy), 0).texts[2],
             text.size() <= 50 ? readBack : text);
}

void TestSetFile::recordBeyondTheBuffer_data()
{
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("record");
    QTest::addColumn<bool>("readable");

    QTest::newRow("current last record") << false << 1624 << 13 << true;
    QTest::newRow("current one byte short") << false << 1623 << 13 << false;
    QTest::newRow("current one byte short, earlier record") << false << 1623 << 12 << true;
    QTest::newRow("current no fifteenth record") << false << 1739 << 14 << false;
    QTest::newRow("current negative") << false << 1624 << -1 << false;
    QTest::newRow("current empty buffer") << false << 0 << 0 << false;
    QTest::newRow("older 15360, fifteenth record") << true << 15360 << 14 << true;
    QTest::newRow("older 15359, fifteenth record") << true << 15359 << 14 << false;
    QTest::newRow("older 15359, fourteenth record") << true << 15359 << 13 << true;
    QTest::newRow("older 15312, fifteenth record") << true << 15312 << 14 << false;
    QTest::newRow("older no sixteenth record") << true << 15427 << 15 << false;
    QTest::newRow("older negative") << true << 15360 << -1 << false;
}

void TestSetFile::recordBeyondTheBuffer()
{
    QFETCH(bool, legacy);
    QFETCH(int, size);
    QFETCH(int, record);
    QFETCH(bool, readable);

    QByteArray file = legacy ? legacyFile() : SetState().encode();
    file = file.leftJustified(size, '\0', true);
    const auto read = [&] {
        if (legacy)
            (void)readLegacySetRecord(file, record);
        else
            (void)readSetRecord(file, record);
    };
    expectFailure(readable ? Failure::None : Failure::File, read);
}

void TestSetFile::saveReplacesTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lute.set"));
    writeAll(path, legacyFile()); // a longer file is replaced, not overwritten in place
    const SetState state;
    state.save(path);
    QCOMPARE(readAll(path), state.encode());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"lute.set"});

    QVERIFY_THROWS_EXCEPTION(FileError,
                             state.save(dir.filePath(QStringLiteral("no/such/dir/lute.set"))));
}

void TestSetFile::failedSaveKeepsThePreviousFile_data()
{
    using Change = std::function<void(SetState &)>;
    QTest::addColumn<Change>("change");
    QTest::addColumn<Failure>("failure");

    const auto tensionText = [](int item, const char *text) {
        return Change([=](SetState &s) { s.tensionTexts[item] = QString::fromUtf8(text); });
    };
    QTest::newRow("mode flag not a number") << tensionText(0, "x") << Failure::Conversion;
    QTest::newRow("first course abc") << tensionText(1, "abc") << Failure::Conversion;
    QTest::newRow("third course empty") << tensionText(3, "") << Failure::Conversion;
    QTest::newRow("last tension blanks") << tensionText(6, "   ") << Failure::Conversion;
    QTest::newRow("last tension 35 N") << tensionText(6, "35 N") << Failure::Conversion;
    QTest::newRow("too large for six bytes") << tensionText(5, "1e40") << Failure::Overflow;
    QTest::newRow("six tension texts")
        << Change([](SetState &s) { s.tensionTexts.removeLast(); }) << Failure::ListIndex;
    QTest::newRow("eleven settings lines") << Change([](SetState &s) {
        s.settings.clear();
        for (int i = 0; i < 11; ++i)
            s.settings.append(SettingsList::defaultLines().at(i));
    }) << Failure::ListIndex;
    QTest::newRow("no settings lines")
        << Change([](SetState &s) { s.settings.clear(); }) << Failure::ListIndex;
}

void TestSetFile::failedSaveKeepsThePreviousFile()
{
    QFETCH(std::function<void(SetState &)>, change);
    QFETCH(Failure, failure);

    SetState state;
    change(state);
    expectFailure(failure, [&] { (void)state.encode(); });

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lute.set"));
    const QByteArray previous = SetState().encode();
    writeAll(path, previous);
    expectFailure(failure, [&] { state.save(path); });
    QCOMPARE(readAll(path), previous);

    const QString fresh = dir.filePath(QStringLiteral("new.set"));
    expectFailure(failure, [&] { state.save(fresh); });
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"lute.set"});
}

void TestSetFile::legacyRecordLayout()
{
    LegacySetRecord record;
    record.texts = {"60", "2", QString(300, QLatin1Char('d')), "1"};
    const QByteArray bytes = encodeLegacySetRecord(record);
    QCOMPARE(bytes.size(), 1024);
    QCOMPARE(bytes.mid(0, 256), hex("02 3630") + zeros(253));
    QCOMPARE(bytes.mid(256, 256), hex("01 32") + zeros(254));
    QCOMPARE(bytes.mid(512, 256), hex("FF") + QByteArray(255, 'd')); // cut to 255
    QCOMPARE(bytes.mid(768, 256), hex("01 31") + zeros(254));

    const LegacySetRecord back = readLegacySetRecord(bytes + bytes, 1);
    QCOMPARE(back.texts[0], QStringLiteral("60"));
    QCOMPARE(back.texts[1], QStringLiteral("2"));
    QCOMPARE(back.texts[2], QString(255, QLatin1Char('d')));
    QCOMPARE(back.texts[3], QStringLiteral("1"));
}

void TestSetFile::legacyMaterialCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("fundMat"); // -99: left as it was
    QTest::addColumn<int>("isDiap");
    QTest::addColumn<int>("octMat");

    QTest::newRow("-2") << -2 << -99 << 0 << -99;
    QTest::newRow("-1 none") << -1 << -1 << 0 << -1;
    QTest::newRow("0 gut") << 0 << 0 << 0 << 0;
    QTest::newRow("1 nylon") << 1 << 1 << 0 << 1;
    QTest::newRow("2 PVF") << 2 << 2 << 0 << 2;
    QTest::newRow("3 reads as gut") << 3 << 0 << 0 << 0;
    QTest::newRow("4") << 4 << 4 << 0 << 4;
    QTest::newRow("5 gut diapason") << 5 << 0 << 1 << 0;
    QTest::newRow("6") << 6 << -99 << 0 << -99;
    QTest::newRow("1000") << 1000 << -99 << 0 << -99;
}

void TestSetFile::legacyMaterialCodes()
{
    QFETCH(int, code);
    QFETCH(int, fundMat);
    QFETCH(int, isDiap);
    QFETCH(int, octMat);

    const auto index = [](int i) { return i == -99 ? std::nullopt : std::optional<int>(i); };
    const LegacyMaterial m = legacyMaterial(code);
    QCOMPARE(m.fundMat, index(fundMat));
    QCOMPARE(int{m.isDiap}, isDiap);
    QCOMPARE(m.octMat, index(octMat));

    // Applied to a course that had material 4 on both strings and was a diapason;
    // the fundamental's code gives fundMat and the flag, the octave's code octMat.
    stringOb course;
    course.init();
    course.fundMat = 4;
    course.octMat = 4;
    course.isDiap = 1;
    LegacySetRecord record;
    record.texts = {"-1", QString::number(code), QString::number(code), QString()};
    applyLegacyCourse(record, course);
    QCOMPARE(course.fundMat, fundMat == -99 ? 4 : fundMat);
    QCOMPARE(int{course.isDiap}, isDiap);
    QCOMPARE(course.octMat, octMat == -99 ? 4 : octMat);
}

void TestSetFile::legacyPitchCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("pitchIdx");

    QTest::newRow("-1 none") << -1 << -1;
    QTest::newRow("0 a'") << 0 << 10;
    QTest::newRow("2 g'") << 2 << 12;
    QTest::newRow("45 C'") << 45 << 55;
    QTest::newRow("-2 passes as it is") << -2 << 8;
    QTest::newRow("largest code wraps") << 2147483647 << -2147483639;
}

void TestSetFile::legacyPitchCodes()
{
    QFETCH(int, code);
    QFETCH(int, pitchIdx);
    QCOMPARE(legacyPitchIndex(code), pitchIdx);
}

void TestSetFile::legacyInstrument_data()
{
    QTest::addColumn<QString>("t0");
    QTest::addColumn<QString>("t1");
    QTest::addColumn<QString>("t3");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<int>("strLen");
    QTest::addColumn<int>("aHz");
    QTest::addColumn<bool>("overrideMode");

    QTest::newRow("494, Override") << "70"
                                   << "0"
                                   << "1" << Failure::None << 70 << 494 << true;
    QTest::newRow("440, Suggest") << " 62"
                                  << "2"
                                  << "0" << Failure::None << 62 << 440 << false;
    QTest::newRow("392, blank after 1") << "55"
                                        << "4"
                                        << "1 " << Failure::None << 55 << 392 << false;
    QTest::newRow("415, empty mode") << "55"
                                     << "3"
                                     << "" << Failure::None << 55 << 415 << false;
    QTest::newRow("position 5") << "55"
                                << "5"
                                << "1" << Failure::ListIndex << 55 << 0 << false;
    QTest::newRow("position -1") << "55"
                                 << "-1"
                                 << "1" << Failure::ListIndex << 55 << 0 << false;
    QTest::newRow("position text") << "55"
                                   << "a"
                                   << "1" << Failure::Conversion << 55 << 0 << false;
    QTest::newRow("length text") << "60 cm"
                                 << "2"
                                 << "1" << Failure::Conversion << 0 << 0 << false;
}

void TestSetFile::legacyInstrument()
{
    QFETCH(QString, t0);
    QFETCH(QString, t1);
    QFETCH(QString, t3);
    QFETCH(Failure, failure);
    QFETCH(int, strLen);
    QFETCH(int, aHz);
    QFETCH(bool, overrideMode);

    LegacySetRecord record;
    record.texts = {t0, t1, QStringLiteral("Lute"), t3};
    stringOb first;
    first.init();
    LegacyInstrument instrument;
    expectFailure(failure, [&] { instrument = applyLegacyInstrument(record, first); });
    // What was read before a failure stays.
    QCOMPARE(first.strLen, strLen);
    QCOMPARE(first.aHz, aHz);
    QCOMPARE(instrument.overrideMode, overrideMode);
    QCOMPARE(instrument.description, failure == Failure::None ? "Lute" : QString());

    QCOMPARE(legacyPitchStandard(0), 494);
    QCOMPARE(legacyPitchStandard(4), 392);
}

void TestSetFile::legacyReadingSteps()
{
    // The instrument's reading of an older file, the sequence the list
    // window runs, after a set whose materials are all User Def 1.
    const QByteArray file = legacyFile();
    QCOMPARE(file.size(), 15360);
    QCOMPARE(layoutForSize(file.size()), Layout::Legacy);

    std::array<stringOb, kRecordCount> courses;
    for (stringOb &c : courses) {
        c.init();
        c.strLen = 60;
        c.diapLen = 100;
        c.aHz = 440;
        c.fundMat = 4; // the materials of a set shown before
        c.octMat = 4;
        c.diapOctTen = Real6(77.0L);
    }
    SettingsList settings = SettingsList::defaults();
    Instrument instrument(settings);
    instrument.create();
    instrument.openSetBytes(
        encodeSetFile(courses, {"0", "35", "32", "28", "26", "35", "30"}, settings, "before"));
    QCOMPARE(instrument.openSetBytes(file).layout, Layout::Legacy);

    QCOMPARE(instrument.description(), QString::fromUtf8("Liuto forte à 14 chœurs"));
    QVERIFY(instrument.isOverrideMode());
    // Items 1 to 5 from the file; item 6 is the diapason octave tension that
    // was on show when Override mode took the fields.
    QCOMPARE(instrument.tensions(), (QStringList{"1", "38", "36", " 34.5", "30", "55", "   77"}));

    const auto &read = instrument.courses();
    QCOMPARE(read[0].pitchIdx, -1);
    QCOMPARE(read[1].pitchIdx, 11);
    QCOMPARE(read[13].pitchIdx, 23);
    QCOMPARE(read[1].fundMat, 0); // code 3
    QCOMPARE(read[2].fundMat, 4); // code 6: as it was
    QCOMPARE(read[2].octMat, 4);  // code -2: as it was
    QCOMPARE(read[6].fundMat, 0); // code 5
    QCOMPARE(read[6].isDiap, std::uint8_t{1});
    QCOMPARE(read[7].fundMat, 4);
    QCOMPARE(read[7].octMat, -1);
    QCOMPARE(read[7].isDiap, std::uint8_t{0}); // only course 7's code says diapason

    for (int k = 0; k < kRecordCount; ++k) {
        const stringOb &c = read[k];
        QCOMPARE(c.strLen, 62);
        QCOMPARE(c.aHz, 440);
        QCOMPARE(c.diapLen, 140);
        const long double fund = k == 0 ? 38.0L : k == 1 ? 36.0L : 34.5L;
        QCOMPARE(c.fundTen.bytes(), Real6(fund).bytes());
        QCOMPARE(c.octTen.bytes(), Real6(30.0L).bytes());
        QCOMPARE(c.diapFundTen.bytes(), Real6(55.0L).bytes());
        QCOMPARE(c.diapOctTen.bytes(), Real6(55.0L).bytes());
    }

    QStringList tensionTexts = instrument.tensions();
    // A tension text that is no number fails the last step.
    tensionTexts[4] = QStringLiteral("thirty");
    QVERIFY_THROWS_EXCEPTION(ConversionError,
                             completeLegacyCourse(courses[3], 3, tensionTexts, read[0]));
    const QStringList fiveTexts{"0", "38", "36", "34", "30"};
    QVERIFY_THROWS_EXCEPTION(ListIndexError,
                             completeLegacyCourse(courses[3], 3, fiveTexts, courses[0]));

    // So does a course field that is no whole number, after the fields before it.
    LegacySetRecord bad;
    bad.texts = {"3", "gut", "0", QString()};
    QVERIFY_THROWS_EXCEPTION(ConversionError, applyLegacyCourse(bad, courses[4]));
    QCOMPARE(courses[4].pitchIdx, 13);
}

QTEST_APPLESS_MAIN(TestSetFile)
#include "tst_setfile.moc"
