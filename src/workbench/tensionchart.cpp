// The analysis window's chart: a measure per course as bars with its jumps
// bracketed, the % of breaking on a second axis.
#include "tensionchart.h"

#include "bandcolours.h"

#include "analysis/study.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsPathItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <map>

using namespace analysis;

namespace {

// Each series in a colour of its own, so that every legend entry names one.
const QColor kFundamentalColour(70, 110, 170);
const QColor kOctaveColour(140, 190, 110);
const QColor kBreakingColour(120, 60, 150);
const QColor kWarningColour(120, 120, 120);
const QColor kRiskyColour(230, 140, 0);
const QColor kBreaksColour(200, 0, 0);
const QColor kBreakingIndexColour(170, 90, 40);
const QColor kAcousticColour(40, 150, 150);

// The step of 1, 2 or 5 times a power of ten that covers 0 to \a top (above
// 0) in at most six steps, the smallest such.
double roundStep(double top)
{
    constexpr int kMaxSteps = 6;
    const double power = std::pow(10.0, std::floor(std::log10(top / kMaxSteps)));
    for (const double multiple : {1.0, 2.0, 5.0}) {
        if (std::ceil(top / (multiple * power) - 1e-9) <= kMaxSteps)
            return multiple * power;
    }
    return 10.0 * power; // power <= top / 6 < 10 * power: six steps or fewer
}

// Sets \a axis from \a low (0 or below) to \a high (above 0) or a little
// further, a tick at each round step, labelled with as many decimals as the
// step needs.
void setRoundRange(QValueAxis *axis, double low, double high)
{
    const double step = roundStep(high - low);
    const double bottom = low < 0.0 ? std::floor(low / step + 1e-9) * step : 0.0;
    const int steps = static_cast<int>(std::ceil((high - bottom) / step - 1e-9));
    const double top = bottom + steps * step;
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    const QString format = QStringLiteral("%.%1f").arg(decimals);
    if (axis->tickType() == QValueAxis::TicksFixed && axis->min() == bottom && axis->max() == top &&
        axis->tickCount() == steps + 1 && axis->labelFormat() == format)
        return;
    axis->setTickType(QValueAxis::TicksFixed);
    axis->setRange(bottom, top);
    axis->setTickCount(steps + 1);
    axis->setLabelFormat(format);
}

void setRoundRange(QValueAxis *axis, double top)
{
    setRoundRange(axis, 0.0, top);
}

// \a set shows \a values: changed ones replaced, the count adjusted at the end.
void showValues(QBarSet *set, const QList<double> &values)
{
    const qsizetype kept = std::min<qsizetype>(set->count(), values.size());
    for (qsizetype i = 0; i < kept; ++i) {
        if (set->at(i) != values[i])
            set->replace(i, values[i]);
    }
    if (set->count() > values.size())
        set->remove(values.size(), set->count() - values.size());
    for (qsizetype i = kept; i < values.size(); ++i)
        set->append(values[i]);
}

} // namespace

