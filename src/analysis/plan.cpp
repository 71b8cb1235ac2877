// A planned change of pitch or tuning: each string at each state, its verdict and the string to
// buy.
#include "plan.h"

#include "analysis/stockcheck.h"
#include "analysis/studyexports.h"
#include "physics/checkedmath.h"
#include "physics/errors.h"
#include "physics/pitch.h"

#include <cmath>

namespace analysis {

namespace {

// Material index the dry-day shift treats as gut. It is compared with a plain string's material
// and with a wound string's core material.
constexpr int kGut = 0;

// The frequency of \a row at \a state, \a aHz the a' analysed.
long double frequencyAt(const StringFigures &row, const PlanState &state, int aHz)
{
    // The pitch and tuning cases build the frequency from a note, so an octave string is doubled
    // there. The dry-day case starts from row.frequency and never uses this factor.
    const long double octave = row.octave ? 2.0L : 1.0L;
    switch (state.kind) {
    case PlanKind::Pitch:
        // A pitch state uses its own a' with the row's note, so the aHz argument is ignored here.
        return octave * pitchFrequency(state.aHz, row.note);
    case PlanKind::Tuning:
        // Courses are 1-based, so course 3 reads notes[2]. cellOf has already checked that this
        // index exists and holds a valid note.
        return octave *
               pitchFrequency(aHz, state.tuning.notes[static_cast<std::size_t>(row.course - 1)]);
    case PlanKind::DryDay:
        break;
    }
    // Gut takes up moisture and gives it off: on a dry day a plain gut string
    // shrinks against its fixed length and goes sharp, while a gut core under
    // its winding dries the other way and the string goes flat.
    const long double shift = std::pow(2.0L, static_cast<long double>(state.cents) / 1200.0L);
    if (row.kind == StringKind::Plain && row.material == kGut)
        return row.frequency * shift;
    if (row.kind == StringKind::Wound && row.coreMaterial == kGut)
        return checkedDivide(row.frequency, shift);
    return row.frequency;
}

// The string to buy for \a row at \a frequency: at its profile's tension,
// d_new = d · f_old / f_new, and the nearest of its material's gauges.
void chooseString(PlanCell &cell, const StringFigures &row, long double frequency,
                  const Preferences &preferences)
{
    // A wound string has no single diameter to scale, so it is only flagged to be designed again.
    if (row.kind != StringKind::Plain) {
        cell.redesign = true;
        return;
    }
    // At unchanged tension and material the diameter goes as 1/f. For example, 0.60 mm at 440 Hz
    // moved to 466 Hz gives 0.60·440/466 ≈ 0.567 mm.
    cell.buyDiameter = checkedDivide(row.diameter * row.frequency, frequency);
    try {
        const GaugeCatalogue gauges = gaugeCataloguesOf(preferences)[row.material];
        // The nearest catalogue gauge is chosen for the scaled diameter at the row's tension. If
        // this throws, buyDiameter stays set, so the table shows the unsnapped diameter instead.
        cell.buyGauge = snapGauge(*cell.buyDiameter, row.tension, gauges, Snap::Nearest).gauge;
    } catch (const AppError &) {
        return; // a catalogue with no gauge leaves the diameter alone
    }
    // The stock catalogue is looked up by the name stored for this material. Without an imported
    // one, or without a gauge, buyCode stays empty.
    const SharedCatalogue stock = importedCatalogue(
        preferences, preferences.stockNames[static_cast<std::size_t>(row.material)]);
    if (!stock || !cell.buyGauge)
        return;
    // The first plain item of the same material whose diameter equals the chosen gauge supplies
    // the code; later matches are ignored.
    for (const StockItem &item : stock->items) {
        if (item.kind == StockKind::Plain && item.material == row.material && item.diameter &&
            *item.diameter == *cell.buyGauge) {
            cell.buyCode = item.code;
            break;
        }
    }
}

// gauge is null when figures.gauges is shorter than the rows; the row's own tension is used then.
PlanCell cellOf(const StringFigures &row, const SnappedGauge *gauge, const PlanState &state,
                int aHz, const Preferences &preferences)
{
    PlanCell cell;
    // An uncomputed row, or one whose frequency is zero, negative or NaN (the negated comparison
    // also rejects NaN), keeps computed false and the Unknown verdict.
    if (!row.computed || !(row.frequency > 0.0L))
        return cell;
    // A tuning checked when planned may lack a course strung since.
    if (state.kind == PlanKind::Tuning) {
        const auto course = static_cast<std::size_t>(row.course - 1);
        if (course >= state.tuning.notes.size() || state.tuning.notes[course] < 0 ||
            state.tuning.notes[course] >= kNoteCount)
            return cell;
    }
    cell.computed = true;
    cell.frequency = frequencyAt(row, state, aHz);
    // Kept at its gauge: the tension it has there now, scaled by f².
    const bool plain = row.kind == StringKind::Plain;
    // Only a plain string with a snapped catalogue gauge takes the gauge's tension as its present
    // one; otherwise the row's computed tension is the base.
    const long double present = plain && gauge && gauge->gauge ? gauge->tension : row.tension;
    // q is the frequency ratio, and tension goes as q². A semitone up gives q ≈ 1.0595 and q² ≈
    // 1.1225, so change = +12.25 %.
    const long double q = cell.frequency / row.frequency;
    cell.tension = present * (q * q);
    cell.change = (q * q - 1.0L) * 100.0L;
    // The working index (f·L) is recomputed from the new frequency over the analysed length, so it
    // grows with q.
    cell.workingIndex = workingIndex(cell.frequency, analysedCm(row));
    const MaterialLimit &limit = preferences.limits[static_cast<std::size_t>(row.material)];
    // Plain strings with a known, positive breaking index get a ratio from the working index.
    // Wound strings scale their present ratio by q². Anything else leaves the ratio empty.
    if (plain && limit.breakingIndex && *limit.breakingIndex > 0.0L)
        cell.ratio = breakingRatio(cell.workingIndex, *limit.breakingIndex);
    else if (!plain && row.ratio)
        cell.ratio = *row.ratio * (q * q); // the core's stress follows the tension
    // The checks run in order and the first match wins, so breaking or risky outranks slack and
    // too low.
    const Band band = bandOf(cell.ratio, preferences.warningRatio);
    if (band == Band::Breaks)
        cell.verdict = Verdict::Breaks;
    else if (band == Band::Risky)
        cell.verdict = Verdict::Risky;
    else if (q * q * 100.0L < preferences.slackPercent)
        cell.verdict = Verdict::Slack;
    else if (plain && cell.workingIndex < preferences.bassWarnings.loadedBelow)
        cell.verdict = Verdict::BelowAcoustic;
    else
        cell.verdict = band == Band::Safe ? Verdict::Safe : Verdict::Unknown;
    // Only breaking or slack cells get a string to buy. Risky and too-low cells keep the present
    // string.
    if (cell.verdict == Verdict::Breaks || cell.verdict == Verdict::Slack)
        chooseString(cell, row, cell.frequency, preferences);
    return cell;
}

} // namespace

// These are the words shown in the table, the CSV and the printed plan. Unknown, and any value
// outside the listed ones, read "unknown".
QString verdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Safe:
        return QStringLiteral("safe");
    case Verdict::Risky:
        return QStringLiteral("risky");
    case Verdict::Breaks:
        return QStringLiteral("breaks");
    case Verdict::Slack:
        return QStringLiteral("slack");
    case Verdict::BelowAcoustic:
        return QStringLiteral("too low");
    case Verdict::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// Slack and BelowAcoustic fall to Unknown, so the printed page leaves their cells unfilled.
Band verdictBand(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Safe:
        return Band::Safe;
    case Verdict::Risky:
        return Band::Risky;
    case Verdict::Breaks:
        return Band::Breaks;
    default:
        break;
    }
    return Band::Unknown;
}

