// The analysis as texts: the table's cells, the order list and the CSV file.
#include "table.h"

#include "analysis/bass.h"
#include "analysis/bassrows.h"
#include "physics/errors.h"
#include "physics/numtext.h"

#include <QByteArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

// Formats with a dot always when the options ask for it (files), else in the locale's form,
// trimmed of padding. A value the conversion refuses shows as "?" instead of throwing.
QString number(long double value, int decimals, const TableOptions &options)
{
    QString text;
    try {
        text = options.dotDecimals ? RealToDotText(value, decimals)
                                   : RealToText(value, decimals).trimmed();
    } catch (const AppError &) {
        return QStringLiteral("?");
    }
    // A change too small to show is no change: "0.0", not "-0.0".
    if (text.startsWith(QLatin1Char('-')) && std::all_of(text.begin() + 1, text.end(), [](QChar c) {
            return !c.isDigit() || c == QLatin1Char('0');
        }))
        text.remove(0, 1);
    return text;
}

QString nameAt(const QStringList &names, int index)
{
    // An index outside the list, negative ones included, yields an empty name rather than failing.
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}

QString percent(long double ratio)
{
    // The ratio as a whole percentage with a dot, e.g. 0.875 gives "88", for the tooltips' running
    // text.
    return RealToDotText(ratio * 100.0L, 0);
}

bool isLoaded(const StringFigures &row)
{
    // Weighed and published strings are the two kinds judged by a named material rather than by
    // the list's material or a core.
    return row.kind == StringKind::Weighed || row.kind == StringKind::Published;
}

// What a computed string without a share of breaking lacks to be judged.
QString unjudged(const StringFigures &row)
{
    // Checked in the same order as tooltipOf's branches, so the status column and the tooltip name
    // the same missing piece.
    if (row.kind == StringKind::Wound && row.coreMaterial < 0)
        return QStringLiteral("strength unknown: multifilament core");
    if (isLoaded(row) && row.namedMaterial < 0)
        return QStringLiteral("strength unknown: no material named");
    return QStringLiteral("strength unknown: no breaking index");
}

QString tooltipOf(const StringFigures &row, const TableOptions &options)
{
    // A material index outside the limits table gives no limit, so the thickness note below is
    // skipped for it.
    const MaterialLimit *limit =
        row.material >= 0 && row.material < kMaterials ? &options.limits[row.material] : nullptr;
    QStringList parts;
    // A share of breaking takes precedence; the branches after it explain, for a computed string
    // without one, why it cannot be judged, and the last covers a string that was not computed.
    if (row.computed && row.ratio) {
        // Safe, risky or breaking by the same warning as the status column.
        const QString at = percent(*row.ratio);
        switch (bandOf(row.ratio, options.warningRatio)) {
        case Band::Safe:
            parts << QStringLiteral("Works at %1 % of its breaking stress: a long life can be "
                                    "expected.")
                         .arg(at);
            break;
        case Band::Risky:
            parts << QStringLiteral("Works at %1 % of its breaking stress, above the warning at "
                                    "%2 %: it may break within hours or days. A lower pitch, a "
                                    "shorter string or a stronger material helps.")
                         .arg(at, percent(options.warningRatio));
            break;
        case Band::Breaks:
            parts << QStringLiteral("Works at %1 % of its breaking stress: a string of this "
                                    "material breaks before it reaches this pitch at this "
                                    "length, whatever its gauge.")
                         .arg(at);
            break;
        case Band::Unknown:
            break;
        }
    } else if (row.computed && row.kind == StringKind::Wound && row.coreMaterial < 0) {
        parts << QStringLiteral("The strength of a multifilament core is not known: how near "
                                "it works to breaking cannot be judged.");
    } else if (row.computed && isLoaded(row) && row.namedMaterial < 0) {
        parts << QStringLiteral("Name the material this string is made of in its design to see "
                                "how near it works to breaking.");
    } else if (row.computed) {
        parts << QStringLiteral("The breaking index of this material is not known: set it in "
                                "the material limits to see how near it works to breaking.");
    } else {
        parts << QStringLiteral("This string cannot be computed (see the list window).");
    }
    // The thickness note is added only when the material has a maximum diameter set, and is
    // appended to whatever the first part said.
    if (row.thick && limit && limit->maxDiameter) {
        parts << QStringLiteral("Thicker than %1 mm, the thickest plain string of this material "
                                "that still sounds well: a loaded or wound bass is the usual "
                                "choice here.")
                     .arg(RealToDotText(*limit->maxDiameter, 2));
    }
    // Parts are joined with single spaces; appendBassColumns later appends sentences that begin
    // with a space to this text.
    return parts.join(QLatin1Char(' '));
}

