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

/// The order's lines as orderTexts() gives them, the totals last.
std::vector<QStringList> orderTextsOf(const StudyFigures &figures, bool dotDecimals);
/// The order's headers in the units chosen.
QStringList orderHeadersOf(const StudyFigures &figures);

/// "Strings: 25    Total load on the bridge: 712.3 N    Highest: ...", and
/// the reference's load beside it when there is one.
QString totalsTextOf(const StudyFigures &figures);

/// The header block of the exports: description, a', lengths, re-pitching,
/// profile, gauges, and the reference's lines.
std::vector<std::pair<QString, QString>> exportHeaderOf(const StudyFigures &figures);

/// The whole CSV file: the header, the table ("." decimals) and the totals,
/// the order list and the reference's lines after it.
QByteArray csvOf(const StudyFigures &figures);

/// What the printed pages show (layoutPrintPages): the title, the header,
/// the table and the totals as the window shows them, and the order list
/// under its captions.
PrintInput printInputOf(const StudyFigures &figures);

} // namespace analysis
