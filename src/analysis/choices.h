#pragma once

#include "analysis/analysis.h"
#include "analysis/bassrows.h"
#include "analysis/gauges.h"
#include "analysis/profile.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// The choices of an analysis kept beside a set file, apart from the set's own
// bytes, and the names of the files that go with a set.
namespace analysis {

/// What the analysis window keeps beside a set file, apart from the set's own
/// bytes: the profile, the strings per course, the pitch it is analysed at,
/// the units, the gauge choices and how the strings that are not plain are
/// made.
struct Choices
{
    /// The version written; version 1 (without string designs) is read too.
    static constexpr int kVersion = 2;

    Profile profile;
    std::array<std::optional<int>, kCourses> strings{}; ///< set by the user, 1 or 2
    std::optional<int> analysedAt;                      ///< a' (Hz) other than the list's
    Retune retune = Retune::KeepTensions;
    TensionUnit tensionUnit = TensionUnit::Newton;
    DiameterUnit diameterUnit = DiameterUnit::Millimetre;
    Snap snap = Snap::Nearest;
    int equivalentMaterial = -1; ///< -1: none shown
    StringDesigns designs;       ///< the strings that are not plain
    bool bassFigures = false;    ///< the table shows every string's weight and stiffness

    friend bool operator==(const Choices &, const Choices &) = default;

    /// The JSON file, with its format name and version.
    QByteArray toJson() const;
    /// Reads a file written by toJson(). Throws FileError for a file that is
    /// not JSON, of another format or version, or holds a value out of range.
    static Choices fromJson(const QByteArray &json);
    /// The largest file fromFile() reads.
    static constexpr qint64 kMaxFileBytes = 1 << 20;
    /// The bytes of the file at \a path. Throws FileError for a file that
    /// cannot be opened or holds more than kMaxFileBytes.
    static QByteArray fileBytes(const QString &path);
    /// Reads the file at \a path: fileBytes(), then fromJson().
    static Choices fromFile(const QString &path);
};

/// What changed from \a before to \a after, in the words of an undo step:
/// "a'", "Re-pitching", "Profile", "Profile Tension", "Tension", "Strings",
/// "Units", "Gauges", "Same String In", "String Design", "Bass Figures";
/// "Choices" when several changed at once. Never throws.
QString changeName(const Choices &before, const Choices &after);

/// The file kept beside \a setPath: "<set name>.analysis.json" in its folder.
QString sidecarPath(const QString &setPath);

/// The file name the analysis's exports propose, ending in "." and
/// \a extension: the set's name ("theorbo.csv" for ".../theorbo.set"), else
/// \a description with the characters a file name may not hold made blanks
/// (at most 64 characters), else "analysis". Never throws.
QString exportFileName(const QString &setPath, const QString &description,
                       const QString &extension);

} // namespace analysis