// A plain number, as the table writes its figures: "-3.5" is no formula.
bool isPlainNumber(const QString &text)
{
    // Matches an optional sign, digits and an optional dot with digits; a comma decimal or an
    // exponent does not match and would be guarded.
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

// Each field is escaped by csvField, and every line ends in CRLF.
void csvLine(QByteArray &out, const QStringList &fields)
{
    QStringList quoted;
    for (const QString &f : fields)
        quoted << csvField(f);
    out += quoted.join(QLatin1Char(',')).toUtf8();
    out += "\r\n";
}

} // namespace

// A text that a spreadsheet would run as a formula (=, +, -, @, a tab or a
// carriage return first) gets a quote before it, inside the quoted field,
// so that it is shown as the text it is.
QString csvField(const QString &text)
{
    // A field is guarded only when its first character is one of = + - @ tab or CR and the text is
    // not a plain number, so "-3.5" stays a number while "=SUM(A1)" or "-x" is guarded.
    const bool formula =
        !text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front()) && !isPlainNumber(text);
    // Fields with no guard, comma, quote or line break go out bare.
    if (!formula && !text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    // The guarding apostrophe is placed inside the quotes, then quotes are doubled: =a"b becomes
    // "'=a""b".
    QString quoted = formula ? QLatin1Char('\'') + text : text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

std::vector<SnappedGauge> snapRows(std::span<const StringFigures> rows,
                                   const GaugeCatalogues &catalogues, Snap snap)
{
    // One entry per row, in row order, so the gauges can be indexed alongside the rows; rows that
    // are not computed plain strings of a known material keep an empty gauge.
    std::vector<SnappedGauge> out;
    for (const StringFigures &r : rows) {
        SnappedGauge g;
        if (r.computed && r.kind == StringKind::Plain && r.material >= 0 &&
            r.material < kMaterials) {
            try {
                g = snapGauge(r.diameter, r.tension,
                              catalogues[static_cast<std::size_t>(r.material)], snap);
            } catch (const AppError &) {
                // A snap that fails is shown as no gauge instead of ending the table.
                g = SnappedGauge{};
            }
        }
        out.push_back(g);
    }
    return out;
}

void appendGaugeColumns(Table &table, std::span<const StringFigures> rows,
                        std::span<const SnappedGauge> gauges, int equivalentMaterial,
                        const QString &equivalentName,
                        std::span<const std::optional<long double>> densities,
                        const TableOptions &options)
{
    const QString tUnit = unitName(options.tensionUnit);
    const QString dUnit = unitName(options.diameterUnit);
    const int dDecimals = diameterDecimals(options.diameterUnit);
    const int tDecimals = options.tensionUnit == TensionUnit::Newton ? 1 : 2;
    // The equivalent column is added only for a valid material index; the name is taken as given.
    const bool equivalent = equivalentMaterial >= 0 && equivalentMaterial < kMaterials;
    // Records where the three gauge columns start, before their headers are appended.
    table.gaugeColumn = static_cast<int>(table.headers.size());
    table.headers << QStringLiteral("Gauge (%1)").arg(dUnit)
                  << QStringLiteral("At gauge (%1)").arg(tUnit)
                  << QStringLiteral("Gauge change (%)");
    if (equivalent)
        table.headers << QStringLiteral("In %1 (%2)").arg(equivalentName, dUnit);
    // Rows beyond the table's cells are ignored, and a missing gauge counts as empty, so the spans
    // may differ in length.
    for (std::size_t r = 0; r < rows.size() && r < table.cells.size(); ++r) {
        QStringList &c = table.cells[r];
        const SnappedGauge g = r < gauges.size() ? gauges[r] : SnappedGauge{};
        // Each branch adds exactly three cells, keeping the columns aligned for every row.
        if (!rows[r].computed || rows[r].kind != StringKind::Plain) {
            // A string that is not plain is bought by its construction.
            c << QString() << QString() << QString();
        } else if (!g.gauge) {
            c << QStringLiteral("none") << QString() << QString();
        } else {
            QString gauge = number(diameterIn(*g.gauge, options.diameterUnit),
                                   gaugeDecimals(*g.gauge, options.diameterUnit), options);
            if (g.outside)
                gauge += QStringLiteral(" (outside)");
            c << gauge << number(tensionIn(g.tension, options.tensionUnit), tDecimals, options)
              << number(g.difference, 1, options);
        }
        if (!equivalent)
            continue;
        // A negative material turns into a very large index here and fails the size check below,
        // leaving the cell blank.
        const auto own = static_cast<std::size_t>(rows[r].material);
        const auto other = static_cast<std::size_t>(equivalentMaterial);
        QString text;
        if (rows[r].computed && own < densities.size() && other < densities.size() &&
            densities[own] && densities[other]) {
            try {
                // A plain string converts its diameter by the ratio of the two densities; other
                // kinds convert their linear density, needing only the target density.
                const long double mm =
                    rows[r].kind == StringKind::Plain
                        ? equivalentDiameter(rows[r].diameter, *densities[own], *densities[other])
                        : equivalentDiameterOf(rows[r].linearDensity, *densities[other]);
                // A failing conversion leaves the text empty, so the cell is still added and the
                // columns stay aligned.
                text = number(diameterIn(mm, options.diameterUnit), dDecimals, options);
            } catch (const AppError &) {
            }
        }
        c << text;
    }
}

namespace {

// A vibrating length of \a mm in centimetres to one decimal, in the table
// and the order alike.
QString lengthText(long double mm, const TableOptions &options)
{
    // Rounded to whole millimetres before dividing, e.g. 652.4 mm gives 652, shown as 65.2.
    return number(std::round(mm) / 10.0L, 1, options);
}

QString materialText(const StringFigures &row, const QStringList &materialNames)
{
    // A designed string is of its construction, not of the list's material.
    switch (row.kind) {
    case StringKind::Wound:
        return row.coreMaterial >= 0
                   ? QStringLiteral("%1 core").arg(nameAt(materialNames, row.coreMaterial))
                   : QStringLiteral("multifilament core");
    case StringKind::Weighed:
    case StringKind::Published: {
        // Named with the material its strength is judged by.
        const QString kind = kindName(row.kind);
        return row.namedMaterial >= 0
                   ? QStringLiteral("%1 %2").arg(kind, nameAt(materialNames, row.namedMaterial))
                   : kind;
    }
    case StringKind::Plain:
        break;
    }
    return nameAt(materialNames, row.material);
}

} // namespace

void appendBassColumns(Table &table, std::span<const StringFigures> rows,
                       const QStringList &constructions, std::optional<long double> gutDensity,
                       const TableOptions &options, bool columns)
{
    const QString dUnit = unitName(options.diameterUnit);
    const int dDecimals = diameterDecimals(options.diameterUnit);
    // Resized to the cell count and cleared, so rows not computed stay unwarned.
    table.warned.assign(table.cells.size(), false);
    for (std::size_t r = 0; r < rows.size() && r < table.cells.size(); ++r) {
        const StringFigures &row = rows[r];
        if (!row.computed)
            continue;
        // A row is flagged by any of the five warnings, whether or not it gets columns below.
        table.warned[r] =
            row.thick || row.dull || row.outsideWindow || row.octaveAdvised || row.loadedAdvised;
        // The warnings in the row itself, beside "thick".
        if (table.statusColumn >= 0 && table.statusColumn < table.cells[r].size()) {
            QString &status = table.cells[r][table.statusColumn];
            QStringList more;
            // A wound string's share of breaking is its core's, so its band is labelled "core
            // safe" and so on.
            if (row.kind == StringKind::Wound && row.ratio)
                status = QStringLiteral("core ") + status;
            if (row.dull)
                more << QStringLiteral("dull");
            if (row.outsideWindow)
                more << QStringLiteral("outside f·L window");
            if (row.octaveAdvised)
                more << QStringLiteral("octave advised");
            // "dull" and "thick" ask for a loaded or wound string already.
            if (row.loadedAdvised && !row.dull && !row.thick)
                more << QStringLiteral("loaded advised");
            // New warnings join an empty status as they are, else follow it after a comma.
            if (!more.isEmpty())
                status = status.isEmpty()
                             ? more.join(QStringLiteral(", "))
                             : status + QStringLiteral(", ") + more.join(QStringLiteral(", "));
        }
        // These sentences start with a space because they are appended to tooltipOf's text.
        if (r < table.tooltips.size()) {
            QString &tip = table.tooltips[r];
            if (row.dull)
                tip += QStringLiteral(" Its 8th partial lies %1 cents above eight times its "
                                      "pitch: the string sounds dull. A loaded or wound string "
                                      "of the same weight bends less and rings clearer.")
                           .arg(number(*row.stiffnessCents, 0, options));
            if (row.kind == StringKind::Wound && row.ratio)
                tip += QStringLiteral(" The share of breaking is its core's, which carries the "
                                      "whole tension.");
            if (isLoaded(row) && row.ratio)
                tip += QStringLiteral(" The share of breaking is its material's, taken to carry "
                                      "the whole tension over its outside (where that is not "
                                      "known, as a plain string of its weight): a loading of "
                                      "metal carries none, so the string works nearer still.");
            if (row.octaveAdvised || row.loadedAdvised)
                tip += QStringLiteral(" At an f·L of %1 Hz·m a plain string starts to lose "
                                      "its quality: %2.")
                           .arg(number(row.workingIndex, 1, options),
                                row.loadedAdvised ? QStringLiteral("loaded or wound string advised")
                                                  : QStringLiteral("octave string advised"));
            if (row.outsideWindow)
                tip += QStringLiteral(" Its f·L of %1 Hz·m lies outside what loaded strings "
                                      "are made for: a wound string, or a plain one, may serve "
                                      "better.")
                           .arg(number(row.workingIndex, 1, options));
        }
    }
    // When columns is false only the warnings and tooltips above are changed.
    if (!columns)
        return;
    // Records where the construction columns start; nine headers follow, the first being
    // Construction.
    table.kindColumn = static_cast<int>(table.headers.size());
    table.headers << QStringLiteral("Construction") << QStringLiteral("Unit weight (g/m)")
                  << (gutDensity ? QStringLiteral("Gut-equivalent (%1) at %2 g/cm³")
                                       .arg(dUnit, number(*gutDensity, 3, options))
                                 : QStringLiteral("Gut-equivalent (%1)").arg(dUnit))
                  << QStringLiteral("Density (g/cm³)") << QStringLiteral("Core stress (MPa)")
                  << QStringLiteral("8th partial (cents)") << QStringLiteral("Highest pitch (Hz)")
                  << QStringLiteral("Longest length (cm)") << QStringLiteral("Advice");
    const auto optionalNumber = [&options](const std::optional<long double> &v, int decimals) {
        return v ? number(*v, decimals, options) : QString();
    };
    for (std::size_t r = 0; r < rows.size() && r < table.cells.size(); ++r) {
        const StringFigures &row = rows[r];
        QStringList &c = table.cells[r];
        // QStringList::value yields an empty text past the end, so a short constructions list
        // shows the bare kind name.
        const QString construction = constructions.value(static_cast<qsizetype>(r));
        c << (construction.isEmpty() ? kindName(row.kind)
                                     : kindName(row.kind) + QStringLiteral(": ") + construction);
        if (!row.computed) {
            // Eight blanks fill the columns after Construction for a string that was not computed.
            for (int i = 0; i < 8; ++i)
                c << QString();
            continue;
        }
        // The linear density is multiplied by 1000 to match the g/m header, and the core stress
        // divided by 1e6 to give MPa; zero or absent values show blank.
        c << (row.linearDensity > 0.0L ? number(row.linearDensity * 1000.0L, 3, options)
                                       : QString())
          << (row.gutEquivalent
                  ? number(diameterIn(*row.gutEquivalent, options.diameterUnit), dDecimals, options)
                  : QString())
          << optionalNumber(row.effectiveDensity, 3)
          << (row.coreStress ? number(*row.coreStress / 1.0e6L, 1, options) : QString())
          << optionalNumber(row.stiffnessCents, 1) << optionalNumber(row.highestFrequency, 1)
          << optionalNumber(row.longestLength, 1) << adviceOf(row);
    }
}

QStringList orderHeaders(const TableOptions &options)
{
    // Nine columns, in the order orderTexts fills each line.
    return {QStringLiteral("Course"),
            QStringLiteral("String"),
            QStringLiteral("Note"),
            QStringLiteral("Length (cm)"),
            QStringLiteral("Buy"),
            QStringLiteral("Gauge (%1)").arg(unitName(options.diameterUnit)),
            QStringLiteral("Tension (%1)").arg(unitName(options.tensionUnit)),
            QStringLiteral("Count"),
            QStringLiteral("Code")};
}

std::vector<QStringList> orderTexts(std::span<const OrderLine> lines, const QStringList &noteNames,
                                    const QStringList &materialNames, const TableOptions &options)
{
    const int tDecimals = options.tensionUnit == TensionUnit::Newton ? 1 : 2;
    std::vector<QStringList> out;
    // Per source of supply its count, in order of appearance.
    std::vector<std::pair<QString, int>> sources;
    int count = 0;
    for (const OrderLine &l : lines) {
        const bool plain = l.kind == StringKind::Plain;
        // A text in missing takes the gauge's place; otherwise a gauge is formatted, and a line
        // with neither is bought by weight.
        QString gauge = l.missing;
        if (gauge.isEmpty() && l.gauge) {
            // Plain strings get the gauge's own precision; other kinds get the unit's diameter
            // precision.
            gauge = number(diameterIn(*l.gauge, options.diameterUnit),
                           plain ? gaugeDecimals(*l.gauge, options.diameterUnit)
                                 : diameterDecimals(options.diameterUnit),
                           options);
            if (l.outside)
                gauge += QStringLiteral(" (outside)");
        } else if (gauge.isEmpty()) {
            gauge = QStringLiteral("by weight");
        }
        out.push_back(
            {QString::number(l.course), l.octave ? QStringLiteral("oct.") : QStringLiteral("fund."),
             nameAt(noteNames, l.note), lengthText(l.lengthMm, options),
             plain ? nameAt(materialNames, l.material) : l.construction, gauge,
             l.tension ? number(tensionIn(*l.tension, options.tensionUnit), tDecimals, options)
                       : QString(),
             QString::number(l.strings), l.catalogueCode});
        // The supply named on the line wins, then a plain string's material, then the kind's name.
        const QString source = !l.supply.isEmpty() ? l.supply
                               : plain             ? nameAt(materialNames, l.material)
                                                   : kindName(l.kind);
        auto found = std::find_if(sources.begin(), sources.end(),
                                  [&source](const auto &s) { return s.first == source; });
        // Inserting at the end keeps the first-appearance order.
        if (found == sources.end())
            found = sources.insert(sources.end(), {source, 0});
        found->second += l.strings;
        count += l.strings;
    }
    const auto strings = [](int n) {
        return n == 1 ? QStringLiteral("1 string") : QStringLiteral("%1 strings").arg(n);
    };
    // Builds a blank line with one cell per order column and fills only the course, buy and count
    // cells, indexed by the order column constants.
    const auto totalLine = [](const QString &first, const QString &buy, int n) {
        QStringList line;
        for (int c = 0; c < kOrderColumns; ++c)
            line << QString();
        line[OrderCourse] = first;
        line[OrderBuy] = buy;
        line[OrderCount] = QString::number(n);
        return line;
    };
    // A single source's count is the whole count.
    for (const auto &[source, n] : sources) {
        // Subtotals are written only when there are two sources or more.
        if (sources.size() > 1)
            out.push_back(totalLine(QString(), source, n));
    }
    // The Buy cell counts lines and the Count cell counts strings: lines of 2, 2 and 1 strings
    // give "3 strings" and 5.
    out.push_back(
        totalLine(QStringLiteral("Total"), strings(static_cast<int>(lines.size())), count));
    return out;
}

QString bandName(Band band)
{
    switch (band) {
    case Band::Safe:
        return QStringLiteral("safe");
    case Band::Risky:
        return QStringLiteral("risky");
    case Band::Breaks:
        return QStringLiteral("breaks");
    case Band::Unknown:
        break;
    }
    // Unknown has no name; makeTable puts unjudged's text in its place.
    return QString();
}

QString tableNumber(long double value, int decimals, const TableOptions &options)
{
    // Exposes the same formatting as the cells, minus-zero handling included, to code outside this
    // file.
    return number(value, decimals, options);
}

Table makeTable(std::span<const StringFigures> rows, std::span<const StringFigures> retuned,
                const QStringList &noteNames, const QStringList &materialNames, int retunedAHz,
                Retune retune, const TableOptions &options, std::span<const int> fundamentalStrings)
{
    // An empty span of string counts means no Strings column at all.
    const bool counts = !fundamentalStrings.empty();
    // The retuned strings are used only when there is one per row; otherwise the table shows the
    // list's a' alone.
    const bool isRetuned = !retuned.empty() && retuned.size() == rows.size();
    const QString tUnit = unitName(options.tensionUnit);
    const QString dUnit = unitName(options.diameterUnit);
    const int dDecimals = diameterDecimals(options.diameterUnit);
    const int tDecimals = options.tensionUnit == TensionUnit::Newton ? 1 : 2;

    Table t;
    t.headers = {QStringLiteral("Course"), QStringLiteral("String")};
    if (counts) {
        // With the Strings column present, the note moves from column 2 to column 3.
        t.stringsColumn = 2;
        t.noteColumn = 3;
        t.headers << QStringLiteral("Strings");
    }
    t.headers << QStringList{QStringLiteral("Note"),
                             QStringLiteral("Frequency (Hz)"),
                             QStringLiteral("Length (cm)"),
                             QStringLiteral("Material"),
                             QStringLiteral("Tension (%1)").arg(tUnit),
                             QStringLiteral("Diameter (%1)").arg(dUnit)};
    if (isRetuned) {
        t.headers << (retune == Retune::KeepGauges
                          ? QStringLiteral("Tension at %1 (%2)").arg(retunedAHz).arg(tUnit)
                          : QStringLiteral("Diameter at %1 (%2)").arg(retunedAHz).arg(dUnit))
                  << QStringLiteral("Change (%)");
    }
    t.headers << QStringLiteral("Working index (Hz·m)") << QStringLiteral("% of breaking")
              << QStringLiteral("Margin (semitones)") << QStringLiteral("Status");
    // Note, Frequency, Length and Material come first, so Tension sits four columns after the
    // note.
    t.tensionColumn = t.noteColumn + 4;
    // Status is always the last header.
    t.statusColumn = static_cast<int>(t.headers.size()) - 1;

    for (std::size_t r = 0; r < rows.size(); ++r) {
        const StringFigures &o = rows[r];
        const StringFigures &now = isRetuned ? retuned[r] : o;
        QStringList c;
        c << QString::number(o.course)
          << (o.octave ? QStringLiteral("oct.") : QStringLiteral("fund."));
        if (counts) {
            // Courses are numbered from 1, so course 1 reads entry 0; octave strings and courses
            // beyond the counts show 1.
            const auto course = static_cast<std::size_t>(o.course - 1);
            c << QString::number(
                o.octave || course >= fundamentalStrings.size() ? 1 : fundamentalStrings[course]);
        }
        c << nameAt(noteNames, o.note);
        // A row counts as computed only when it is computed both at the list's a' and retuned.
        const bool computed = o.computed && now.computed;
        c << (computed ? number(now.frequency, 2, options) : QString())
          << lengthText(o.lengthMm, options) << materialText(now, materialNames);
        if (computed) {
            // Tensions kept at another a': a plain string's is the same at
            // both, a designed string keeps its construction and its tension
            // follows the pitch. A string that is not plain shows its
            // outside when it is known.
            const StringFigures &pulled = isRetuned && retune == Retune::KeepTensions ? now : o;
            c << number(tensionIn(pulled.tension, options.tensionUnit), tDecimals, options)
              << (o.diameter > 0.0L
                      ? number(diameterIn(o.diameter, options.diameterUnit), dDecimals, options)
                      : QString());
        } else {
            c << QString() << QString();
        }
        if (isRetuned) {
            if (computed) {
                const bool gauges = retune == Retune::KeepGauges;
                // When gauges are kept, the tension changes; when tensions are kept, the diameter
                // changes. Example: 50 N becoming 52 N shows 52 and a change of 4.0 %.
                const long double before = gauges ? o.tension : o.diameter;
                const long double after = gauges ? now.tension : now.diameter;
                // A zero before-value would divide by zero, so both cells stay blank instead.
                if (before > 0.0L) {
                    c << (gauges
                              ? number(tensionIn(after, options.tensionUnit), tDecimals, options)
                              : number(diameterIn(after, options.diameterUnit), dDecimals, options))
                      << number((after / before - 1.0L) * 100.0L, 1, options);
                } else {
                    c << QString() << QString();
                }
            } else {
                c << QString() << QString();
            }
        }
        const Band band = computed ? bandOf(now.ratio, options.warningRatio) : Band::Unknown;
        // Never blank: what a string cannot be judged without.
        QString status = !computed               ? QStringLiteral("not computed")
                         : band == Band::Unknown ? unjudged(now)
                                                 : bandName(band);
        // The thickness note follows the band or the reason it cannot be judged.
        if (computed && now.thick)
            status =
                status.isEmpty() ? QStringLiteral("thick") : status + QStringLiteral(", thick");
        c << (computed ? number(now.workingIndex, 1, options) : QString())
          << (computed && now.ratio ? number(*now.ratio * 100.0L, 1, options) : QString())
          << (computed && now.margin ? number(*now.margin, 2, options) : QString()) << status;
        t.cells.push_back(c);
        t.bands.push_back(band);
        t.thick.push_back(computed && now.thick);
        // The tooltip describes the retuned string when computed, else the list's row, which
        // tooltipOf reports as not computable.
        t.tooltips.push_back(computed ? tooltipOf(now, options) : tooltipOf(o, options));
    }
    return t;
}

std::vector<QStringList> exportTail(const Totals &totals, std::span<const OrderLine> order,
                                    const QStringList &noteNames, const QStringList &materialNames,
                                    const TableOptions &options)
{
    const QString tUnit = unitName(options.tensionUnit);
    // Totals come first: the string count and the load in the chosen unit, then the highest share
    // when there is one.
    std::vector<QStringList> t = {
        {QStringLiteral("Strings"), QString::number(totals.strings)},
        {QStringLiteral("Total load (%1)").arg(tUnit),
         number(tensionIn(totals.load, options.tensionUnit), 1, options)},
    };
    if (totals.highestRatio)
        t.push_back({QStringLiteral("Highest % of breaking"),
                     number(*totals.highestRatio * 100.0L, 1, options)});
    // The order: every field in a cell of its own.
    t.push_back({});
    t.push_back({QStringLiteral("Order list")});
    t.push_back(orderHeaders(options));
    for (QStringList &line : orderTexts(order, noteNames, materialNames, options))
        t.push_back(std::move(line));
    return t;
}

// Writes the name and value pairs, a blank line, the table's headers and cells, and then, after
// another blank line, the tail when it has lines.
QByteArray toCsv(const std::vector<std::pair<QString, QString>> &header, const Table &table,
                 const std::vector<QStringList> &tail)
{
    QByteArray out;
    for (const auto &[name, value] : header)
        csvLine(out, {name, value});
    out += "\r\n";
    csvLine(out, table.headers);
    for (const QStringList &row : table.cells)
        csvLine(out, row);
    if (!tail.empty()) {
        out += "\r\n";
        for (const QStringList &line : tail)
            csvLine(out, line);
    }
    return out;
}

} // namespace analysis
