#pragma once

#include "analysis/analysis.h"
#include "analysis/measures.h"

#include <QChartView>
#include <QList>

#include <map>
#include <span>
#include <utility>

class QBarSet;
class QLegendMarker;
class QBarSeries;
class QLineSeries;
class QScatterSeries;
class QBarCategoryAxis;
class QValueAxis;
class QGraphicsPathItem;
namespace analysis {
class Study;
}

/// A measure across the courses (the tension unless another is chosen): per
/// course the fundamental's and the octave string's value as bars, the
/// neighbours between which it jumps bracketed, and on a second axis the
/// highest % of breaking of the course's strings, the warning line, and the
/// strings in "risky" and "breaks" marked. The working index comes with the
/// f·L at which each course breaks and the acoustic limits across.
class TensionChart : public QChartView
{
    Q_OBJECT

public:
    explicit TensionChart(QWidget *parent = nullptr);

    /// Draws \a measure of \a rows against \a warningRatio. With the
    /// measure's references (empty where the reference lacks the string), the
    /// reference's fundamentals are drawn as outlines beside the bars.
    void setData(std::span<const analysis::StringFigures> rows,
                 const analysis::MeasureChart &measure, long double warningRatio);

    /// Draws the strings of \a study as analysed in the measure it chooses,
    /// with its reference when it has one: what the window and the printed
    /// page both show.
    void showStudy(const analysis::Study &study);
    /// A chart that stands on its own (on a page, in a file) names a measure
    /// other than the tension above it, whole; the window's has the choice.
    void setCaptioned(bool captioned) { m_captioned = captioned; }

    /// A bracket over two neighbours between which the measure jumps.
    struct JumpMark
    {
        int fromCourse = 0;
        int toCourse = 0;
        bool octave = false;
        QGraphicsPathItem *item = nullptr;
    };
    const QList<JumpMark> &jumpMarks() const { return m_jumpMarks; }

    QBarSet *fundamentals() const { return m_fundamentals; }
    QBarSet *octaves() const { return m_octaves; }
    /// The reference's fundamentals; in the chart only with a reference.
    QBarSet *references() const { return m_references; }
    QLineSeries *breaking() const { return m_breaking; }
    QLineSeries *warning() const { return m_warning; }
    QScatterSeries *risky() const { return m_risky; }
    QScatterSeries *breaks() const { return m_breaks; }
    /// The axis of the measure, on the left.
    QValueAxis *measureAxis() const { return m_measureAxis; }
    /// With the working index only: the f·L at which each course breaks,
    /// and the acoustic limits.
    QLineSeries *breakingIndex() const { return m_breakingIndex; }
    QLineSeries *acousticLimit() const { return m_acousticLimit; }
    QLineSeries *lowestAcousticLimit() const { return m_lowestAcousticLimit; }
    QStringList courses() const;
    /// The legend's entry for the darker bars of wound ("w") and loaded ("l")
    /// strings, shown while there are any.
    QLegendMarker *constructedMarker() const;

private:
    /// Puts the jump brackets where their bars are drawn now.
    void placeJumpMarks();
    /// \a series in the chart, on the measure's axis, only while \a shown.
    void showLine(QLineSeries *series, bool shown);

    QBarSet *m_fundamentals = nullptr;
    QBarSet *m_octaves = nullptr;
    QBarSet *m_references = nullptr;
    QBarSeries *m_bars = nullptr;
    QLineSeries *m_breaking = nullptr;
    QLineSeries *m_warning = nullptr;
    QScatterSeries *m_risky = nullptr;
    QScatterSeries *m_breaks = nullptr;
    QScatterSeries *m_constructed = nullptr;
    QBarCategoryAxis *m_courseAxis = nullptr;
    QValueAxis *m_positionAxis = nullptr;
    QValueAxis *m_measureAxis = nullptr;
    QValueAxis *m_percentAxis = nullptr;
    QLineSeries *m_breakingIndex = nullptr;
    QLineSeries *m_acousticLimit = nullptr;
    QLineSeries *m_lowestAcousticLimit = nullptr;
    QList<JumpMark> m_jumpMarks;
    bool m_captioned = false;
    std::map<int, int> m_positions; ///< course: its category
    /// Per category, the values of its bars: where a bracket stands.
    QList<std::pair<double, double>> m_barValues;
};