// The view is made with its chart: a chart set afterwards would leave the
// view's own first chart to nobody.
TensionChart::TensionChart(QWidget *parent) : QChartView(new QChart, parent)
{
    setObjectName(QStringLiteral("tensionChart"));
    setRenderHint(QPainter::Antialiasing);
    QChart *c = chart();
    c->legend()->setAlignment(Qt::AlignBottom);
    c->setMargins(QMargins(4, 4, 4, 4));

    m_fundamentals = new QBarSet(QStringLiteral("Fundamental"));
    m_octaves = new QBarSet(QStringLiteral("Octave string"));
    m_bars = new QBarSeries;
    m_bars->append(m_fundamentals);
    m_bars->append(m_octaves);
    // Outlines: the reference's fundamental beside each course's bars.
    m_references = new QBarSet(QStringLiteral("Reference"), this);
    m_references->setColor(Qt::transparent);
    m_references->setBorderColor(kFundamentalColour.darker(160));
    m_references->setPen(QPen(kFundamentalColour.darker(160), 1.5, Qt::DashLine));
    m_breaking = new QLineSeries;
    m_breaking->setName(QStringLiteral("% of breaking"));
    m_warning = new QLineSeries;
    m_warning->setName(QStringLiteral("warning"));
    m_risky = new QScatterSeries;
    m_risky->setName(QStringLiteral("risky"));
    m_risky->setMarkerSize(9);
    m_breaks = new QScatterSeries;
    m_breaks->setName(QStringLiteral("breaks"));
    m_breaks->setMarkerSize(11);
    // No points: its entry in the legend says what the darker bars and the
    // courses marked "w" and "l" are, while there are any.
    m_constructed = new QScatterSeries;
    m_constructed->setName(QStringLiteral("w wound, l loaded (darker)"));
    m_constructed->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    m_constructed->setMarkerSize(9);
    // In the chart with the working index only.
    m_breakingIndex = new QLineSeries(this);
    m_breakingIndex->setName(QStringLiteral("breaking index"));
    m_acousticLimit = new QLineSeries(this);
    m_acousticLimit->setName(QStringLiteral("100 Hz·m"));
    m_lowestAcousticLimit = new QLineSeries(this);
    m_lowestAcousticLimit->setName(QStringLiteral("80 Hz·m"));
    for (QAbstractSeries *s : std::initializer_list<QAbstractSeries *>{
             m_bars, m_breaking, m_warning, m_risky, m_breaks, m_constructed})
        c->addSeries(s);
    // Coloured once added: adding a series gives it the theme's next colour.
    m_fundamentals->setColor(kFundamentalColour);
    m_fundamentals->setBorderColor(kFundamentalColour.darker(130));
    m_octaves->setColor(kOctaveColour);
    m_octaves->setBorderColor(kOctaveColour.darker(130));
    // Wound and loaded strings darker, their courses marked "w" and "l".
    m_fundamentals->setSelectedColor(kFundamentalColour.darker(170));
    m_octaves->setSelectedColor(kOctaveColour.darker(170));
    m_breaking->setPen(QPen(kBreakingColour, 2));
    m_warning->setPen(QPen(kWarningColour, 1, Qt::DashLine));
    m_risky->setColor(kRiskyColour);
    m_risky->setBorderColor(kRiskyColour);
    m_breaks->setColor(kBreaksColour);
    m_breaks->setBorderColor(kBreaksColour);
    m_constructed->setColor(kFundamentalColour.darker(170));
    m_constructed->setBorderColor(kFundamentalColour.darker(170));
    constructedMarker()->setVisible(false);

    m_courseAxis = new QBarCategoryAxis;
    m_courseAxis->setTitleText(QStringLiteral("Course"));
    m_positionAxis = new QValueAxis; // the line series' x, one unit a course
    m_positionAxis->setVisible(false);
    m_measureAxis = new QValueAxis;
    m_percentAxis = new QValueAxis;
    m_percentAxis->setTitleText(QStringLiteral("% of breaking"));
    m_percentAxis->setGridLineVisible(false); // its ticks need not meet the tension grid
    c->addAxis(m_courseAxis, Qt::AlignBottom);
    c->addAxis(m_positionAxis, Qt::AlignBottom);
    c->addAxis(m_measureAxis, Qt::AlignLeft);
    c->addAxis(m_percentAxis, Qt::AlignRight);
    m_bars->attachAxis(m_courseAxis);
    m_bars->attachAxis(m_measureAxis);
    for (QXYSeries *s : std::initializer_list<QXYSeries *>{m_breaking, m_warning, m_risky, m_breaks,
                                                           m_constructed}) {
        s->attachAxis(m_positionAxis);
        s->attachAxis(m_percentAxis);
    }
    // The brackets follow the bars as the chart is laid out anew.
    connect(c, &QChart::plotAreaChanged, this, &TensionChart::placeJumpMarks);
}