// strung is the highest course that has a row. Pitch and dry-day states are skipped.
void checkPlanStates(std::span<const PlanState> states, std::span<const StringFigures> rows)
{
    int strung = 0;
    for (const StringFigures &row : rows)
        strung = std::max(strung, row.course);
    for (const PlanState &state : states) {
        if (state.kind != PlanKind::Tuning)
            continue;
        const QString &name = state.tuning.name;
        const int courses = static_cast<int>(state.tuning.notes.size());
        if (courses == 0)
            throw InvalidOperationError(
                QStringLiteral("Tuning \"%1\" has no notes.").arg(name).toStdString());
        // A tuning must reach the highest strung course. That guarantees the index below is in
        // range for every course from 1 up.
        if (courses < strung)
            throw InvalidOperationError(QStringLiteral("Tuning \"%1\" has %2 courses; the "
                                                       "instrument has strings on %3.")
                                            .arg(name)
                                            .arg(courses)
                                            .arg(strung)
                                            .toStdString());
        for (const StringFigures &row : rows) {
            const int note = state.tuning.notes[static_cast<std::size_t>(row.course - 1)];
            // A negative note, or one at or beyond kNoteCount, counts as no note for that course.
            if (note < 0 || note >= kNoteCount)
                throw InvalidOperationError(
                    QStringLiteral("Tuning \"%1\" has no note for course %2.")
                        .arg(name)
                        .arg(row.course)
                        .toStdString());
        }
    }
}

// Each column holds one cell per analysed row in the same order. planTableOf reads column.cells[r]
// for rows[r] and relies on this.
Plan planOf(const StudyFigures &figures, std::span<const PlanState> states)
{
    const std::vector<StringFigures> &rows = figures.analysed();
    const Preferences &preferences = figures.snapshot.preferences;
    // This a' is used only by tuning states; pitch states carry their own.
    const int aHz = analysisPitch(figures.snapshot.choices, figures.snapshot.subject.pitchStandard);
    Plan plan;
    for (const PlanState &state : states) {
        PlanColumn column{state, {}};
        column.cells.reserve(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Gauges are matched to rows by index.
            const SnappedGauge *gauge = r < figures.gauges.size() ? &figures.gauges[r] : nullptr;
            column.cells.push_back(cellOf(rows[r], gauge, state, aHz, preferences));
        }
        plan.columns.push_back(std::move(column));
    }
    return plan;
}

