#pragma once

#include "physics/courses.h"
#include "physics/real6.h"
#include "physics/stringob.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

class SettingsList;

// String-set files (".set"): the list window's fourteen courses, its tension
// mode and tension texts, settings lines 0 to 11 and the instrument
// description. The program writes the current layout (14 records of 116
// bytes) and reads both it and an older layout (15 text records of 1024
// bytes); the two are told apart by the file's size alone.
//
// Every field is read and written byte by byte, little-endian, and every
// read is bounded by its field and by the buffer: a short or strange file
// gives FileError, never a read past the end.
namespace setfile {

inline constexpr int kRecordSize = 116;
inline constexpr int kRecordCount = kCourseCount;
inline constexpr int kFileSize = kRecordSize * kRecordCount; // 1624
inline constexpr int kLegacyRecordSize = 1024;
inline constexpr int kLegacyRecordCount = 15;
inline constexpr int kLegacyFileSize = kLegacyRecordSize * kLegacyRecordCount; // 15360
/// The largest file the size test accepts (quotient 132, remainder 115).
inline constexpr int kLargestAcceptedSize = 133 * kRecordSize - 1; // 15427

/// Tension texts of the list window: item 0 the mode flag, items 1 to 6 the six tension fields.
inline constexpr int kTensionTextCount = 7;
/// Settings lines kept in a set: the six densities and the six material names.
inline constexpr int kStoredSettingsLines = 12;
/// Record whose text slot holds the instrument description.
inline constexpr int kDescriptionRecord = 13;
/// Older layout: the record whose T3 holds the diapason length.
inline constexpr int kLegacyDiapasonLengthRecord = 6;
/// Characters kept by a ShortText50 field (current layout).
inline constexpr int kShortTextLength = 50;
/// Characters kept by a ShortText255 field (older layout).
inline constexpr int kLegacyTextLength = 255;

// Offsets inside a current-layout record.
inline constexpr int kTensionSlotOffset = 56;
inline constexpr int kTextSlotOffset = 62;

enum class Layout
{
    Current,     ///< 14 records of 116 bytes (1624 to 1739 bytes)
    Legacy,      ///< 15 records of 1024 bytes (15312 to 15427 bytes)
    Incompatible ///< any other size: not a string-set file
};

/// The layout of a file of \a sizeBytes bytes, by its size in whole 116-byte
/// units (the remainder dropped): 14 is the current layout, 132 the older one,
/// anything else (a negative size included) incompatible. Never throws.
Layout layoutForSize(qint64 sizeBytes);

/// The layout of the file at \a path by its size; the file is opened only to
/// be sized, then closed. Anything but a regular file (a folder, a pipe, a
/// device, a socket) is Incompatible at once, without being opened. Throws
/// FileError when it cannot be opened.
Layout detectFileLayout(const QString &path);

/// The bytes of the file at \a path, at most kLargestAcceptedSize of them
/// (enough for either layout). Size the file with detectFileLayout() first:
/// the size of these bytes is capped and says nothing about the layout.
/// Throws FileError when the file is not a regular file or cannot be opened
/// or read.
QByteArray readSetFileBytes(const QString &path);

/// One decoded record of the current layout.
struct SetRecord
{
    /// The eleven course fields (offsets 0 to 49), exactly as stored: tensions
    /// keep their six bytes, isDiap its byte.
    stringOb course;
    /// Offset 56. Records 0 to 6: the tension mode (1 = Override) and the six
    /// tensions in N; zero in records 7 to 13.
    Real6 tension;
    /// Offset 62, at most 50 characters, CR, LF and NUL already turned into
    /// blanks. Records 0 to 11: settings lines 0 to 11; 13: the description.
    QString text;
};

/// Decodes record \a k (0 based) of a current-layout file held in \a file.
/// The reserved bytes are ignored. A length byte above 50 reads 50 characters.
/// Throws FileError when \a file holds no complete record \a k (or \a k is
/// negative); nothing beyond the record is read.
SetRecord readSetRecord(const QByteArray &file, int k);

/// The 116 bytes of \a record: course fields at 0 to 49, tension at 56, the
/// text as a ShortText50 at 62 (cut to its first 50 characters, Windows-1252,
/// "?" for characters outside the code page), every reserved byte zero.
/// Never throws.
QByteArray encodeSetRecord(const SetRecord &record);

/// True when a record 0 tension slot selects Override mode: its value is exactly 1.
bool isOverrideFlag(const Real6 &slot);

/// The whole current-layout file, exactly 1624 bytes, from the list window's
/// state: \a courses (the first 14 are stored), \a tensionTexts items 0 to 6
/// (converted with textToNumber into the tension slots of records 0 to 6;
/// blanks around the number are allowed), \a settings lines 0 to 11 (text
/// slots of records 0 to 11), and \a description (record 13, cut to 50
/// characters). Every text is converted and every line read before any byte
/// is produced, so a failure leaves nothing half-built. Throws ConversionError
/// for a tension text that is not a number, OverflowError for one too large
/// for six bytes, ListIndexError when \a courses has fewer than 14 records,
/// \a tensionTexts fewer than 7 items or \a settings fewer than 12 lines.
QByteArray encodeSetFile(std::span<const stringOb> courses, const QStringList &tensionTexts,
                         const SettingsList &settings, const QString &description);

/// Encodes as encodeSetFile() and then replaces the file at \a path
/// atomically. Throws the errors of encodeSetFile() before the file is
/// touched, and FileError when it cannot be written; in every case the
/// previous file at \a path stays exactly as it was.
void saveCurrentSet(const QString &path, std::span<const stringOb> courses,
                    const QStringList &tensionTexts, const SettingsList &settings,
                    const QString &description);

/// One record of the older layout: the four ShortText255 fields T0 to T3, at
/// offsets 0, 256, 512 and 768.
struct LegacySetRecord
{
    std::array<QString, 4> texts;
};

/// Decodes record \a r (0 based) of an older-layout file held in \a file:
/// Windows-1252, CR, LF and NUL turned into blanks. Throws FileError when
/// \a file holds no complete record \a r (a file of 15312 to 15359 bytes
/// fails at record 14); nothing beyond the record is read.
LegacySetRecord readLegacySetRecord(const QByteArray &file, int r);

/// The 1024 bytes of an older-layout record, each text cut to 255 characters
/// and zero-padded. The program never writes this layout; this serves tests
/// and sample files. Never throws.
QByteArray encodeLegacySetRecord(const LegacySetRecord &record);

/// What an older material code gives: the fundamental and octave material
/// indexes (empty: leave the course's material as it was) and the diapason flag.
struct LegacyMaterial
{
    std::optional<std::int32_t> fundMat;
    std::uint8_t isDiap = 0;
    std::optional<std::int32_t> octMat;