QStringList TensionChart::courses() const
{
    return m_courseAxis->categories();
}

QLegendMarker *TensionChart::constructedMarker() const
{
    const QList<QLegendMarker *> markers = chart()->legend()->markers(m_constructed);
    return markers.isEmpty() ? nullptr : markers.first();
}

void TensionChart::showStudy(const analysis::Study &study)
{
    setData(study.rows(), measureChart(study), study.preferences().warningRatio);
}

void TensionChart::showLine(QLineSeries *series, bool shown)
{
    if (shown == chart()->series().contains(series))
        return;
    if (shown) {
        chart()->addSeries(series);
        series->attachAxis(m_positionAxis);
        series->attachAxis(m_measureAxis);
    } else {
        chart()->removeSeries(series);
        series->setParent(this); // kept for the next time
    }
}

void TensionChart::setData(std::span<const StringFigures> rows, const MeasureChart &measure,
                           long double warningRatio)
{
    auto valueOf = [](const std::vector<std::optional<long double>> &values, std::size_t i) {
        return i < values.size() && values[i] ? static_cast<double>(*values[i]) : 0.0;
    };
    std::map<int, double> referenceOf; // course: the reference's fundamental
    for (std::size_t i = 0; i < rows.size() && i < measure.references.size(); ++i) {
        if (!rows[i].octave && measure.references[i])
            referenceOf[rows[i].course] = valueOf(measure.references, i);
    }
    // One category per course that has a string, in course order.
    std::map<int, std::pair<double, double>> values; // course: fundamental, octave
    std::map<int, double> highest;                   // course: highest % of breaking
    std::map<int, QString> kinds;                    // course: "w" wound, "l" loaded
    std::map<int, double> breakingIndexOf;           // course: the lowest f·L that breaks
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const StringFigures &r = rows[i];
        auto &v = values[r.course];
        if (!r.computed)
            continue;
        if (r.kind == StringKind::Wound)
            kinds[r.course] = QStringLiteral("w");
        else if (r.kind != StringKind::Plain && !kinds.contains(r.course))
            kinds[r.course] = QStringLiteral("l");
        (r.octave ? v.second : v.first) = valueOf(measure.values, i);
        if (i < measure.breakingIndexes.size() && measure.breakingIndexes[i]) {
            const double bi = static_cast<double>(*measure.breakingIndexes[i]);
            auto [it, inserted] = breakingIndexOf.emplace(r.course, bi);
            if (!inserted)
                it->second = std::min(it->second, bi);
        }
        if (r.ratio) {
            const double percent = static_cast<double>(*r.ratio * 100.0L);
            auto [it, inserted] = highest.emplace(r.course, percent);
            if (!inserted)
                it->second = std::max(it->second, percent);
        }
    }
    const bool constructed = !kinds.empty();
    const bool workingIndex = measure.measure == Measure::WorkingIndex;
    QStringList categories;
    QList<double> fundamentals;
    QList<double> octaves;
    QList<QPointF> breaking;
    QList<QPointF> risky;
    QList<QPointF> breaks;
    QList<QPointF> warning;
    QList<QPointF> breakingIndexes;
    double highValue = 0.0;
    double lowValue = 0.0;
    double maxPercent = 100.0;
    int position = 0;
    std::map<int, int> positionOf;
    QList<int> builtFundamentals;
    QList<int> builtOctaves;
    for (const StringFigures &r : rows) {
        if (r.computed && r.kind != StringKind::Plain)
            (r.octave ? builtOctaves : builtFundamentals) << r.course;
    }
    QList<int> markedFundamentals;
    QList<int> markedOctaves;
    QList<double> references;
    m_barValues.clear();
    for (const auto &[course, v] : values) {
        references << referenceOf[course];
        highValue = std::max(highValue, referenceOf[course]);
        lowValue = std::min(lowValue, referenceOf[course]);
        // A string that is not plain: its course marked, its bar darker.
        categories << QString::number(course) + kinds[course];
        if (builtFundamentals.contains(course))
            markedFundamentals << position;
        if (builtOctaves.contains(course))
            markedOctaves << position;
        fundamentals << v.first;
        octaves << v.second;
        m_barValues << v;
        highValue = std::max({highValue, v.first, v.second});
        lowValue = std::min({lowValue, v.first, v.second});
        positionOf[course] = position;
        if (auto it = highest.find(course); it != highest.end()) {
            breaking << QPointF(position, it->second);
            maxPercent = std::max(maxPercent, it->second);
        }
        if (auto it = breakingIndexOf.find(course); workingIndex && it != breakingIndexOf.end()) {
            breakingIndexes << QPointF(position, it->second);
            highValue = std::max(highValue, it->second);
        }
        ++position;
    }
    for (const StringFigures &r : rows) {
        if (!r.computed || !r.ratio)
            continue;
        const QPointF point(positionOf[r.course], static_cast<double>(*r.ratio * 100.0L));
        switch (bandOf(r.ratio, warningRatio)) {
        case Band::Risky:
            risky << point;
            break;
        case Band::Breaks:
            breaks << point;
            break;
        default:
            break;
        }
    }
    const double warningPercent = static_cast<double>(warningRatio * 100.0L);
    if (position > 0)
        warning << QPointF(-0.5, warningPercent) << QPointF(position - 0.5, warningPercent);
    // The f·L below which a plain string loses its sound, across the courses.
    QList<QPointF> acoustic;
    QList<QPointF> lowestAcoustic;
    if (workingIndex && position > 0) {
        const auto limit = static_cast<double>(kAcousticLimit);
        const auto lowest = static_cast<double>(kLowestAcousticLimit);
        acoustic << QPointF(-0.5, limit) << QPointF(position - 0.5, limit);
        lowestAcoustic << QPointF(-0.5, lowest) << QPointF(position - 0.5, lowest);
        highValue = std::max(highValue, limit);
    }
    if (highValue <= 0.0)
        highValue = 1.0;

    // Only what changed is handed to the chart: each change lays it out anew.
    showValues(m_fundamentals, fundamentals);
    showValues(m_octaves, octaves);
    // The reference's outlines only while there is one.
    const bool referenced = !measure.references.empty();
    if (referenced != m_bars->barSets().contains(m_references)) {
        if (referenced)
            m_bars->append(m_references);
        else if (m_bars->take(m_references))
            m_references->setParent(this); // kept for the next reference
    }
    if (referenced)
        showValues(m_references, references);
    for (const auto &[set, marked] :
         {std::pair{m_fundamentals, &markedFundamentals}, std::pair{m_octaves, &markedOctaves}}) {
        QList<int> selected = set->selectedBars();
        std::sort(selected.begin(), selected.end());
        if (selected != *marked) {
            set->deselectAllBars();
            set->selectBars(*marked);
        }
    }
    for (QLineSeries *line : {m_breakingIndex, m_acousticLimit, m_lowestAcousticLimit})
        showLine(line, workingIndex);
    if (workingIndex) {
        m_breakingIndex->setPen(QPen(kBreakingIndexColour, 2));
        m_acousticLimit->setPen(QPen(kAcousticColour, 1.5, Qt::DashLine));
        m_lowestAcousticLimit->setPen(QPen(kAcousticColour, 1.5, Qt::DotLine));
    }
    const std::pair<QXYSeries *, const QList<QPointF> *> lines[] = {
        {m_breaking, &breaking},
        {m_warning, &warning},
        {m_risky, &risky},
        {m_breaks, &breaks},
        {m_breakingIndex, &breakingIndexes},
        {m_acousticLimit, &acoustic},
        {m_lowestAcousticLimit, &lowestAcoustic}};
    for (const auto &[series, points] : lines) {
        if (series->points() != *points)
            series->replace(*points);
    }
    if (m_courseAxis->categories() != categories) {
        m_courseAxis->clear();
        m_courseAxis->append(categories);
    }
    const double positions = std::max(position, 1) - 0.5;
    if (m_positionAxis->min() != -0.5 || m_positionAxis->max() != positions)
        m_positionAxis->setRange(-0.5, positions);
    // Room above the highest bar for a bracket.
    setRoundRange(m_measureAxis, lowValue * 1.05,
                  highValue * (measure.jumps.empty() ? 1.05 : 1.12));
    if (m_measureAxis->titleText() != measure.axisTitle)
        m_measureAxis->setTitleText(measure.axisTitle);
    // The tension's chart is as it always was: its axis says it whole.
    const QString caption =
        m_captioned && measure.measure != Measure::Tension ? measure.title : QString();
    if (chart()->title() != caption)
        chart()->setTitle(caption);
    setRoundRange(m_percentAxis, maxPercent * 1.05);
    if (QLegendMarker *marker = constructedMarker(); marker && marker->isVisible() != constructed)
        marker->setVisible(constructed);

    // A bracket over each pair of neighbours between which the measure jumps.
    QList<std::tuple<int, int, bool>> jumps;
    for (const Jump &j : measure.jumps) {
        const auto from = static_cast<std::size_t>(j.from);
        const auto to = static_cast<std::size_t>(j.to);
        if (to < rows.size())
            jumps << std::tuple{rows[from].course, rows[to].course, rows[from].octave};
    }
    while (m_jumpMarks.size() > jumps.size())
        delete m_jumpMarks.takeLast().item;
    while (m_jumpMarks.size() < jumps.size()) {
        auto *item = new QGraphicsPathItem(chart());
        item->setPen(QPen(jumpColour(), 2));
        item->setZValue(10); // above the series
        m_jumpMarks.append({0, 0, false, item});
    }
    for (qsizetype i = 0; i < jumps.size(); ++i) {
        JumpMark &mark = m_jumpMarks[i];
        std::tie(mark.fromCourse, mark.toCourse, mark.octave) = jumps.at(i);
    }
    m_positions = positionOf;
    placeJumpMarks();
}

