// Gauge catalogues, the gauge nearest a diameter, and the order list.
#include "gauges.h"

#include "physics/checkedmath.h"
#include "physics/errors.h"
#include "physics/numtext.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

constexpr long double kMicrometresPerMillimetre = 1000.0L;

long double micrometres(long double mm)
{
    return std::round(mm * kMicrometresPerMillimetre);
}

} // namespace

std::vector<long double> GaugeCatalogue::gauges() const
{
    std::vector<long double> g;
    if (explicitList) {
        for (long double d : list) {
            if (d > 0.0L)
                g.push_back(d);
        }
        std::sort(g.begin(), g.end());
        g.erase(std::unique(g.begin(), g.end()), g.end());
        if (g.empty())
            throw InvalidOperationError("A gauge list needs a diameter above 0");
        return g;
    }
    if (!(step > 0.0L))
        throw InvalidOperationError("A gauge step must be above 0");
    if (!(from > 0.0L) || !(to > 0.0L))
        throw InvalidOperationError("Gauges must be above 0");
    if (from > to)
        throw InvalidOperationError("The first gauge is above the last");
    // Whole micrometres: a step of 0.02 mm must not drift over a hundred steps.
    const long double first = micrometres(from);
    const long double last = micrometres(to);
    const long double by = micrometres(step);
    // A bound under half a micrometre would round to a gauge of nothing.
    if (!(first > 0.0L))
        throw InvalidOperationError("The first gauge must be at least 0.001 mm");
    if (!(by > 0.0L))
        throw InvalidOperationError("A gauge step must be at least 0.001 mm");
    if ((last - first) / by > 100000.0L)
        throw InvalidOperationError("Too many gauges");
    // Counted, not summed until past the last: beyond 2^63 micrometres a
    // step no longer changes the sum, and the sum would never get there.
    const long double count = std::floor((last - first) / by);
    for (long double i = 0.0L; i <= count; i += 1.0L)
        g.push_back((first + i * by) / kMicrometresPerMillimetre);
    return g;
}

GaugeCatalogue catalogueFromRule(const QString &from, const QString &to, const QString &step)
{
    GaugeCatalogue c;
    c.from = textToNumber(from);
    c.to = textToNumber(to);
    c.step = textToNumber(step);
    (void)c.gauges(); // refused here, not when first used
    return c;
}

GaugeCatalogue catalogueFromList(const QString &list)
{
    GaugeCatalogue c;
    c.explicitList = true;
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    for (const QString &entry : list.split(separators, Qt::SkipEmptyParts)) {
        const long double d = textToNumber(entry);
        if (!(d > 0.0L))
            throw InvalidOperationError("A gauge must be above 0");
        c.list.push_back(d);
    }
    (void)c.gauges();
    std::sort(c.list.begin(), c.list.end());
    return c;
}

QString listText(const GaugeCatalogue &catalogue)
{
    QStringList texts;
    for (long double d : catalogue.list) {
        QString t = RealToDotText(d, 3);
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        texts << t;
    }
    return texts.join(QLatin1Char(' '));
}

int gaugeDecimals(long double millimetres, DiameterUnit unit)
{
    const long double um = micrometres(millimetres);
    const int inMillimetres = std::fmod(um, 10.0L) == 0.0L ? 2 : 3;
    switch (unit) {
    case DiameterUnit::Inch:
        return inMillimetres + 2; // 0.0001 inch is 2.54 µm
    case DiameterUnit::Thou:
        return inMillimetres - 1; // 0.1 thou is 2.54 µm
    case DiameterUnit::Millimetre:
        break;
    }
    return inMillimetres;
}

SnappedGauge snapGauge(long double d, long double tension, const GaugeCatalogue &catalogue,
                       Snap mode)
{
    if (!(d > 0.0L))
        throw InvalidOperationError("A diameter must be above 0");
    const std::vector<long double> g = catalogue.gauges();
    SnappedGauge s;
    s.outside = d < g.front() || d > g.back();
    const auto atOrAbove = std::lower_bound(g.begin(), g.end(), d);
    const auto above = std::upper_bound(g.begin(), g.end(), d);
    switch (mode) {
    case Snap::NextThicker:
        if (atOrAbove != g.end())
            s.gauge = *atOrAbove;
        break;
    case Snap::NextThinner:
        if (above != g.begin())
            s.gauge = *(above - 1);
        break;
    case Snap::Nearest:
        if (atOrAbove == g.end()) {
            s.gauge = g.back();
        } else if (atOrAbove == g.begin()) {
            s.gauge = g.front();
        } else {
            const long double thicker = *atOrAbove;
            const long double thinner = *(atOrAbove - 1);
            // Distances to a nanometre: a diameter typed halfway between two
            // gauges is halfway, whatever its binary digits say.
            const long double up = std::round((thicker - d) * 1.0e6L);
            const long double down = std::round((d - thinner) * 1.0e6L);
            s.gauge = up <= down ? thicker : thinner;
        }
        break;
    }
    if (s.gauge) {
        // At one pitch and length the tension grows with the square of the gauge.
        const long double q = *s.gauge / d;
        s.tension = tension * (q * q);
        s.difference = (s.tension / tension - 1.0L) * 100.0L;
    }
    return s;
}

long double equivalentDiameter(long double d, long double density, long double otherDensity)
{
    if (!(density > 0.0L) || !(otherDensity > 0.0L))
        throw InvalidOperationError("Densities must be above 0");
    return d * checkedSqrt(density / otherDensity);
}

std::vector<OrderLine> orderList(std::span<const StringFigures> rows,
                                 std::span<const SnappedGauge> gauges,
                                 std::span<const int> fundamentalStrings,
                                 const QStringList &constructions)
{
    std::vector<OrderLine> lines;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const StringFigures &row = rows[r];
        OrderLine l;
        l.course = row.course;
        l.octave = row.octave;
        l.note = row.note;
        l.lengthMm = row.lengthMm;
        l.kind = row.kind;
        l.material = row.material;
        const auto course = static_cast<std::size_t>(row.course - 1);
        l.strings =
            row.octave || course >= fundamentalStrings.size() ? 1 : fundamentalStrings[course];
        if (row.kind != StringKind::Plain) {
            l.construction = constructions.value(static_cast<qsizetype>(r));
            // What a maker winds or weighs is checked by its gut-equivalent;
            // a published string is asked for as it was published.
            if (row.computed && row.gutEquivalent && row.kind != StringKind::Published)
                l.construction += QStringLiteral(", gut-equivalent %1 mm")
                                      .arg(RealToDotText(*row.gutEquivalent, 2));
            l.gauge = row.computed ? row.outerDiameter : std::nullopt;
        } else if (row.computed) {
            const SnappedGauge g = r < gauges.size() ? gauges[r] : SnappedGauge{};
            l.gauge = g.gauge;
            l.outside = g.outside;
            if (!g.gauge)
                l.missing = QStringLiteral("none in the catalogue");
        }
        if (row.computed)
            l.tension = row.tension;
        else
            l.missing = QStringLiteral("not computed");
        lines.push_back(l);
    }
    return lines;
}

} // namespace analysis