    friend bool operator==(const LegacyMaterial &, const LegacyMaterial &) = default;
};

/// The older material-code table: -1 none; 0, 1, 2 and 4 the same index;
/// 3 gut (0); 5 gut on a diapason. Any other code leaves the materials as
/// they were and clears the diapason flag. Never throws.
LegacyMaterial legacyMaterial(int code);

/// Pitch index of an older pitch code: -1 stays -1 (no note), any other code
/// counts from a list ten names lower and gives code + 10 (0 is "a'").
/// Never throws; a result outside 0 to 55 is returned as it is, and a code
/// above 2147483637 wraps round to a negative index as 32-bit sums do.
int legacyPitchIndex(int code);

/// The pitch standard in Hz at \a position 0 to 4 of the pitch-standard list
/// ("494" ... "392"). Throws ListIndexError outside 0 to 4.
int legacyPitchStandard(int position);

/// The instrument data of an older record 0 that does not go into a course.
struct LegacyInstrument
{
    QString description;       ///< T2
    bool overrideMode = false; ///< T3 reads exactly "1"
};

/// Applies older record 0 to \a firstCourse: strLen from T0, then aHz from
/// the pitch-standard position in T1, in this order; returns the description
/// and the tension mode. Throws ConversionError when T0 or T1 is not a whole
/// number, ListIndexError when T1 is outside 0 to 4; the fields set before
/// the failure keep their new values.
LegacyInstrument applyLegacyInstrument(const LegacySetRecord &record, stringOb &firstCourse);

/// Applies older record 1 to 14 to its \a course: pitchIdx from T0, then
/// fundMat and isDiap from T1, then octMat from T2, each parsed and stored in
/// turn. T3 is left to the caller (tension texts of records 1 to 5, the
/// diapason length in record 6). Throws ConversionError for a field that is
/// not a whole number; the fields set before the failure keep their new values.
void applyLegacyCourse(const LegacySetRecord &record, stringOb &course);

/// The last step of reading an older file, for course \a k (0 based) once all
/// records are read: fundTen from \a tensionTexts item 1 (course 1), 2
/// (course 2) or 3 (every other course); octTen from item 4; diapFundTen and
/// diapOctTen both from item 5 (the layout has no tension of its own for the
/// octave strings of diapasons), each rounded to six bytes; then strLen, aHz
/// and diapLen from \a firstCourse. Throws ConversionError for a tension text
/// that is not a number, OverflowError for one too large, ListIndexError when
/// \a tensionTexts has fewer than 6 items.
void completeLegacyCourse(stringOb &course, int k, const QStringList &tensionTexts,
                          const stringOb &firstCourse);

} // namespace setfile
