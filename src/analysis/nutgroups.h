#pragma once

#include "analysis/analysis.h"
#include "analysis/subject.h"

#include <QChar>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The nuts an instrument's courses stop at: the fingerboard's and up to
// three more (a bass rider, an extension's nuts, a stepped nut), each with
// the vibrating length of its strings to a tenth of a millimetre.
namespace analysis {

inline constexpr int kMostNutGroups = 4;
/// The longest vibrating length a group takes: 3000 mm, in tenths.
inline constexpr int kLongestNutTenths = 30000;

/// The courses that stop at one nut, and their vibrating length there.
struct NutGroup
{
    QString name;
    int tenths = 0;           ///< vibrating length, tenths of a millimetre (1 to 30000)
    std::vector<int> courses; ///< 1 to 14, ascending

    friend bool operator==(const NutGroup &, const NutGroup &) = default;
};
using NutGroups = std::vector<NutGroup>;

/// True when \a record carries strings: a note and a fundamental material,
/// as analyseStrings() takes it.
bool hasStrings(const stringOb &record);

/// \a cm centimetres in tenths of a millimetre, held to the range of int.
int tenthsOfCentimetres(int cm);

/// The two groups of the list: "Fingerboard" at its string length and
/// "Diapasons" at its diapason length, the courses with strings in the one
/// their diapason box says. Never throws.
NutGroups listNutGroups(const Subject &subject);

/// What is wrong with \a groups as such, in a sentence naming the field;
/// empty when nothing is: 1 to 4 groups, each with a name of its own, a
/// length of 1 to 30000 tenths of a millimetre, and courses 1 to 14, none in
/// two groups. Never throws.
QString nutGroupsFault(const NutGroups &groups);

/// The first course of \a subject that has strings and is in none of
/// \a groups; 0 when there is none. Never throws.
int courseInNoGroup(const Subject &subject, const NutGroups &groups);

/// Per course, the vibrating length \a groups give it in tenths of a
/// millimetre; 0 for a course in none (the list's own length). Never throws.
std::array<int, kCourses> courseTenths(const NutGroups &groups);

/// "Length of Bass rider (mm): enter a number above 0 and at most 3000."
QString nutLengthRefusal(const QString &name);
/// "Courses of Bass rider: enter courses from 1 to 14, as 1-11 or 12, 13."
QString nutCoursesRefusal(const QString &name);

/// \a courses (ascending) as a text: runs as "1-11" or "12-13" with
/// \a dash between their ends, the others as "12, 13". Never throws.
QString coursesText(const std::vector<int> &courses, QChar dash = QLatin1Char('-'));

/// The courses of a text as typed: numbers and runs ("1-11", "1–11")
/// separated by commas or blanks, ascending and without repeats; empty for
/// an empty text. std::nullopt for anything else, a course outside 1 to 14
/// or a run that goes down. Never throws.
std::optional<std::vector<int>> coursesFromText(const QString &text);

/// A length of tenths of a millimetre (0 or more) in centimetres: one decimal, two when
/// the millimetres have a tenth ("58.5", "58.55"), "." always. Never throws.
QString nutCentimetres(int tenths);

} // namespace analysis
