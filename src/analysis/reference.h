#pragma once

#include "analysis/analysis.h"
#include "analysis/choices.h"
#include "analysis/subject.h"
#include "analysis/table.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <utility>
#include <vector>

class Instrument;
class SettingsList;

// A reference stringing for the analysis: another set, or the present one as
// it was, pinned beside the set it is compared with. It keeps everything its
// strings are computed from, so a moved or changed file still shows what was
// pinned; the comparison of its strings with the present ones, string by
// string; and the texts the table, the totals and the exports add for it.
namespace analysis {

/// What is pinned as the reference.
struct Reference
{
    /// The set file it was read from; empty when pinned from the instrument.
    QString path;
    /// The instrument as the analysis read it. Its settings hold only the
    /// materials' lines (densities and names, lines 0 to 11, as many as
    /// there were): all the analysis reads of them.
    Subject subject;
    /// The analysis's choices for it: those of its set's analysis file, or
    /// those of the session it was pinned from.
    Choices choices;
    /// When it was pinned, UTC, to the millisecond.
    QDateTime pinnedAt;
    /// SHA-256 of the set file's bytes when it was read; empty without a file.
    QByteArray fingerprint;
};

bool operator==(const Reference &a, const Reference &b);

/// What the analysis reads of \a instrument, whose settings are \a settings:
/// its course records, the settings list, the description, the a' of the
/// pitch-standard list (0 when none is chosen) and the two lengths. Never throws.
Subject subjectOf(const Instrument &instrument, const SettingsList &settings);

/// The reference of the set file at \a path, read as the list window opens
/// a set: \a settings as the program holds them, then the set's own material
/// lines in their place (a set of the older layout keeps none, and shows the
/// program's); its records as stored; its a' and lengths as the list shows
/// them. The choices are those of its analysis file (analysisFilePath()), fresh
/// ones (as the list, at the set's own a') when it has none, or when that
/// file cannot be read: then \a warnings (when given) gets a sentence for
/// the user saying so, as it does for a set naming notes or materials the
/// program does not have. \a pinnedAt is the time it is pinned at.
/// Throws FileError, whose what() is the message for the user naming the
/// file ("The \a role <name> was not found."), when there is no file at
/// \a path, when it cannot be read, or when it is not a string set; nothing
/// is changed.
Reference referenceFromSetFile(const QString &path, const SettingsList &settings,
                               QStringList *warnings = nullptr,
                               const QDateTime &pinnedAt = QDateTime::currentDateTimeUtc(),
                               const QString &role = QStringLiteral("reference file"));

/// The reference of the instrument and the choices as they are now: no file,
/// no fingerprint. Never throws.
Reference pinnedReference(const Subject &subject, const Choices &choices,
                          const QDateTime &pinnedAt = QDateTime::currentDateTimeUtc());

/// The set file of a reference now, against its fingerprint.
enum class ReferenceFile
{
    FromInstrument, ///< pinned from the instrument: no file
    Same,           ///< the same bytes as when pinned
    Changed,        ///< other bytes
    Missing,        ///< no file there (moved or deleted), or it cannot be read
};

/// Reads the reference's set file again and compares its bytes with the
/// fingerprint. Never throws.
ReferenceFile referenceFileState(const Reference &reference);

/// The sentence for the user about a changed or missing reference file,
/// naming it; empty for the others.
QString referenceFileMessage(const Reference &reference, ReferenceFile state);

/// One present string beside its reference string. Values in N and mm.
struct StringComparison
{
    int row = 0;                     ///< index into the present rows
    std::optional<int> referenceRow; ///< the reference's string of the same course and kind
    /// The reference string's figures, when it is computed.
    std::optional<long double> referenceTension;
    std::optional<long double> referenceDiameter;
    /// Present minus reference, when both are computed.
    std::optional<long double> tensionChange;
    std::optional<long double> diameterChange;
    /// Present over reference minus 1, when both are computed and the
    /// reference is not 0.
    std::optional<long double> tensionRatio;
    std::optional<long double> diameterRatio;
};

/// One comparison per row of \a present, in its order, the reference string
/// found by course and kind (fundamental or octave string). A present string
/// that the reference lacks has no referenceRow. Never throws.
std::vector<StringComparison> compareStrings(std::span<const StringFigures> present,
                                             std::span<const StringFigures> reference);

/// The rows of \a reference that no present string was matched with, in order.
std::vector<int> referenceOnlyRows(std::span<const StringComparison> comparison,
                                   std::size_t referenceRows);

/// Appends to \a table, for each row of \a comparison, the reference's
/// tension (the unit chosen), the change of tension in that unit and in per
/// cent, the reference's diameter and the change of diameter in its unit
/// and in per cent (per cents with 2 decimals). A string the reference lacks
/// shows "none" for the reference's figures; a figure that is not computed
/// on either side is empty. Returns the first of the six columns. Never throws.
int appendComparisonColumns(Table &table, std::span<const StringComparison> comparison,
                            const TableOptions &options);

/// "Reference strings: 25    Reference load: 712.3 N    Change: -35.2 N
/// (-4.71 %)", the load of \a reference against that of \a present, in the
/// unit chosen. Never throws.
QString referenceTotalsText(const Totals &present, const Totals &reference,
                            const TableOptions &options);

/// "Only in the reference: course 7 fundamental, course 7 octave string",
/// the strings of \a reference at \a rows; empty without any.
QString referenceOnlyText(std::span<const StringFigures> reference, std::span<const int> rows);

/// The lines of the reference in the exports' header: its set, description,
/// a', lengths and the time it was pinned, and its file's \a state.
std::vector<std::pair<QString, QString>> referenceHeader(const Reference &reference,
                                                         ReferenceFile state);

/// The lines after the table in the exports, beside exportTail(): the
/// reference's strings and load, the change of the load, and the strings
/// only the reference has (\a referenceOnly from referenceOnlyText()).
std::vector<QStringList> referenceTail(const Totals &present, const Totals &reference,
                                       const QString &referenceOnly, const TableOptions &options);

} // namespace analysis
