#pragma once

#include "analysis/analysis.h"
#include "analysis/table.h"

#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The printed analysis (PDF and printer) as data: pages of texts, rules,
// band fills and the chart's place, in points. A painter only paints them.
namespace analysis {

/// The smallest text on the printed pages, in points.
inline constexpr double kSmallestPrintPoints = 8.0;

/// A font of the printed pages: its size in points, bold, and whether the
/// text is a note name (drawn in the note face where there is one).
struct PrintFont
{
    double points = kSmallestPrintPoints;
    bool bold = false;
    bool note = false;

    friend bool operator==(const PrintFont &, const PrintFont &) = default;
};

enum class PrintAlign
{
    Left,
    Right,
};

/// One line of text, drawn inside its box (points from the printable area's
/// top-left corner), vertically centred and aligned left or right.
struct PrintText
{
    /// One line, or several separated by '\n' (a table cell broken between
    /// its words), each no wider than the box.
    QString text;
    QRectF box;
    PrintFont font;
    PrintAlign align = PrintAlign::Left;
};

/// A thin black line.
struct PrintRule
{
    QLineF line;
};

/// A cell filled in the colour of its band (the window's colours).
struct PrintFill
{
    QRectF box;
    Band band = Band::Unknown;
};

struct PrintPage
{
    std::vector<PrintFill> fills; ///< drawn first
    std::vector<PrintText> texts;
    std::vector<PrintRule> rules;
    std::optional<QRectF> chart; ///< where the tension chart is drawn, if on this page
};

struct PrintPages
{
    QSizeF size; ///< the printable area the pages are laid out in, points
    bool landscape = false;
    std::vector<PrintPage> pages;
};

/// What the printed analysis shows, as the session gives it.
struct PrintInput
{
    QString title;
    std::vector<std::pair<QString, QString>> header; ///< name and value
    Table table;
    QString totals;
    QStringList orderHeaders;           ///< orderHeaders()
    std::vector<QStringList> orderRows; ///< orderTexts(): the lines, then the totals
    int orderTotalRows = 1;             ///< the totals at the end of orderRows, in bold
};

/// The width in points of \a text in \a font.
using PrintTextWidth = std::function<double(const QString &text, const PrintFont &font)>;

/// The pages of \a input on paper whose printable area, upright, is
/// \a upright (points, width below height). Portrait when the table fits
/// its width at 8 pt, else landscape (the area turned); a table too wide
/// even then is cut into parts of columns, each beginning with the course,
/// the string and the note. In order: the title, the header (name and
/// value), the table (its header row repeated on every page it runs onto,
/// each status cell filled in its band's colour), the totals, and the order
/// list as a table of its own with its total rows, kept on one page where a
/// page holds it; the chart on the first page where the rest leaves room
/// for it, else on a page of its own at the end. With more than one page,
/// each is numbered at its foot. Every text is 8 pt or more and, as
/// \a width measures it, lies within its box; every box, rule and the chart
/// lie within the area. Never throws.
PrintPages layoutPrintPages(const PrintInput &input, QSizeF upright, const PrintTextWidth &width);

} // namespace analysis
