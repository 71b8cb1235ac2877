#pragma once

#include "analysis/choices.h"
#include "analysis/reference.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace analysis {

/// What the analysis file beside a set ("<set>.analysis.json") holds: the
/// session's choices and, when there is one, its reference.
struct AnalysisFile
{
    /// The version written. Versions 1 (without string designs), 2 and 3
    /// (without nut groups: the list's lengths) and 4 (without a planned
    /// change) are read too; the profile
    /// tensions of 1 and 2, kept as the list window states tensions, are
    /// read as the physical tensions of the same strings.
    static constexpr int kVersion = 5;
    /// The largest file readAnalysisFile() reads.
    static constexpr qint64 kMaxBytes = 1 << 20;

    Choices choices;
    std::optional<Reference> reference;

    friend bool operator==(const AnalysisFile &, const AnalysisFile &) = default;
};

/// The analysis file of the set at \a setPath: "<set name>.analysis.json"
/// in its folder.
QString analysisFilePath(const QString &setPath);

/// The whole file: format name, version, choices and reference, as indented
/// JSON. Never throws.
QByteArray analysisFileJson(const AnalysisFile &file);

/// Reads a file written by analysisFileJson(). Throws FileError ("Analysis
/// file: ...", naming the field) for bytes that are not JSON, of another
/// format or version, or that hold a value out of range, in the choices (nut
/// groups as nutGroupsFault() refuses them among them) or in the reference.
AnalysisFile analysisFileFromJson(const QByteArray &json);

/// Reads the analysis file at \a path. Throws FileError for a file that
/// cannot be opened, holds more than AnalysisFile::kMaxBytes, or that
/// analysisFileFromJson() refuses.
AnalysisFile readAnalysisFile(const QString &path);

/// Writes \a file at \a path, replacing it as a whole. Throws FileError; a
/// failed write leaves the file there as it was.
void writeAnalysisFile(const QString &path, const AnalysisFile &file);

/// Removes the analysis file at \a path; nothing when there is no file there
/// (a folder of that name is no analysis file). Throws FileError when it
/// cannot be removed.
void removeAnalysisFile(const QString &path);

/// The reference as the analysis file keeps it. Every value is kept exactly:
/// the records' tensions as their six bytes in hexadecimal, the profile's
/// reals as the fewest digits that read back to the same long double, so
/// that referenceFromJson() gives back an equal reference (one with a valid
/// pinnedAt, as referenceFromSetFile() and pinnedReference() make). Never
/// throws.
QJsonObject toJson(const Reference &reference);

/// Reads an object written by toJson(). Throws FileError ("Analysis file:
/// reference ...") for a value that is missing, of another type or out of
/// range: not 14 courses, a field of a record beyond 32 bits, tensions not
/// of six bytes, an a' the list does not offer, a length the list does not
/// take, a time that is no time, a fingerprint that is not SHA-256, choices
/// the analysis file would refuse.
Reference referenceFromJson(const QJsonObject &object);

} // namespace analysis
