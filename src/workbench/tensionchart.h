#pragma once

#include "analysis/analysis.h"

#include <QChartView>

#include <optional>
#include <span>

class QBarSet;
class QLegendMarker;
class QBarSeries;
class QLineSeries;
class QScatterSeries;
class QBarCategoryAxis;
class QValueAxis;
namespace analysis {
class Study;
}

/// The tensions across the courses: per course the fundamental's and the
/// octave string's tension as bars, and on a second axis the highest % of
/// breaking of the course's strings, the warning line, and the strings in
/// "risky" and "breaks" marked.
class TensionChart : public QChartView
{
    Q_OBJECT

public:
    explicit TensionChart(QWidget *parent = nullptr);

    /// Draws \a rows (tensions converted to \a unit) against \a warningRatio.
    /// With \a referenceTensions (N, per row of \a rows, empty where the
    /// reference lacks the string), the reference's fundamentals are drawn as
    /// outlines beside the bars.
    void setData(std::span<const analysis::StringFigures> rows, analysis::TensionUnit unit,
                 long double warningRatio,
                 std::span<const std::optional<long double>> referenceTensions = {});

    /// Draws the strings of \a study as analysed, with its reference when it
    /// has one: what the window and the printed page both show.
    void showStudy(const analysis::Study &study);

    QBarSet *fundamentals() const { return m_fundamentals; }
    QBarSet *octaves() const { return m_octaves; }
    /// The reference's fundamentals; in the chart only with a reference.
    QBarSet *references() const { return m_references; }
    QLineSeries *breaking() const { return m_breaking; }
    QLineSeries *warning() const { return m_warning; }
    QScatterSeries *risky() const { return m_risky; }
    QScatterSeries *breaks() const { return m_breaks; }
    QStringList courses() const;
    /// The legend's entry for the darker bars of wound ("w") and loaded ("l")
    /// strings, shown while there are any.
    QLegendMarker *constructedMarker() const;

private:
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
    QValueAxis *m_tensionAxis = nullptr;
    QValueAxis *m_percentAxis = nullptr;
};
