#include "tensionchart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <map>

using namespace analysis;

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
    m_breaking = new QLineSeries;
    m_breaking->setName(QStringLiteral("% of breaking"));
    m_warning = new QLineSeries;
    m_warning->setName(QStringLiteral("warning"));
    m_warning->setPen(QPen(QColor(230, 140, 0), 1, Qt::DashLine));
    m_risky = new QScatterSeries;
    m_risky->setName(QStringLiteral("risky"));
    m_risky->setColor(QColor(230, 140, 0));
    m_risky->setMarkerSize(9);
    m_breaks = new QScatterSeries;
    m_breaks->setName(QStringLiteral("breaks"));
    m_breaks->setColor(QColor(200, 0, 0));
    m_breaks->setMarkerSize(11);
    for (QAbstractSeries *s :
         std::initializer_list<QAbstractSeries *>{m_bars, m_breaking, m_warning, m_risky, m_breaks})
        c->addSeries(s);

    m_courseAxis = new QBarCategoryAxis;
    m_courseAxis->setTitleText(QStringLiteral("Course"));
    m_positionAxis = new QValueAxis; // the line series' x, one unit a course
    m_positionAxis->setVisible(false);
    m_tensionAxis = new QValueAxis;
    m_percentAxis = new QValueAxis;
    m_percentAxis->setTitleText(QStringLiteral("% of breaking"));
    m_percentAxis->setLabelFormat(QStringLiteral("%.0f"));
    c->addAxis(m_courseAxis, Qt::AlignBottom);
    c->addAxis(m_positionAxis, Qt::AlignBottom);
    c->addAxis(m_tensionAxis, Qt::AlignLeft);
    c->addAxis(m_percentAxis, Qt::AlignRight);
    m_bars->attachAxis(m_courseAxis);
    m_bars->attachAxis(m_tensionAxis);
    for (QXYSeries *s :
         std::initializer_list<QXYSeries *>{m_breaking, m_warning, m_risky, m_breaks}) {
        s->attachAxis(m_positionAxis);
        s->attachAxis(m_percentAxis);
    }
}

QStringList TensionChart::courses() const
{
    return m_courseAxis->categories();
}

void TensionChart::setData(std::span<const StringFigures> rows, TensionUnit unit,
                           long double warningRatio)
{
    // One category per course that has a string, in course order.
    std::map<int, std::pair<double, double>> tensions; // course: fundamental, octave
    std::map<int, double> highest;                     // course: highest % of breaking
    for (const StringFigures &r : rows) {
        auto &t = tensions[r.course];
        if (!r.computed)
            continue;
        const double value = static_cast<double>(tensionIn(r.tension, unit));
        (r.octave ? t.second : t.first) = value;
        if (r.ratio) {
            const double percent = static_cast<double>(*r.ratio * 100.0L);
            auto [it, inserted] = highest.emplace(r.course, percent);
            if (!inserted)
                it->second = std::max(it->second, percent);
        }
    }
    m_fundamentals->remove(0, m_fundamentals->count());
    m_octaves->remove(0, m_octaves->count());
    m_breaking->clear();
    m_warning->clear();
    m_risky->clear();
    m_breaks->clear();
    QStringList categories;
    double maxTension = 1.0;
    double maxPercent = 100.0;
    int position = 0;
    std::map<int, int> positionOf;
    for (const auto &[course, t] : tensions) {
        categories << QString::number(course);
        m_fundamentals->append(t.first);
        m_octaves->append(t.second);
        maxTension = std::max({maxTension, t.first, t.second});
        positionOf[course] = position;
        if (auto it = highest.find(course); it != highest.end()) {
            m_breaking->append(position, it->second);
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
            m_risky->append(point);
            break;
        case Band::Breaks:
            m_breaks->append(point);
            break;
        default:
            break;
        }
    }
    const double warningPercent = static_cast<double>(warningRatio * 100.0L);
    if (position > 0) {
        m_warning->append(-0.5, warningPercent);
        m_warning->append(position - 0.5, warningPercent);
    }
    m_courseAxis->clear();
    m_courseAxis->append(categories);
    m_positionAxis->setRange(-0.5, std::max(position, 1) - 0.5);
    m_tensionAxis->setRange(0.0, maxTension * 1.15);
    m_tensionAxis->setTitleText(QStringLiteral("Tension (%1)").arg(unitName(unit)));
    m_percentAxis->setRange(0.0, std::ceil(maxPercent * 1.1 / 10.0) * 10.0);
}
