// The string-set readers: any bytes go through the size test and then
// through the instrument's own reading of the layout it names, as the list
// window opens a file. Whatever fits is also decoded with both record
// readers. Only the program's own errors may come out, a decoded record must
// re-encode to the bytes it came from, and a failed opening changes nothing.
#include "instrument/instrument.h"
#include "physics/errors.h"
#include "physics/numtext.h"
#include "physics/stringob.h"
#include "physics/pitch.h"
#include "setfile/setcodec.h"
#include "settings/settingslist.h"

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

// Everything an instrument holds, as text.
QStringList describe(const Instrument &in, const SettingsList &settings)
{
    QStringList out;
    for (int n = 1; n <= kCourseCount; ++n) {
        const stringOb &c = in.courses()[n - 1];
        const Instrument::Row &row = in.row(n);
        out << QString::number(c.strLen) << QString::number(c.diapLen) << QString::number(c.aHz)
            << QString::number(c.pitchIdx) << QString::number(c.fundMat)
            << QString::number(c.octMat) << QString::number(c.isDiap)
            << QString::number(static_cast<double>(c.fundTen.toLongDouble()))
            << QString::number(static_cast<double>(c.diapOctTen.toLongDouble()))
            << QString::number(row.note) << QString::number(row.material)
            << QString::number(row.octaveMaterial) << QString::number(row.diapason) << row.diameter
            << row.octaveDiameter;
    }
    out << in.tensions() << settings.lines() << in.materialItems() << in.description()
        << QString::number(in.isOverrideMode()) << QString::number(in.stringLength())
        << QString::number(in.diapasonLength()) << QString::number(in.pitchStandardIndex());
    for (int k = 0; k < Instrument::kTensionFieldCount; ++k)
        out << in.tensionField(k).text;
    return out;
}

// The real reading sequence: an instrument that shows a set of its own, in
// Override mode, opens the bytes as the list window opens a file. It either
// takes the whole set or, on an error, stays exactly as it was.
void openWithTheInstrument(const QByteArray &file, Layout layout)
{
    SettingsList settings = SettingsList::defaults();
    Instrument in(settings);
    in.create();
    in.choose(Instrument::List::Note, 1, 12);
    in.choose(Instrument::List::Material, 1, 0);
    in.clickDiapason(9, true);
    in.switchTensionMode();
    in.changeAdjust(3);
    const QStringList before = describe(in, settings);

    bool told = false;
    Instrument::OpenResult result;
    try {
        result = in.openSetBytes(file, [&] { told = true; });
    } catch (const FileError &) {
        // Only a file cut short inside its last record passes the size test and then fails.
        check(layout == Layout::Legacy && file.size() < kLegacyFileSize);
        check(describe(in, settings) == before);
        return;
    } catch (const AppError &) {
        check(layout != Layout::Incompatible);
        check(describe(in, settings) == before);
        return;
    }
    check(result.layout == layout);
    check(told == (layout == Layout::Incompatible));
    check(!in.isLoadingSet());
    // Whatever the file held, the controls show only what their lists have,
    // and courses without a box are never diapasons.
    for (int n = 1; n <= kCourseCount; ++n) {
        const Instrument::Row &row = in.row(n);
        check(row.note >= -1 && row.note < kNoteCount);
        check(row.material >= -1 && row.material < in.materialItems().size());
        check(row.octaveMaterial >= -1 && row.octaveMaterial < in.materialItems().size());
        check(n >= kFirstDiapasonCourse || in.courses()[n - 1].isDiap == 0);
        check(row.diameter.isEmpty() || row.note != -1);
    }
    for (int k = 0; k < kStoredSettingsLines; ++k)
        check(holdsNoLineBreak(settings.line(k)));
    check(holdsNoLineBreak(in.description()));
    if (layout == Layout::Legacy) {
        for (const stringOb &c : in.courses()) {
            check(c.strLen == in.courses()[0].strLen && c.aHz == in.courses()[0].aHz);
            check(c.diapOctTen == c.diapFundTen);
        }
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
    openWithTheInstrument(file, layout);
    return 0;
}
