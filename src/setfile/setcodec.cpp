// The string-set files: both layouts read and the current one written, field
// by field.
#include "setcodec.h"

#include "physics/errors.h"
#include "physics/numtext.h"
#include "physics/pitch.h"
#include "settings/cp1252.h"
#include "settings/savefile.h"
#include "settings/settingslist.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string>

namespace setfile {

namespace {

constexpr int kLegacyFieldSize = 256;

// Offsets of the course fields inside a current-layout record.
constexpr int kStrLenOffset = 0;
constexpr int kDiapLenOffset = 4;
constexpr int kAHzOffset = 8;
constexpr int kPitchIdxOffset = 12;
constexpr int kFundMatOffset = 16;
constexpr int kOctMatOffset = 20;
constexpr int kIsDiapOffset = 24;
constexpr int kFundTenOffset = 26;
constexpr int kOctTenOffset = 32;
constexpr int kDiapFundTenOffset = 38;
constexpr int kDiapOctTenOffset = 44;

const std::uint8_t *byteAt(const QByteArray &bytes, qsizetype offset)
{
    return reinterpret_cast<const std::uint8_t *>(bytes.constData()) + offset;
}

// The record at \a index of \a size bytes, or FileError when the buffer ends before it does.
const std::uint8_t *recordAt(const QByteArray &file, int index, int size)
{
    if (index < 0 || file.size() / size <= index)
        throw FileError("Read beyond end of file: record " + std::to_string(index) + " of " +
                        std::to_string(size) + " bytes in " + std::to_string(file.size()));
    return byteAt(file, qsizetype{index} * size);
}

std::int32_t getInt32(const std::uint8_t *p)
{
    const std::uint32_t u = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                            std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
    return static_cast<std::int32_t>(u);
}

void putInt32(std::uint8_t *p, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

Real6 getReal6(const std::uint8_t *p)
{
    Real6::Bytes b;
    std::copy_n(p, b.size(), b.begin());
    return Real6::fromBytes(b);
}

void putReal6(std::uint8_t *p, const Real6 &value)
{
    std::copy(value.bytes().begin(), value.bytes().end(), p);
}

// A length-prefixed text of at most \a capacity characters. The length byte is
// bounded by the field, and line breaks and NULs become blanks so that a text
// taken into the settings list can never split or end one of its lines.
QString getShortText(const std::uint8_t *p, int capacity)
{
    const int length = std::min<int>(p[0], capacity);
    return asSingleLine(fromCp1252(reinterpret_cast<const char *>(p + 1), length));
}

// Writes \a text into a zeroed field of 1 + \a capacity bytes.
void putShortText(std::uint8_t *p, const QString &text, int capacity)
{
    const QByteArray bytes = toCp1252(text).left(capacity);
    p[0] = static_cast<std::uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), p + 1);
}

std::uint8_t *mutableBytes(QByteArray &bytes)
{
    return reinterpret_cast<std::uint8_t *>(bytes.data());
}

const QString &itemAt(const QStringList &list, int index, const char *what)
{
    if (index < 0 || index >= list.size())
        throw ListIndexError(std::string("List index out of bounds (") + std::to_string(index) +
                             ") in " + what);
    return list.at(index);
}

} // namespace

Layout layoutForSize(qint64 sizeBytes)
{
    if (sizeBytes < 0)
        return Layout::Incompatible;
    switch (sizeBytes / kRecordSize) {
    case kFileSize / kRecordSize:
        return Layout::Current;
    case kLegacyFileSize / kRecordSize:
        return Layout::Legacy;
    default:
        return Layout::Incompatible;
    }
}

Layout detectFileLayout(const QString &path)
{
    // Only a regular file can be a set: opening a pipe, a device or a socket
    // could wait for ever or read without end.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return Layout::Incompatible;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError("Cannot open " + path.toStdString() + ": " +
                        file.errorString().toStdString());
    return layoutForSize(file.size());
}