void TensionChart::placeJumpMarks()
{
    // The bars of a category share half its width, one set beside the other.
    const double width = m_bars->barWidth();
    const auto sets = static_cast<double>(std::max<qsizetype>(m_bars->count(), 1));
    for (const JumpMark &mark : std::as_const(m_jumpMarks)) {
        const auto from = m_positions.find(mark.fromCourse);
        const auto to = m_positions.find(mark.toCourse);
        if (from == m_positions.end() || to == m_positions.end() ||
            from->second >= m_barValues.size() || to->second >= m_barValues.size()) {
            mark.item->setPath({});
            continue;
        }
        const double set = mark.octave ? 1.0 : 0.0;
        const double offset = -width / 2 + (set + 0.5) * width / sets;
        const auto valueAt = [&](int position) {
            const auto &v = m_barValues.at(position);
            return std::max(mark.octave ? v.second : v.first, 0.0);
        };
        const double a = valueAt(from->second);
        const double b = valueAt(to->second);
        const QPointF start = chart()->mapToPosition(QPointF(from->second + offset, a), m_bars);
        const QPointF end = chart()->mapToPosition(QPointF(to->second + offset, b), m_bars);
        const double top =
            chart()->mapToPosition(QPointF(from->second, std::max(a, b)), m_bars).y() - 8.0;
        QPainterPath path(QPointF(start.x(), start.y() - 2.0));
        path.lineTo(start.x(), top);
        path.lineTo(end.x(), top);
        path.lineTo(end.x(), end.y() - 2.0);
        mark.item->setPath(path);
    }
}
