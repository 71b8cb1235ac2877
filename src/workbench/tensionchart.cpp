// The analysis window's chart: the tensions per course as bars, the % of
// breaking on a second axis.
#include "tensionchart.h"

#include "analysis/study.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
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

// Sets \a axis from 0 to \a top or a little more, a tick at each round step,
// labelled with as many decimals as the step needs.
void setRoundRange(QValueAxis *axis, double top)
{
    const double step = roundStep(top);
    const int steps = static_cast<int>(std::ceil(top / step - 1e-9));
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    const QString format = QStringLiteral("%.%1f").arg(decimals);
    if (axis->tickType() == QValueAxis::TicksFixed && axis->min() == 0.0 &&
        axis->max() == steps * step && axis->tickCount() == steps + 1 &&
        axis->labelFormat() == format)
        return;
    axis->setTickType(QValueAxis::TicksFixed);
    axis->setRange(0.0, steps * step);
    axis->setTickCount(steps + 1);
    axis->setLabelFormat(format);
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
    m_tensionAxis = new QValueAxis;
    m_percentAxis = new QValueAxis;
    m_percentAxis->setTitleText(QStringLiteral("% of breaking"));
    m_percentAxis->setGridLineVisible(false); // its ticks need not meet the tension grid
    c->addAxis(m_courseAxis, Qt::AlignBottom);
    c->addAxis(m_positionAxis, Qt::AlignBottom);
    c->addAxis(m_tensionAxis, Qt::AlignLeft);
    c->addAxis(m_percentAxis, Qt::AlignRight);
    m_bars->attachAxis(m_courseAxis);
    m_bars->attachAxis(m_tensionAxis);
    for (QXYSeries *s : std::initializer_list<QXYSeries *>{m_breaking, m_warning, m_risky, m_breaks,
                                                           m_constructed}) {
        s->attachAxis(m_positionAxis);
        s->attachAxis(m_percentAxis);
    }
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
    std::vector<std::optional<long double>> referenceTensions;
    if (study.reference()) {
        for (const analysis::StringComparison &c : study.comparison())
            referenceTensions.push_back(c.referenceTension);
    }
    setData(study.rows(), study.choices().tensionUnit, study.preferences().warningRatio,
            referenceTensions);
}

void TensionChart::setData(std::span<const StringFigures> rows, TensionUnit unit,
                           long double warningRatio,
                           std::span<const std::optional<long double>> referenceTensions)
{
    std::map<int, double> referenceOf; // course: the reference's fundamental
    for (std::size_t i = 0; i < rows.size() && i < referenceTensions.size(); ++i) {
        if (!rows[i].octave && referenceTensions[i])
            referenceOf[rows[i].course] =
                static_cast<double>(tensionIn(*referenceTensions[i], unit));
    }
    // One category per course that has a string, in course order.
    std::map<int, std::pair<double, double>> tensions; // course: fundamental, octave
    std::map<int, double> highest;                     // course: highest % of breaking
    std::map<int, QString> kinds;                      // course: "w" wound, "l" loaded
    for (const StringFigures &r : rows) {
        auto &t = tensions[r.course];
        if (!r.computed)
            continue;
        if (r.kind == StringKind::Wound)
            kinds[r.course] = QStringLiteral("w");
        else if (r.kind != StringKind::Plain && !kinds.contains(r.course))
            kinds[r.course] = QStringLiteral("l");
        const double value = static_cast<double>(tensionIn(r.tension, unit));
        (r.octave ? t.second : t.first) = value;
        if (r.ratio) {
            const double percent = static_cast<double>(*r.ratio * 100.0L);
            auto [it, inserted] = highest.emplace(r.course, percent);
            if (!inserted)
                it->second = std::max(it->second, percent);
        }
    }
    const bool constructed = !kinds.empty();
    QStringList categories;
    QList<double> fundamentals;
    QList<double> octaves;
    QList<QPointF> breaking;
    QList<QPointF> risky;
    QList<QPointF> breaks;
    QList<QPointF> warning;
    double maxTension = 1.0;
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
    for (const auto &[course, t] : tensions) {
        references << referenceOf[course];
        maxTension = std::max(maxTension, referenceOf[course]);
        // A string that is not plain: its course marked, its bar darker.
        categories << QString::number(course) + kinds[course];
        if (builtFundamentals.contains(course))
            markedFundamentals << position;
        if (builtOctaves.contains(course))
            markedOctaves << position;
        fundamentals << t.first;
        octaves << t.second;
        maxTension = std::max({maxTension, t.first, t.second});
        positionOf[course] = position;
        if (auto it = highest.find(course); it != highest.end()) {
            breaking << QPointF(position, it->second);
            maxPercent = std::max(maxPercent, it->second);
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

    // Only what changed is handed to the chart: each change lays it out anew.
    showValues(m_fundamentals, fundamentals);
    showValues(m_octaves, octaves);
    // The reference's outlines only while there is one.
    const bool referenced = !referenceTensions.empty();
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
    const std::pair<QXYSeries *, const QList<QPointF> *> lines[] = {
        {m_breaking, &breaking}, {m_warning, &warning}, {m_risky, &risky}, {m_breaks, &breaks}};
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
    setRoundRange(m_tensionAxis, maxTension * 1.05);
    const QString title = QStringLiteral("Tension (%1)").arg(unitName(unit));
    if (m_tensionAxis->titleText() != title)
        m_tensionAxis->setTitleText(title);
    setRoundRange(m_percentAxis, maxPercent * 1.05);
    if (QLegendMarker *marker = constructedMarker(); marker && marker->isVisible() != constructed)
        marker->setVisible(constructed);
}