QByteArray readSetFileBytes(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw FileError("Not a regular file: " + path.toStdString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError("Cannot open " + path.toStdString() + ": " +
                        file.errorString().toStdString());
    QByteArray bytes = file.read(kLargestAcceptedSize);
    if (file.error() != QFileDevice::NoError)
        throw FileError("Cannot read " + path.toStdString() + ": " +
                        file.errorString().toStdString());
    return bytes;
}

SetRecord readSetRecord(const QByteArray &file, int k)
{
    const std::uint8_t *p = recordAt(file, k, kRecordSize);
    SetRecord record;
    stringOb &c = record.course;
    c.strLen = getInt32(p + kStrLenOffset);
    c.diapLen = getInt32(p + kDiapLenOffset);
    c.aHz = getInt32(p + kAHzOffset);
    c.pitchIdx = getInt32(p + kPitchIdxOffset);
    c.fundMat = getInt32(p + kFundMatOffset);
    c.octMat = getInt32(p + kOctMatOffset);
    c.isDiap = p[kIsDiapOffset];
    c.fundTen = getReal6(p + kFundTenOffset);
    c.octTen = getReal6(p + kOctTenOffset);
    c.diapFundTen = getReal6(p + kDiapFundTenOffset);
    c.diapOctTen = getReal6(p + kDiapOctTenOffset);
    record.tension = getReal6(p + kTensionSlotOffset);
    record.text = getShortText(p + kTextSlotOffset, kShortTextLength);
    return record;
}

QByteArray encodeSetRecord(const SetRecord &record)
{
    QByteArray bytes(kRecordSize, '\0');
    std::uint8_t *p = mutableBytes(bytes);
    const stringOb &c = record.course;
    putInt32(p + kStrLenOffset, c.strLen);
    putInt32(p + kDiapLenOffset, c.diapLen);
    putInt32(p + kAHzOffset, c.aHz);
    putInt32(p + kPitchIdxOffset, c.pitchIdx);
    putInt32(p + kFundMatOffset, c.fundMat);
    putInt32(p + kOctMatOffset, c.octMat);
    p[kIsDiapOffset] = c.isDiap;
    putReal6(p + kFundTenOffset, c.fundTen);
    putReal6(p + kOctTenOffset, c.octTen);
    putReal6(p + kDiapFundTenOffset, c.diapFundTen);
    putReal6(p + kDiapOctTenOffset, c.diapOctTen);
    putReal6(p + kTensionSlotOffset, record.tension);
    putShortText(p + kTextSlotOffset, record.text, kShortTextLength);
    return bytes;
}

bool isOverrideFlag(const Real6 &slot)
{
    return slot.toLongDouble() == 1.0L;
}

QByteArray encodeSetFile(std::span<const stringOb> courses, const QStringList &tensionTexts,
                         const SettingsList &settings, const QString &description)
{
    if (courses.size() < kRecordCount)
        throw ListIndexError("List index out of bounds (" + std::to_string(courses.size()) +
                             ") in the course list");

    // Everything that can fail happens here, record by record in file order
    // (so the first fault reported is the one the file would meet first), and
    // before a single byte exists: a bad tension text then costs no file.
    std::array<SetRecord, kRecordCount> records;
    for (int k = 0; k < kRecordCount; ++k) {
        SetRecord &record = records[k];
        record.course = courses[k];
        if (k < kTensionTextCount)
            record.tension = Real6(textToNumber(itemAt(tensionTexts, k, "the tension texts")));
        if (k < kStoredSettingsLines)
            record.text = settings.line(k);
        else if (k == kDescriptionRecord)
            record.text = description;
    }

    QByteArray file;
    file.reserve(kFileSize);
    for (const SetRecord &record : records)
        file += encodeSetRecord(record);
    return file;
}

void saveCurrentSet(const QString &path, std::span<const stringOb> courses,
                    const QStringList &tensionTexts, const SettingsList &settings,
                    const QString &description)
{
    saveFileAtomically(path, encodeSetFile(courses, tensionTexts, settings, description));
}

LegacySetRecord readLegacySetRecord(const QByteArray &file, int r)
{
    const std::uint8_t *p = recordAt(file, r, kLegacyRecordSize);
    LegacySetRecord record;
    for (int i = 0; i < 4; ++i)
        record.texts[i] = getShortText(p + i * kLegacyFieldSize, kLegacyTextLength);
    return record;
}

QByteArray encodeLegacySetRecord(const LegacySetRecord &record)
{
    QByteArray bytes(kLegacyRecordSize, '\0');
    std::uint8_t *p = mutableBytes(bytes);
    for (int i = 0; i < 4; ++i)
        putShortText(p + i * kLegacyFieldSize, record.texts[i], kLegacyTextLength);
    return bytes;
}

LegacyMaterial legacyMaterial(int code)
{
    switch (code) {
    case -1:
        return {-1, 0, -1};
    case 0:
    case 3:
        return {0, 0, 0};
    case 1:
    case 2:
    case 4:
        return {code, 0, code};
    case 5: // gut, on a diapason
        return {0, 1, 0};
    default:
        return {std::nullopt, 0, std::nullopt};
    }
}

int legacyPitchIndex(int code)
{
    if (code == -1)
        return -1;
    // The older note list began ten names lower, at a'. The sum wraps as
    // 32-bit arithmetic does, so no stored code can overflow it.
    return static_cast<int>(static_cast<std::uint32_t>(code) + 10u);
}

int legacyPitchStandard(int position)
{
    return textToWholeNumber(itemAt(PitchStandards(), position, "the pitch standards"));
}

LegacyInstrument applyLegacyInstrument(const LegacySetRecord &record, stringOb &firstCourse)
{
    firstCourse.strLen = textToWholeNumber(record.texts[0]);
    firstCourse.aHz = legacyPitchStandard(textToWholeNumber(record.texts[1]));
    return {record.texts[2], record.texts[3] == QLatin1String("1")};
}

void applyLegacyCourse(const LegacySetRecord &record, stringOb &course)
{
    course.pitchIdx = legacyPitchIndex(textToWholeNumber(record.texts[0]));
    const LegacyMaterial fundamental = legacyMaterial(textToWholeNumber(record.texts[1]));
    if (fundamental.fundMat)
        course.fundMat = *fundamental.fundMat;
    course.isDiap = fundamental.isDiap;
    const LegacyMaterial octave = legacyMaterial(textToWholeNumber(record.texts[2]));
    if (octave.octMat)
        course.octMat = *octave.octMat;
}

void completeLegacyCourse(stringOb &course, int k, const QStringList &tensionTexts,
                          const stringOb &firstCourse)
{
    const auto tensionOf = [&](int item) {
        return Real6(textToNumber(itemAt(tensionTexts, item, "the tension texts")));
    };
    course.fundTen = tensionOf(k == 0 ? 1 : k == 1 ? 2 : 3);
    course.octTen = tensionOf(4);
    course.diapFundTen = tensionOf(5);
    course.diapOctTen = course.diapFundTen;
    course.strLen = firstCourse.strLen;
    course.aHz = firstCourse.aHz;
    course.diapLen = firstCourse.diapLen;
}

} // namespace setfile
