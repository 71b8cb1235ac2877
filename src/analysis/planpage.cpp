// The printed plan laid out in pages: title, header and a grid of the strings at each state.
#include "planpage.h"

#include <algorithm>

namespace analysis {

namespace {

constexpr double kTitlePoints = 14;
// Body, bold and note text all use the smallest print size; only the title is larger.
constexpr double kPoints = kSmallestPrintPoints;
constexpr double kPad = 3;
constexpr double kGap = 8;

// Lines advance by 1.35 times the point size; a 14-point title line is 18.9 high.
double lineHeight(double points)
{
    return points * 1.35;
}

// The lines of a cell, state cells as verdict, figure and string to buy.
QStringList cellLines(const PlanTable &table, std::size_t row, qsizetype column)
{
    const QString &text = table.cells[row].at(column);
    if (column < PlanTable::kStateColumn)
        return {text};
    const qsizetype s = column - PlanTable::kStateColumn;
    QStringList lines{text};
    for (const QString &more : {table.figures[row].at(s), table.buys[row].at(s)}) {
        if (!more.isEmpty())
            lines << more;
    }
    return lines;
}

} // namespace

PrintPages layoutPlanPages(const PlanTable &table, const QString &title,
                           const std::vector<std::pair<QString, QString>> &header, QSizeF upright,
                           const PrintTextWidth &width)
{
    PrintPages pages;
    pages.landscape = true;
    // The page is turned: the upright height becomes the width.
    pages.size = QSizeF(upright.height(), upright.width());
    const double pageWidth = pages.size.width();
    const double pageHeight = pages.size.height();
    const PrintFont body{kPoints, false, false};
    const PrintFont bold{kPoints, true, false};
    const PrintFont note{kPoints, false, true};
    const PrintFont heading{kTitlePoints, true, false};
    const double line = lineHeight(kPoints);
    // Each page reserves the bottom line plus a gap for the page number.
    const double footer = line + kGap;

    // Each column as wide as its widest line, at most the page.
    const qsizetype columns = table.headers.size();
    std::vector<double> widths(static_cast<std::size_t>(columns), 0);
    for (qsizetype c = 0; c < columns; ++c) {
        // A column starts at its header's bold width. Column 2 (the note) is measured in the note
        // font it is drawn in.
        double w = width(table.headers.at(c), bold);
        for (std::size_t r = 0; r < table.cells.size(); ++r) {
            for (const QString &text : cellLines(table, r, c))
                w = std::max(w, width(text, c == 2 ? note : body));
        }
        // Padding is added on both sides. The width is capped at half the page so that a single
        // column cannot crowd out the rest.
        widths[static_cast<std::size_t>(c)] = std::min(w + 2 * kPad, pageWidth / 2);
    }
    // fixed is the width of the course, string and note columns, which are repeated in every part.
    double fixed = 0;
    for (qsizetype c = 0; c < std::min<qsizetype>(columns, PlanTable::kStateColumn); ++c)
        fixed += widths[static_cast<std::size_t>(c)];

    // The states in parts that fit beside the fixed columns.
    std::vector<std::pair<qsizetype, qsizetype>> parts;
    // State columns are packed greedily beside the fixed columns. The end == c test takes at least
    // one column even when it is too wide, so the loop always advances.
    for (qsizetype c = PlanTable::kStateColumn; c < columns;) {
        double used = fixed;
        qsizetype end = c;
        while (end < columns &&
               (end == c || used + widths[static_cast<std::size_t>(end)] <= pageWidth)) {
            used += widths[static_cast<std::size_t>(end)];
            ++end;
        }
        parts.emplace_back(c, end);
        c = end;
    }
    // With no state columns, one empty part still prints the fixed columns.
    if (parts.empty())
        parts.emplace_back(columns, columns);

    double y = 0;
    auto newPage = [&] {
        pages.pages.emplace_back();
        y = 0;
    };
    auto text = [&](const QString &t, QRectF box, const PrintFont &font) {
        pages.pages.back().texts.push_back({t, box, font, PrintAlign::Left});
    };
    newPage();
    text(title, QRectF(0, 0, pageWidth, lineHeight(kTitlePoints)), heading);
    y = lineHeight(kTitlePoints) + kGap / 2;
    double nameWidth = 0;
    // Header values line up after the widest bold name.
    for (const auto &[name, value] : header)
        nameWidth = std::max(nameWidth, width(name, bold));
    for (const auto &[name, value] : header) {
        text(name, QRectF(0, y, nameWidth, line), bold);
        text(value, QRectF(nameWidth + kGap, y, pageWidth - nameWidth - kGap, line), body);
        y += line;
    }
    y += kGap;

    for (const auto &[from, to] : parts) {
        std::vector<qsizetype> shown;
        for (qsizetype c = 0; c < std::min<qsizetype>(columns, PlanTable::kStateColumn); ++c)
            shown.push_back(c);
        for (qsizetype c = from; c < to; ++c)
            shown.push_back(c);
        double tableWidth = 0;
        for (const qsizetype c : shown)
            tableWidth += widths[static_cast<std::size_t>(c)];
        auto headerRow = [&] {
            double x = 0;
            for (const qsizetype c : shown) {
                const double w = widths[static_cast<std::size_t>(c)];
                text(table.headers.at(c), QRectF(x + kPad, y, w - 2 * kPad, line + kPad), bold);
                x += w;
            }
            y += line + kPad;
            pages.pages.back().rules.push_back({QLineF(0, y, tableWidth, y)});
        };
        // If the header row and one single-line row would not fit above the footer, the table
        // starts on a new page.
        if (y > 0 && y + 2 * (line + kPad) > pageHeight - footer)
            newPage();
        headerRow();
        for (std::size_t r = 0; r < table.cells.size(); ++r) {
            // most starts at 1, so an empty row still gets one line.
            qsizetype most = 1;
            for (const qsizetype c : shown)
                most = std::max(most, cellLines(table, r, c).size());
            const double height = static_cast<double>(most) * line + kPad;
            // A row that would cross into the footer moves to a new page, and the header row is
            // repeated there.
            if (y + height > pageHeight - footer) {
                newPage();
                headerRow();
            }
            double x = 0;
            for (const qsizetype c : shown) {
                const double w = widths[static_cast<std::size_t>(c)];
                const QRectF cell(x, y, w, height);
                if (c >= PlanTable::kStateColumn) {
                    const Verdict v =
                        table.verdicts[r][static_cast<std::size_t>(c - PlanTable::kStateColumn)];
                    // Only Safe, Risky and Breaks verdicts get a band fill.
                    if (verdictBand(v) != Band::Unknown)
                        pages.pages.back().fills.push_back({cell, verdictBand(v)});
                }
                // A cell's lines are joined into one text box, padded only left and right.
                text(cellLines(table, r, c).join(QLatin1Char('\n')),
                     cell.adjusted(kPad, 0, -kPad, 0), c == 2 ? note : body);
                x += w;
            }
            y += height;
            pages.pages.back().rules.push_back({QLineF(0, y, tableWidth, y)});
        }
        y += kGap;
    }

    // Page numbers are added after layout, since the count is known only at the end. A single page
    // gets none.
    if (pages.pages.size() > 1) {
        const int count = static_cast<int>(pages.pages.size());
        for (int i = 0; i < count; ++i)
            pages.pages[static_cast<std::size_t>(i)].texts.push_back(
                {QStringLiteral("Page %1 of %2").arg(i + 1).arg(count),
                 QRectF(0, pageHeight - line, pageWidth, line), body, PrintAlign::Right});
    }
    return pages;
}

} // namespace analysis
