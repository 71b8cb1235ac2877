#pragma once

#include "analysis/analysispage.h"
#include "analysis/studyfigures.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The texts an analysis session shows and exports, made from its figures:
// the totals line, the order list, the exports' header, the CSV file and
// what the printed pages show.
namespace analysis {

/// "Courses 1–11 at 58.5 cm (list: 59 cm); 12–13 at 76.0 cm on Bass rider":
/// the courses of each nut group with strings at the group's length, what
/// the list has where that differs, the name of every group after the
/// first; empty while every string is analysed at the list's length.
QString nutLengthsTextOf(const StudyFigures &figures);

/// The order's lines as orderTexts() gives them, the totals last.
std::vector<QStringList> orderTextsOf(const StudyFigures &figures, bool dotDecimals);
/// The order's headers in the units chosen.
QStringList orderHeadersOf(const StudyFigures &figures);

/// "Strings: 25    Total load on the bridge: 712.3 N (Fingerboard 617.3 N,
/// Bass rider 95.0 N)    Highest: ...", each nut group's load when two or
/// more have strings, and the reference's load beside it when there is one.
QString totalsTextOf(const StudyFigures &figures);

/// The header block of the exports: description, a', lengths, the nut
/// groups' lengths (nutLengthsTextOf()) when they differ from the list's,
/// re-pitching, profile, gauges, and the reference's lines.
std::vector<std::pair<QString, QString>> exportHeaderOf(const StudyFigures &figures);

/// The whole CSV file: the header, the table ("." decimals) and the totals
/// with each nut group's load, the order list and the reference's lines
/// after it.
QByteArray csvOf(const StudyFigures &figures);

/// What the printed pages show (layoutPrintPages): the title, the header,
/// the table and the totals as the window shows them, and the order list
/// under its captions.
PrintInput printInputOf(const StudyFigures &figures);

} // namespace analysis
