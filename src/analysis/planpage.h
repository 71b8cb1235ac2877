#pragma once

#include "analysis/analysispage.h"
#include "analysis/plan.h"

#include <QSizeF>
#include <QString>

#include <utility>
#include <vector>

namespace analysis {

/// The printed plan on turned pages of \a upright points (width below
/// height): \a title, the \a header lines (name and value), then a grid of
/// one row per string, the course, string and note, then per state its
/// verdict, figure and string to buy on lines of their own, each state's
/// cell filled in its verdict's band colour. States that do not fit the
/// page's width go on further pages, each part beginning with the course,
/// string and note; the header row is repeated on every page; pages are
/// numbered at their foot when there are several. Every text is 8 pt and
/// lies within its box as \a width measures it. Never throws.
PrintPages layoutPlanPages(const PlanTable &table, const QString &title,
                           const std::vector<std::pair<QString, QString>> &header, QSizeF upright,
                           const PrintTextWidth &width);

} // namespace analysis
