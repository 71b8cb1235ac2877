#pragma once

#include "physics/courses.h"
#include "physics/stringob.h"

#include <QString>

#include <array>

/// Number of course rows of the list window.
inline constexpr int kReportCourseCount = kCourseCount;

/// What the reports read of one course row of the list window: the texts its
/// controls show and a copy of its course record. Nothing is recomputed from
/// it; the texts are printed as they stand.
struct ReportCourse
{
    QString noteText;     ///< shown text of the note list (pitchN)
    bool hasNote = false; ///< the note list has a selection; without one the course is left out
    QString fundMatText; ///< shown text of the fundamental material list, empty without a selection
    QString octMatText;  ///< shown text of the octave material list
    bool hasOctave = false; ///< the octave material list has a selection
    QString fundDiamText;   ///< text of the fundamental diameter field (fdiaN)
    QString octDiamText;    ///< text of the octave diameter field (oDiaN)
    stringOb record;        ///< the course record; isDiap and the four tensions are read
};

/// What both reports read from the list window, taken when the command runs.
struct ReportInput
{
    QString description;    ///< text of the description box (instname)
    QString pitchStandard;  ///< text of the pitch-standard list (Ahz2)
    int stringLength = 0;   ///< value of StringLen2, cm
    int diapasonLength = 0; ///< value of DiapLen, cm
    std::array<ReportCourse, kReportCourseCount> courses; ///< course 1 first
    bool anyDiapason = false; ///< some course record has isDiap == 1 (the boxes are not consulted)
};

/// What can say what the reports show: the instrument of the list window.
class ReportSource
{
public:
    virtual ~ReportSource() = default;
    /// The report input as of now; nothing is recomputed for it.
    virtual ReportInput reportInput() const = 0;
};

/// The tensions (N) a report shows for a course and whether it is marked as a
/// diapason: the diapason pair when the record's isDiap is exactly 1,
/// otherwise the stopped pair.
struct ReportTensions
{
    long double fundamental = 0;
    long double octave = 0;
    bool diapason = false;
};

/// The tensions to report for \a record; see ReportTensions.
inline ReportTensions reportTensions(const stringOb &record)
{
    if (record.isDiap == 1)
        return {record.diapFundTen.toLongDouble(), record.diapOctTen.toLongDouble(), true};
    return {record.fundTen.toLongDouble(), record.octTen.toLongDouble(), false};
}
