// The printed analysis laid out in pages: title, header, table, totals, order list, chart.
#include "analysispage.h"

#include <algorithm>

namespace analysis {

namespace {

constexpr double kTitlePoints = 14;
constexpr double kHeadingPoints = 11;
constexpr double kBodyPoints = 9;
constexpr double kTablePoints = kSmallestPrintPoints;
constexpr double kOrderPoints = kSmallestPrintPoints; // a line per string: as the table
constexpr double kFooterPoints = kSmallestPrintPoints;
constexpr double kPad = 3;                // either side of a cell's text
constexpr double kGap = 8;                // between the parts of the page
constexpr double kChartLeast = 150;       // the lowest chart worth drawing
constexpr double kChartAspect = 0.6;      // height to width, below the table
constexpr double kChartPageAspect = 0.75; // on a page of its own
constexpr double kChartBesideLeast = 300; // the narrowest chart beside the order list
// A status with its warnings and advice breaks between its words rather than
// widening the table beyond this (about 20 characters of the table's type).
constexpr double kStatusMost = 90;

double lineHeight(double points)
{
    return points * 1.35;
}

double rowHeight(double points)
{
    return points * 1.6;
}

const QString kWide = QStringLiteral("    "); // between the figures of the totals line

// The lines of \a text no wider than \a width: broken where \a separator
// stands, a piece too wide broken between its words, and a word too wide
// between its characters.
QStringList wrap(const QString &text, double width, const PrintFont &font,
                 const PrintTextWidth &measure, const QString &separator = kWide)
{
    // A width worked out as a column's less its padding may come out a hair
    // under the text it was measured from: a millionth of a point is spared.
    width += 1e-6;
    if (measure(text, font) <= width)
        return {text};
    QStringList lines;
    QString line;
    for (const QString &piece : text.split(separator, Qt::SkipEmptyParts)) {
        const QString tried = line.isEmpty() ? piece : line + separator + piece;
        if (measure(tried, font) <= width) {
            line = tried;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line.clear();
        if (measure(piece, font) <= width) {
            line = piece;
        } else if (separator != QStringLiteral(" ")) {
            const QStringList inner = wrap(piece, width, font, measure, QStringLiteral(" "));
            lines << inner.mid(0, inner.size() - 1);
            line = inner.last();
        } else {
            QString word = piece;
            while (word.size() > 1 && measure(word, font) > width) {
                qsizetype n = 1;
                while (n < word.size() && measure(word.left(n + 1), font) <= width)
                    ++n;
                lines << word.left(n);
                word = word.mid(n);
            }
            line = word;
        }
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

// The pages as they fill, top to bottom.
class Flow
{
public:
    Flow(QSizeF size, bool landscape)
        : m_bottom(size.height() - lineHeight(kFooterPoints) - kPad), m_width(size.width())
    {
        m_out.size = size;
        m_out.landscape = landscape;
        newPage();
    }

    double y = 0;

    double width() const { return m_width; }
    double bottom() const { return m_bottom; }
    double room() const { return m_bottom - y; }
    int pageIndex() const { return static_cast<int>(m_out.pages.size()) - 1; }
    PrintPage &page() { return m_out.pages.back(); }
    void newPage()
    {
        m_out.pages.emplace_back();
        y = 0;
    }
    /// A new page unless \a height fits below.
    void keep(double height)
    {
        if (height > room() && y > 0)
            newPage();
    }
    void text(const QString &text, const QRectF &box, const PrintFont &font,
              PrintAlign align = PrintAlign::Left)
    {
        if (!text.isEmpty())
            page().texts.push_back({text, box, font, align});
    }
    void rule(double x1, double x2) { page().rules.push_back({QLineF(x1, y, x2, y)}); }
    /// Lines of one font, each the whole width, left aligned.
    void lines(const QStringList &lines, const PrintFont &font)
    {
        for (const QString &line : lines) {
            keep(lineHeight(font.points));
            text(line, QRectF(0, y, m_width, lineHeight(font.points)), font);
            y += lineHeight(font.points);
        }
    }

    PrintPages finish()
    {
        const auto count = m_out.pages.size();
        if (count > 1) {
            const PrintFont font{kFooterPoints, false, false};
            const double h = lineHeight(kFooterPoints);
            for (std::size_t i = 0; i < count; ++i)
                m_out.pages[i].texts.push_back(
                    {QStringLiteral("Page %1 of %2").arg(i + 1).arg(count),
                     QRectF(0, m_out.size.height() - h, m_width, h), font, PrintAlign::Right});
        }
        return std::move(m_out);
    }

private:
    PrintPages m_out;
    double m_bottom;
    double m_width;
};

struct GridColumn
{
    double width = 0;
    PrintAlign align = PrintAlign::Left;
    QStringList head; ///< the caption's lines
};

struct GridRow
{
    QStringList cells;
    bool bold = false;
    bool ruleAbove = false;
    Band band = Band::Unknown;
};

struct Grid
{
    std::vector<GridColumn> columns;
    double points = kTablePoints;
    int noteColumn = -1; ///< drawn in the note face
    int bandColumn = -1; ///< filled in its row's band colour
    int wrapColumn = -1; ///< its cells broken between their words to fit
    std::vector<GridRow> rows;

    double width() const
    {
        double w = 0;
        for (const GridColumn &c : columns)
            w += c.width;
        return w;
    }
    double headHeight() const
    {
        qsizetype lines = 1;
        for (const GridColumn &c : columns)
            lines = std::max(lines, c.head.size());
        return static_cast<double>(lines) * lineHeight(points) + 2 * kPad;
    }
};

// The width of a column holding \a cells under \a caption: its widest cell,
// or the widest word of its caption, which is broken between its words.
double columnWidth(const QString &caption, const std::vector<QString> &cells, const PrintFont &font,
                   const PrintTextWidth &measure)
{
    PrintFont head = font;
    head.bold = true;
    head.note = false;
    double w = 0;
    for (const QString &word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        w = std::max(w, measure(word, head));
    for (const QString &cell : cells)
        w = std::max(w, measure(cell, font));
    return w + 2 * kPad;
}

void captionLines(Grid &grid, const QStringList &captions, const PrintTextWidth &measure)
{
    const PrintFont head{grid.points, true, false};
    for (std::size_t k = 0; k < grid.columns.size(); ++k)
        grid.columns[k].head =
            wrap(captions.at(static_cast<qsizetype>(k)), grid.columns[k].width - 2 * kPad, head,
                 measure, QStringLiteral(" "));
}

// The grid with its left edge at \a left, its header row again on every new page.
void placeGrid(Flow &flow, const Grid &grid, const PrintTextWidth &measure, double left = 0)
{
    const double width = grid.width();
    const double headHeight = grid.headHeight();
    const double rowH = rowHeight(grid.points);
    const double lineH = lineHeight(grid.points);
    const PrintFont headFont{grid.points, true, false};
    auto head = [&] {
        flow.rule(left, left + width);
        double x = left;
        for (const GridColumn &c : grid.columns) {
            double y = flow.y + kPad;
            for (const QString &line : c.head) {
                flow.text(line, QRectF(x + kPad, y, c.width - 2 * kPad, lineH), headFont, c.align);
                y += lineH;
            }
            x += c.width;
        }
        flow.y += headHeight;
        flow.rule(left, left + width);
    };
    // A row as high as its most broken cell.
    const auto cellLines = [&](const GridRow &row, std::size_t k) {
        const QString text = row.cells.value(static_cast<int>(k));
        if (static_cast<int>(k) != grid.wrapColumn)
            return QStringList{text};
        return wrap(text, grid.columns[k].width - 2 * kPad, {grid.points, row.bold, false}, measure,
                    QStringLiteral(" "));
    };
    flow.keep(headHeight + rowH);
    head();
    for (const GridRow &row : grid.rows) {
        qsizetype lines = 1;
        if (grid.wrapColumn >= 0 && grid.wrapColumn < static_cast<int>(grid.columns.size()))
            lines = cellLines(row, static_cast<std::size_t>(grid.wrapColumn)).size();
        const double height = rowH + static_cast<double>(lines - 1) * lineH;
        if (height > flow.room()) {
            flow.rule(left, left + width);
            flow.newPage();
            head();
        }
        if (row.ruleAbove)
            flow.rule(left, left + width);
        double x = left;
        for (std::size_t k = 0; k < grid.columns.size(); ++k) {
            const GridColumn &c = grid.columns[k];
            const int column = static_cast<int>(k);
            if (column == grid.bandColumn && row.band != Band::Unknown)
                flow.page().fills.push_back({QRectF(x, flow.y, c.width, height), row.band});
            const PrintFont font{grid.points, row.bold, column == grid.noteColumn};
            flow.text(cellLines(row, k).join(QLatin1Char('\n')),
                      QRectF(x + kPad, flow.y, c.width - 2 * kPad, height), font, c.align);
            x += c.width;
        }
        flow.y += height;
    }
    flow.rule(left, left + width);
}

// The analysis table in parts of columns, each part no wider than \a width
// where its columns allow: all in one part when they fit, else each part
// the course, the string and the note, then as many more as fit.
std::vector<std::vector<int>> columnParts(const Table &table, const std::vector<double> &widths,
                                          double width)
{
    const int count = static_cast<int>(table.headers.size());
    std::vector<int> all(static_cast<std::size_t>(count));
    for (int c = 0; c < count; ++c)
        all[static_cast<std::size_t>(c)] = c;
    double total = 0;
    for (double w : widths)
        total += w;
    if (total <= width)
        return {all};
    std::vector<int> keys;
    for (int c : {0, 1, table.noteColumn}) {
        if (c >= 0 && c < count && std::find(keys.begin(), keys.end(), c) == keys.end())
            keys.push_back(c);
    }
    double keysWidth = 0;
    for (int c : keys)
        keysWidth += widths[static_cast<std::size_t>(c)];
    std::vector<std::vector<int>> parts;
    std::vector<int> part = keys;
    double used = keysWidth;
    for (int c : all) {
        if (std::find(keys.begin(), keys.end(), c) != keys.end())
            continue;
        const double w = widths[static_cast<std::size_t>(c)];
        if (used + w > width && part.size() > keys.size()) {
            parts.push_back(part);
            part = keys;
            used = keysWidth;
        }
        part.push_back(c);
        used += w;
    }
    parts.push_back(part);
    // Each part's columns in the table's order.
    for (std::vector<int> &p : parts)
        std::sort(p.begin(), p.end());
    return parts;
}

Grid tableGrid(const Table &table, const std::vector<int> &part, const std::vector<double> &widths,
               const PrintTextWidth &measure)
{
    Grid grid;
    grid.points = kTablePoints;
    QStringList captions;
    for (std::size_t k = 0; k < part.size(); ++k) {
        const int c = part[k];
        // Numbers line up on the right, as in the window.
        grid.columns.push_back({widths[static_cast<std::size_t>(c)],
                                c > table.noteColumn ? PrintAlign::Right : PrintAlign::Left,
                                {}});
        captions << table.headers.at(c);
        if (c == table.noteColumn)
            grid.noteColumn = static_cast<int>(k);
        if (c == table.statusColumn) {
            grid.bandColumn = static_cast<int>(k);
            grid.wrapColumn = static_cast<int>(k);
        }
    }
    captionLines(grid, captions, measure);
    for (std::size_t r = 0; r < table.cells.size(); ++r) {
        GridRow row;
        for (int c : part)
            row.cells << table.cells[r].value(c);
        row.band = r < table.bands.size() ? table.bands[r] : Band::Unknown;
        grid.rows.push_back(row);
    }
    return grid;
}

Grid orderGrid(const PrintInput &input, const PrintTextWidth &measure)
{
    Grid grid;
    grid.points = kOrderPoints;
    const PrintFont cell{kOrderPoints, false, false};
    const PrintFont bold{kOrderPoints, true, false};
    const std::size_t lines = input.orderRows.size() -
                              std::min(input.orderRows.size(),
                                       static_cast<std::size_t>(std::max(0, input.orderTotalRows)));
    const auto columns = static_cast<int>(input.orderHeaders.size());
    for (int c = 0; c < columns; ++c) {
        std::vector<QString> cells;
        double boldWidth = 0;
        for (std::size_t r = 0; r < input.orderRows.size(); ++r) {
            const QString text = input.orderRows[r].value(c);
            if (r >= lines)
                boldWidth = std::max(boldWidth, measure(text, bold) + 2 * kPad);
            else
                cells.push_back(text);
        }
        // Captions on one line: the list is narrow anyway.
        const QString caption = input.orderHeaders.value(c);
        const double captionWidth = measure(caption, bold) + 2 * kPad;
        // Figures line up on the right; the course, the string, the note and
        // what to buy read from the left.
        const bool figure =
            c == OrderLength || c == OrderGauge || c == OrderTension || c == OrderCount;
        grid.columns.push_back(
            {std::max({columnWidth(caption, cells, cell, measure), boldWidth, captionWidth}),
             figure ? PrintAlign::Right : PrintAlign::Left,
             {}});
    }
    captionLines(grid, input.orderHeaders, measure);
    for (std::size_t r = 0; r < input.orderRows.size(); ++r) {
        const bool total = r >= lines;
        grid.rows.push_back({input.orderRows[r], total, r == lines, Band::Unknown});
    }
    return grid;
}

void placeHeader(Flow &flow, const std::vector<std::pair<QString, QString>> &header,
                 const PrintTextWidth &measure)
{
    const PrintFont nameFont{kBodyPoints, true, false};
    const PrintFont valueFont{kBodyPoints, false, false};
    double names = 0;
    for (const auto &pair : header)
        names = std::max(names, measure(pair.first + QLatin1Char(':'), nameFont));
    names = std::min(names + kGap, flow.width() / 3);
    const double lineH = lineHeight(kBodyPoints);
    for (const auto &[name, value] : header) {
        const QStringList nameLines =
            wrap(name + QLatin1Char(':'), names - kGap, nameFont, measure, QStringLiteral(" "));
        const QStringList valueLines = wrap(value, flow.width() - names, valueFont, measure);
        const auto lines = std::max(nameLines.size(), valueLines.size());
        flow.keep(static_cast<double>(lines) * lineH);
        for (qsizetype i = 0; i < lines; ++i) {
            const double y = flow.y + static_cast<double>(i) * lineH;
            flow.text(nameLines.value(i), QRectF(0, y, names - kGap, lineH), nameFont);
            flow.text(valueLines.value(i), QRectF(names, y, flow.width() - names, lineH),
                      valueFont);
        }
        flow.y += static_cast<double>(lines) * lineH;
    }
}

} // namespace

PrintPages layoutPrintPages(const PrintInput &input, QSizeF upright, const PrintTextWidth &measure)
{
    const Table &table = input.table;
    std::vector<double> widths;
    for (int c = 0; c < static_cast<int>(table.headers.size()); ++c) {
        std::vector<QString> cells;
        for (const QStringList &row : table.cells)
            cells.push_back(row.value(c));
        const PrintFont font{kTablePoints, false, c == table.noteColumn};
        double width = columnWidth(table.headers.at(c), cells, font, measure);
        if (c == table.statusColumn) {
            std::vector<QString> words;
            for (const QString &cell : cells) {
                const QStringList split = cell.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                words.insert(words.end(), split.begin(), split.end());
            }
            width = std::min(width, std::max(columnWidth(table.headers.at(c), words, font, measure),
                                             kStatusMost + 2 * kPad));
        }
        widths.push_back(width);
    }
    double tableWidth = 0;
    for (double w : widths)
        tableWidth += w;
    const QSizeF portrait(std::min(upright.width(), upright.height()),
                          std::max(upright.width(), upright.height()));
    const bool landscape = tableWidth > portrait.width();
    Flow flow(landscape ? portrait.transposed() : portrait, landscape);

    flow.lines(wrap(input.title, flow.width(), {kTitlePoints, true, false}, measure),
               {kTitlePoints, true, false});
    flow.y += kGap / 2;
    placeHeader(flow, input.header, measure);
    for (const std::vector<int> &part : columnParts(table, widths, flow.width())) {
        flow.y += kGap;
        placeGrid(flow, tableGrid(table, part, widths, measure), measure);
    }
    flow.y += kGap / 2;
    const PrintFont body{kBodyPoints, false, false};
    flow.lines(wrap(input.totals, flow.width(), body, measure), body);

    // The order list whole on one page where a page holds it.
    const Grid order = orderGrid(input, measure);
    const PrintFont headingFont{kHeadingPoints, true, false};
    const QString heading = QStringLiteral("Order list");
    const double headingWidth = std::max(order.width(), measure(heading, headingFont));
    const double headingHeight = lineHeight(kHeadingPoints) + kGap / 2;
    const double orderHeight = kGap + headingHeight + order.headHeight() +
                               static_cast<double>(order.rows.size()) * rowHeight(kOrderPoints);
    auto placeOrder = [&] {
        if (orderHeight > flow.room() && orderHeight <= flow.bottom())
            flow.newPage();
        else
            flow.keep(kGap + headingHeight + order.headHeight() + rowHeight(kOrderPoints));
        if (flow.y > 0)
            flow.y += kGap;
        flow.text(heading, QRectF(0, flow.y, headingWidth, lineHeight(kHeadingPoints)),
                  headingFont);
        flow.y += headingHeight;
        placeGrid(flow, order, measure);
    };
    auto placeChart = [&](double most) {
        flow.y += kGap;
        const double h = std::min(flow.room(), most);
        flow.page().chart = QRectF(0, flow.y, flow.width(), h);
        flow.y += h;
    };

    // On the first page the chart goes beside the order list where the page
    // is wide enough (a turned page), else below it, else above it; failing
    // all, on a page of its own.
    const double chartHeight = flow.width() * kChartAspect;
    const double besideLeft = headingWidth + 2 * kGap;
    const double besideWidth = flow.width() - besideLeft;
    const bool first = flow.pageIndex() == 0;
    if (first && besideWidth >= kChartBesideLeast && flow.room() >= orderHeight &&
        flow.room() >= kGap + kChartLeast) {
        const double top = flow.y + kGap;
        placeOrder();
        const double h =
            std::min(flow.bottom() - top, std::max(flow.y - top, besideWidth * kChartAspect));
        flow.page().chart = QRectF(besideLeft, top, besideWidth, h);
        flow.y = std::max(flow.y, top + h);
    } else if (first && flow.room() >= orderHeight + kGap + kChartLeast) {
        placeOrder();
        placeChart(chartHeight);
    } else if (first && flow.room() >= kGap + kChartLeast) {
        placeChart(chartHeight);
        placeOrder();
    } else {
        placeOrder();
        flow.newPage();
        flow.page().chart =
            QRectF(0, 0, flow.width(), std::min(flow.bottom(), flow.width() * kChartPageAspect));
    }
    return flow.finish();
}

} // namespace analysis
