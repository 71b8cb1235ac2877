// The chart's measures of a string (tension, breaking, feel, stiffness, f·L)
// and the jumps of a measure between neighbouring courses.
#include "measures.h"

#include "analysis/study.h"
#include "analysis/table.h"
#include "physics/errors.h"
#include "physics/numtext.h"

#include <cmath>

namespace analysis {

namespace {

// The fewest digits, "." always, of a length the user typed.
QString shortText(long double value)
{
    // RealToDotText is asked for two decimals; the loop below then strips them back to the fewest
    // the value needs.
    QString text = RealToDotText(value, 2);
    // Trailing zeros, then the point, go only while a point remains: 10.00 becomes 10 and 12.50
    // becomes 12.5, while a whole 100 keeps its zeros.
    while (text.contains(QLatin1Char('.')) &&
           (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

// The measure in a sentence, its unit, and the decimals it is told with.
struct Wording
{
    QString name;
    QString unit;
    int decimals;
};

// The lower-case name, unit and decimals that jumpText builds its sentences from; the names differ
// from measureNames, which are capitalised for the user.
Wording wordingOf(Measure measure, const MeasureOptions &options)
{
    switch (measure) {
    case Measure::PercentOfBreaking:
        return {QStringLiteral("% of breaking"), QStringLiteral("%"), 1};
    case Measure::Margin:
        return {QStringLiteral("margin to breaking"), QStringLiteral("semitones"), 1};
    case Measure::FeelMidString:
        return {QStringLiteral("feel at mid-string"), QStringLiteral("N/mm"), 3};
    case Measure::FeelNearBridge:
        return {QStringLiteral("feel near the bridge"), QStringLiteral("N/mm"), 3};
    case Measure::Stiffness:
        return {QStringLiteral("8th partial"), QStringLiteral("cents"), 1};
    case Measure::WorkingIndex:
        return {QStringLiteral("working index"), QStringLiteral("Hz·m"), 1};
    case Measure::Tension:
        break;
    }
    // Tension breaks out of the switch so that its unit comes from the options rather than from a
    // fixed text.
    return {QStringLiteral("tension"), unitName(options.tensionUnit), 1};
}

} // namespace

QStringList measureNames()
{
    // Seven entries in the enumerators' order, as many as kMeasures, so a Measure's integer value
    // indexes its name.
    return {QStringLiteral("Tension"),
            QStringLiteral("% of breaking"),
            QStringLiteral("Margin to breaking"),
            QStringLiteral("Feel at mid-string"),
            QStringLiteral("Feel near the bridge"),
            QStringLiteral("8th partial (stiffness)"),
            QStringLiteral("Working index")};
}

QString measureTitle(Measure measure, const MeasureOptions &options)
{
    switch (measure) {
    case Measure::PercentOfBreaking:
        return QStringLiteral("% of breaking");
    case Measure::Margin:
        return QStringLiteral("Margin to breaking (semitones)");
    case Measure::FeelMidString:
        return QStringLiteral("Feel at mid-string (N/mm)");
    case Measure::FeelNearBridge:
        // The distance is written with shortText: 10 gives "Feel at 10 cm from the bridge (N/mm)"
        // and 7.5 gives "7.5 cm".
        return QStringLiteral("Feel at %1 cm from the bridge (N/mm)")
            .arg(shortText(options.feelDistanceCm));
    case Measure::Stiffness:
        return QStringLiteral("8th partial (cents)");
    case Measure::WorkingIndex:
        return QStringLiteral("Working index (Hz·m)");
    case Measure::Tension:
        break;
    }
    return QStringLiteral("Tension (%1)").arg(unitName(options.tensionUnit));
}

QString measureAxisTitle(Measure measure, const MeasureOptions &options)
{
    // What a value axis of a chart some 250 pixels high shows whole.
    switch (measure) {
    case Measure::Margin:
        return QStringLiteral("Semitones");
    case Measure::FeelMidString:
        return QStringLiteral("Feel (N/mm)");
    case Measure::FeelNearBridge:
        return QStringLiteral("At %1 cm (N/mm)").arg(shortText(options.feelDistanceCm));
    case Measure::Stiffness:
        return QStringLiteral("8th partial (¢)");
    case Measure::WorkingIndex:
        return QStringLiteral("f·L (Hz·m)");
    case Measure::Tension:
    case Measure::PercentOfBreaking:
        break;
    }
    // Tension and per cent of breaking already fit the axis, so they take the full title.
    return measureTitle(measure, options);
}

long double feelAt(long double tensionN, long double lengthCm, long double distanceCm)
{
    // The negated comparisons refuse a NaN distance too. A distance of 0 or of the whole length
    // would divide by 0.
    if (!(distanceCm > 0.0L) || !(distanceCm < lengthCm))
        throw InvalidOperationError("The distance must lie within the string");
    // Statics of a string under tension pushed sideways at one point: the two
    // parts pull back with T·y/a and T·y/(L − a), so F/y = T·L / (a·(L − a)).
    const long double l = lengthCm * 10.0L;
    // Example: 60 N over 60 cm, pressed at 10 cm, gives l = 600 and a = 100, so 60 × 600 / (100 ×
    // 500) = 0.72 N/mm.
    const long double a = distanceCm * 10.0L;
    return tensionN * l / (a * (l - a));
}

long double feelAtMiddle(long double tensionN, long double lengthCm)
{
    if (!(lengthCm > 0.0L))
        throw InvalidOperationError("A length must be above 0");
    // This is the general formula with a = L/2, since T·L / (L/2)² is 4T/L. For example, 60 N over
    // 60 cm gives 240 / 600 = 0.4 N/mm.
    return 4.0L * tensionN / (lengthCm * 10.0L);
}

std::optional<long double> breakingIndexAt(const StringFigures &row)
{
    if (!row.computed || !row.ratio || !(*row.ratio > 0.0L))
        return std::nullopt;
    // Tension grows with (f·L)², and so does the ratio to breaking, so the f·L at a ratio of 1 is
    // WI / √ratio. A working index of 150 at a ratio of 0.5625 gives 150 / 0.75 = 200 Hz·m.
    return row.workingIndex / std::sqrt(*row.ratio);
}

std::optional<long double> measureOf(const StringFigures &row, Measure measure,
                                     const MeasureOptions &options)
{
    // An uncomputed row gives no value for every measure, before any case is tried.
    if (!row.computed)
        return std::nullopt;
    // The feel cases throw when the feel distance is not inside the analysed length or the length
    // is not above 0. Any AppError thrown by a case is swallowed here, and the measure becomes
    // none.
    try {
        switch (measure) {
        case Measure::Tension:
            return tensionIn(row.tension, options.tensionUnit);
        case Measure::PercentOfBreaking:
            if (row.ratio)
                return *row.ratio * 100.0L;
            return std::nullopt;
        case Measure::Margin:
            return row.margin; // as the table shows it
        case Measure::FeelMidString:
            return feelAtMiddle(row.tension, analysedCm(row));
        case Measure::FeelNearBridge:
            return feelAt(row.tension, analysedCm(row), options.feelDistanceCm);
        case Measure::Stiffness:
            return row.stiffnessCents;
        case Measure::WorkingIndex:
            return row.workingIndex;
        }
    } catch (const AppError &) {
    }
    // Reached after a caught error, or for a measure value that matches no case.
    return std::nullopt;
}

std::vector<std::optional<long double>>
measureValues(std::span<const StringFigures> rows, Measure measure, const MeasureOptions &options)
{
    std::vector<std::optional<long double>> values;
    values.reserve(rows.size());
    for (const StringFigures &row : rows)
        values.push_back(measureOf(row, measure, options));
    return values;
}

std::optional<long double> changePercent(long double a, long double b)
{
    // Equal values are tested first, so two zeros or two equal negatives give 0 rather than none.
    // Otherwise the change is taken over the smaller magnitude: 30 to 36 gives +20, 36 to 30 gives
    // −20, and −30 to −36 gives −20. Both 0 to 5 and −2 to 3 give none.
    const long double smaller = std::min(std::fabs(a), std::fabs(b));
    if (a == b)
        return 0.0L;
    if (!(smaller > 0.0L) || (a < 0.0L) != (b < 0.0L))
        return std::nullopt;
    return (b - a) / smaller * 100.0L;
}

std::vector<Jump> jumpsOf(std::span<const StringFigures> rows,
                          std::span<const std::optional<long double>> values,
                          long double thresholdPercent)
{
    std::vector<Jump> jumps;
    // Extra entries of the longer span are ignored.
    const std::size_t n = std::min(rows.size(), values.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!values[i])
            continue;
        // The same kind of string on the next course, when it has one.
        for (std::size_t j = i + 1; j < n && rows[j].course <= rows[i].course + 1; ++j) {
            if (rows[j].course != rows[i].course + 1 || rows[j].octave != rows[i].octave)
                continue;
            if (values[j]) {
                const std::optional<long double> percent = changePercent(*values[i], *values[j]);
                // A change with no per cent always counts as a jump; any other change must exceed
                // the threshold strictly. With 15, 30 to 36 (+20) is marked and 30 to 34 (+13.3)
                // is not.
                if (!percent || std::fabs(*percent) > thresholdPercent)
                    jumps.push_back({static_cast<int>(i), static_cast<int>(j), percent});
            }
            // Only the first string of the same kind on course c + 1 is compared. When its value
            // is missing, the pair is no jump and no later row is tried.
            break;
        }
    }
    return jumps;
}

MeasureChart measureChart(const Study &study, Measure measure)
{
    const Preferences &p = study.preferences();
    MeasureOptions options;
    options.tensionUnit = study.choices().tensionUnit;
    options.feelDistanceCm = p.feelDistanceCm;
    const std::vector<StringFigures> &rows = study.rows();
    MeasureChart chart;
    chart.measure = measure;
    chart.options = options;
    chart.title = measureTitle(measure, options);
    chart.axisTitle = measureAxisTitle(measure, options);
    chart.values = measureValues(rows, measure, options);
    for (const StringFigures &row : rows)
        chart.breakingIndexes.push_back(breakingIndexAt(row));
    // References follow study.comparison(), one entry each, and stay empty without a reference. An
    // entry whose reference row is missing or outside the reference's rows gets none.
    if (study.reference()) {
        const std::vector<StringFigures> &theirs = study.figures().referenceRows;
        for (const StringComparison &c : study.comparison()) {
            const bool found = c.referenceRow && *c.referenceRow >= 0 &&
                               static_cast<std::size_t>(*c.referenceRow) < theirs.size();
            chart.references.push_back(
                found
                    ? measureOf(theirs[static_cast<std::size_t>(*c.referenceRow)], measure, options)
                    : std::nullopt);
        }
    }
    // The threshold is the preferences' jump per cent, which each neighbour change must exceed.
    chart.jumps = jumpsOf(rows, chart.values, p.jumpPercent);
    return chart;
}

MeasureChart measureChart(const Study &study)
{
    return measureChart(study, study.preferences().chartMeasure);
}

QString jumpText(const MeasureChart &chart, std::span<const StringFigures> rows, int row)
{
    const Wording w = wordingOf(chart.measure, chart.options);
    const TableOptions numbers; // the locale's separator
    QStringList sentences;
    // A row can be in two jumps, one with the course below and one with the course above, giving
    // two sentences joined by a blank.
    for (const Jump &jump : chart.jumps) {
        const auto from = static_cast<std::size_t>(jump.from);
        const auto to = static_cast<std::size_t>(jump.to);
        // In jumps made by jumpsOf, from always lies before to, so bounding to also bounds from. A
        // jump whose values are missing yields no sentence.
        if ((jump.from != row && jump.to != row) || to >= rows.size() ||
            to >= chart.values.size() || !chart.values[from] || !chart.values[to])
            continue;
        const StringFigures &a = rows[from];
        const StringFigures &b = rows[to];
        // The first string's octave flag picks the wording; jumpsOf pairs only strings of the same
        // kind, so b is then an octave string too.
        const QString which =
            a.octave ? QStringLiteral("from the octave string of course %1 to that of course %2")
                           .arg(a.course)
                           .arg(b.course)
                     : QStringLiteral("from course %1 to course %2").arg(a.course).arg(b.course);
        QString sentence =
            QStringLiteral("Jump in %1 %2: %3 to %4 %5")
                .arg(w.name, which, tableNumber(*chart.values[from], w.decimals, numbers),
                     tableNumber(*chart.values[to], w.decimals, numbers), w.unit);
        // A positive change gets an explicit plus, so 30 to 36 ends in "(+20.0 %)". A change with
        // no per cent, from 0 or across it, gets no parenthesis.
        if (jump.percent)
            sentence += QStringLiteral(" (%1%2 %)")
                            .arg(*jump.percent > 0.0L ? QStringLiteral("+") : QString(),
                                 tableNumber(*jump.percent, 1, numbers));
        sentences << sentence + QLatin1Char('.');
    }
    return sentences.join(QLatin1Char(' '));
}

} // namespace analysis
