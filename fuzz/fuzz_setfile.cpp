// The string-set readers: any bytes go through the size test and then
// through the record reader of the layout it names, as the list window reads
// an opened file. Whatever fits is also decoded with both readers. Only the
// program's own errors may come out, and a decoded record must re-encode to
// the bytes it came from.
#include "physics/errors.h"
#include "physics/numtext.h"
#include "physics/stringob.h"
#include "setfile/setcodec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

using namespace setfile;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool holdsNoLineBreak(const QString &text)
{
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) &&
           !text.contains(QChar(u'\0'));
}

template <typename Read> void expectFileError(Read read)
{
    try {
        read();
    } catch (const FileError &) {
        return;
    }
    std::abort();
}

// A text slot holds the stored characters with line breaks and NULs made blank.
QByteArray cleanedText(const QByteArray &bytes)
{
    QByteArray text = bytes;
    for (char &c : text) {
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    }
    return text;
}

void checkCurrentRecord(const QByteArray &file, int k)
{
    const SetRecord record = readSetRecord(file, k);
    const QByteArray stored = file.mid(qsizetype{k} * kRecordSize, kRecordSize);
    const QByteArray again = encodeSetRecord(record);
    check(again.size() == kRecordSize);
    // The course fields and the tension slot come back byte for byte, the
    // reserved bytes as zeros.
    check(again.left(25) == stored.left(25));
    check(again.at(25) == '\0');
    check(again.mid(26, 24) == stored.mid(26, 24));
    check(again.mid(50, 6) == QByteArray(6, '\0'));
    check(again.mid(kTensionSlotOffset, 6) == stored.mid(kTensionSlotOffset, 6));
    // The text is the stored one, bounded by its field, with breaks made blank.
    const int length =
        std::min<int>(static_cast<unsigned char>(stored.at(kTextSlotOffset)), kShortTextLength);
    check(record.text.size() == length);
    check(holdsNoLineBreak(record.text));
    check(static_cast<unsigned char>(again.at(kTextSlotOffset)) == length);
    check(again.mid(kTextSlotOffset + 1, length) ==
          cleanedText(stored.mid(kTextSlotOffset + 1, length)));
    check(again.mid(kTextSlotOffset + 1 + length) == QByteArray(kRecordSize - 63 - length, '\0'));
    // Reading the re-encoded record gives the same record.
    const SetRecord back = readSetRecord(again, 0);
    check(back.text == record.text);
    check(back.tension == record.tension);
    check(back.course.fundTen == record.course.fundTen);
    check(back.course.isDiap == record.course.isDiap);
}

void checkLegacyRecord(const QByteArray &file, int r)
{
    const LegacySetRecord record = readLegacySetRecord(file, r);
    for (const QString &text : record.texts) {
        check(text.size() <= kLegacyTextLength);
        check(holdsNoLineBreak(text));
    }
    const QByteArray again = encodeLegacySetRecord(record);
    check(again.size() == kLegacyRecordSize);
    check(readLegacySetRecord(again, 0).texts == record.texts);
}

// Every record that fits, with either reader; the first that does not fit fails.
void decodeWhateverFits(const QByteArray &file)
{
    const int current = static_cast<int>(std::min<qsizetype>(file.size() / kRecordSize, 200));
    for (int k = 0; k < current; ++k)
        checkCurrentRecord(file, k);
    expectFileError([&] { (void)readSetRecord(file, current); });
    expectFileError([&] { (void)readSetRecord(file, -1); });

    const int legacy = static_cast<int>(file.size() / kLegacyRecordSize);
    for (int r = 0; r < legacy; ++r)
        checkLegacyRecord(file, r);
    expectFileError([&] { (void)readLegacySetRecord(file, legacy); });
}

// The list window's reading of a current-layout file.
void readCurrent(const QByteArray &file)
{
    std::array<stringOb, kRecordCount> courses;
    QStringList tensionTexts(kTensionTextCount);
    int decimals = 0;
    for (int k = 0; k < kRecordCount; ++k) {
        courses[k].init();
        const SetRecord record = readSetRecord(file, k);
        courses[k] = record.course;
        if (k < kTensionTextCount) {
            tensionTexts[k] = RealToText(record.tension.toLongDouble(), decimals);
            if (k == 0 && isOverrideFlag(record.tension))
                decimals = 2;
        }
    }
    expectFileError([&] { (void)readSetRecord(file, kRecordCount); });
}

// The list window's reading of an older file; its texts may fail to convert.
void readLegacy(const QByteArray &file)
{
    std::array<stringOb, kRecordCount> courses;
    for (stringOb &c : courses)
        c.init();
    QStringList tensionTexts(kTensionTextCount);
    try {
        (void)applyLegacyInstrument(readLegacySetRecord(file, 0), courses[0]);
        for (int r = 1; r < kLegacyRecordCount; ++r) {
            const LegacySetRecord record = readLegacySetRecord(file, r);
            if (r <= 5)
                tensionTexts[r] = record.texts[3];
            if (r == 6)
                courses[0].diapLen = textToWholeNumber(record.texts[3]);
            applyLegacyCourse(record, courses[r - 1]);
        }
        for (int k = 0; k < kRecordCount; ++k)
            completeLegacyCourse(courses[k], k, tensionTexts, courses[0]);
    } catch (const FileError &) {
        // Only a file cut short inside its fifteenth record passes the size test and then fails.
        check(file.size() < kLegacyFileSize);
        return;
    } catch (const AppError &) {
        return;
    }
    check(file.size() >= kLegacyFileSize);
    for (const stringOb &c : courses) {
        check(c.strLen == courses[0].strLen && c.aHz == courses[0].aHz);
        check(c.diapOctTen == c.diapFundTen);
        check(c.isDiap <= 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const Layout layout = layoutForSize(file.size());
    const qint64 quotient = file.size() / kRecordSize;
    check((layout == Layout::Current) == (quotient == 14));
    check((layout == Layout::Legacy) == (quotient == 132));

    decodeWhateverFits(file);
    switch (layout) {
    case Layout::Current:
        readCurrent(file);
        break;
    case Layout::Legacy:
        readLegacy(file);
        break;
    case Layout::Incompatible:
        break;
    }
    return 0;
}