PlanTable planTableOf(const Plan &plan, const StudyFigures &figures, bool dotDecimals)
{
    const TableOptions options = tableOptionsOf(figures.snapshot, dotDecimals);
    const QString tUnit = unitName(options.tensionUnit);
    const QString dUnit = unitName(options.diameterUnit);
    // Newtons are shown with one decimal; the other tension units get two.
    const int tDecimals = options.tensionUnit == TensionUnit::Newton ? 1 : 2;
    const QStringList notes = NoteNames();
    PlanTable t;
    t.headers = {QStringLiteral("Course"), QStringLiteral("String"), QStringLiteral("Note")};
    for (const PlanColumn &column : plan.columns)
        t.headers << planStateText(column.state);
    const std::vector<StringFigures> &rows = figures.analysed();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const StringFigures &row = rows[r];
        // A note index outside the names list shows an empty note cell.
        QStringList cells{QString::number(row.course),
                          row.octave ? QStringLiteral("oct.") : QStringLiteral("fund."),
                          row.note >= 0 && row.note < notes.size() ? notes.at(row.note)
                                                                   : QString()};
        std::vector<Verdict> verdicts;
        QStringList shown, buys, tips;
        for (const PlanColumn &column : plan.columns) {
            const PlanCell &cell = column.cells[r];
            verdicts.push_back(cell.verdict);
            // Uncomputed cells still push empty figure, buy and tooltip entries. This keeps index
            // s of those lists aligned with state column s.
            if (!cell.computed) {
                cells << QStringLiteral("not computed");
                shown << QString();
                buys << QString();
                tips << QString();
                continue;
            }
            cells << verdictName(cell.verdict);
            const QString tension =
                tableNumber(tensionIn(cell.tension, options.tensionUnit), tDecimals, options) +
                QLatin1Char(' ') + tUnit;
            const QString share =
                cell.ratio ? tableNumber(*cell.ratio * 100.0L, 1, options) + QStringLiteral(" %")
                           : QString();
            // The figure shown is the share of breaking when a ratio is known, and the tension
            // otherwise.
            shown << (cell.ratio ? share : tension);
            QString buy;
            if (cell.redesign)
                buy = QStringLiteral("design again");
            else if (cell.buyGauge || cell.buyDiameter) {
                // The catalogue gauge is preferred; the raw scaled diameter is shown only when no
                // gauge was found.
                const long double mm = cell.buyGauge ? *cell.buyGauge : *cell.buyDiameter;
                buy = QStringLiteral("buy ") +
                      tableNumber(diameterIn(mm, options.diameterUnit),
                                  gaugeDecimals(mm, options.diameterUnit), options) +
                      QLatin1Char(' ') + dUnit;
                if (!cell.buyCode.isEmpty())
                    buy += QLatin1Char(' ') + cell.buyCode;
            }
            buys << buy;
            // The tooltip joins frequency, tension, tension change and f·L. The share of breaking
            // and the string to buy are appended when present.
            QString tip = QStringLiteral("%1 Hz, %2 (%3 %), f·L %4 Hz·m")
                              .arg(tableNumber(cell.frequency, 2, options), tension,
                                   tableNumber(cell.change, 1, options),
                                   tableNumber(cell.workingIndex, 1, options));
            if (cell.ratio)
                tip += QStringLiteral(", %1 of breaking").arg(share);
            if (!buy.isEmpty())
                tip += QStringLiteral("; ") + buy;
            tips << tip;
        }
        t.cells.push_back(cells);
        t.verdicts.push_back(std::move(verdicts));
        t.figures.push_back(shown);
        t.buys.push_back(buys);
        t.tooltips.push_back(tips);
    }
    return t;
}

// Each state column of the table becomes three CSV columns: the verdict, then "<state> figure",
// then "<state> buy".
QByteArray planCsvOf(const PlanTable &table, const StudyFigures &figures)
{
    Table csv;
    csv.headers = table.headers.mid(0, PlanTable::kStateColumn);
    for (qsizetype c = PlanTable::kStateColumn; c < table.headers.size(); ++c) {
        const QString &state = table.headers.at(c);
        csv.headers << state << state + QStringLiteral(" figure") << state + QStringLiteral(" buy");
    }
    for (std::size_t r = 0; r < table.cells.size(); ++r) {
        QStringList line = table.cells[r].mid(0, PlanTable::kStateColumn);
        // figures[r] has one entry per state, so s runs over the states and reaches the verdict at
        // kStateColumn + s.
        for (qsizetype s = 0; s < table.figures[r].size(); ++s)
            line << table.cells[r].at(PlanTable::kStateColumn + s) << table.figures[r].at(s)
                 << table.buys[r].at(s);
        csv.cells.push_back(line);
    }
    return toCsv(exportHeaderOf(figures), csv, {});
}

} // namespace analysis
