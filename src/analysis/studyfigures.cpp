// The figures of an analysis session computed from its snapshot, and its table.
#include "studyfigures.h"

#include "analysis/bassrows.h"
#include "analysis/profile.h"
#include "analysis/stringdesign.h"
#include "physics/pitch.h"

#include <algorithm>
#include <iterator>

namespace analysis {

namespace {

// Collects what completeBassFigures() needs from the snapshot: densities from the subject, limits,
// warnings and elasticities from the preferences, and the designs from the choices.
BassConditions bassConditionsOf(const StudySnapshot &snapshot)
{
    const Preferences &p = snapshot.preferences;
    BassConditions c;
    c.densities = snapshot.subject.settings.materialDensities();
    c.limits = p.limits;
    c.warningRatio = p.warningRatio;
    c.elasticities = p.elasticities;
    c.warnings = p.bassWarnings;
    c.designs = snapshot.choices.designs;
    return c;
}

// A default StringDesign when no design was chosen for this course and string.
StringDesign designOf(const Choices &choices, int course, bool octave)
{
    const auto found = choices.designs.find({course, octave});
    return found != choices.designs.end() ? found->second : StringDesign{};
}

} // namespace

// A chosen pitch always wins. Otherwise the list's a' is used when it lies between kLowestAHz and
// kHighestAHz, and 440 when it does not, so a list with no pitch standard (0) is analysed at 440.
int analysisPitch(const Choices &choices, int listAHz)
{
    if (choices.analysedAt)
        return *choices.analysedAt;
    return listAHz >= kLowestAHz && listAHz <= kHighestAHz ? listAHz : 440;
}

// Runs the whole computation on the reference's own subject and choices, but with the session's
// preferences, and keeps only its analysed rows and totals.
ReferenceFigures referenceFiguresOf(const Reference &reference, const Preferences &preferences)
{
    StudySnapshot own;
    own.subject = reference.subject;
    own.choices = reference.choices;
    own.preferences = preferences;
    const StudyFigures f = studyFigures(std::move(own));
    return {f.analysed(), f.totals};
}

StudyFigures studyFigures(StudySnapshot snapshot, const ReferenceFigures *reference)
{
    StudyFigures f;
    f.snapshot = std::move(snapshot);
    const Subject &subject = f.snapshot.subject;
    const Choices &choices = f.snapshot.choices;
    const Preferences &p = f.snapshot.preferences;
    // The profile's tensions in copies of the records; the list keeps its own.
    const std::array<stringOb, kCourses> courses = withProfile(subject.courses, choices.profile);
    Conditions conditions;
    conditions.limits = p.limits;
    conditions.warningRatio = p.warningRatio;
    conditions.retune = choices.retune;
    conditions.lengthTenths = courseTenths(choices.nutGroups);
    BassConditions bass = bassConditionsOf(f.snapshot);
    f.rows = analyseStrings(courses, subject.settings, conditions);
    const int listAHz = subject.pitchStandard;
    const int target = analysisPitch(choices, listAHz);
    // Retuned rows are made only when the list gives an a' and the analysis pitch differs from it.
    if (listAHz > 0 && target != listAHz) {
        conditions.retuneTo = target;
        conditions.retune = choices.retune;
        f.retuned = analyseStrings(courses, subject.settings, conditions);
    }
    // The strings as the list makes them differ only where a string is
    // designed.
    if (!bass.designs.empty())
        f.plain = f.retuned.empty() ? f.rows : f.retuned;
    completeBassFigures(f.rows, bass);
    completeBassFigures(f.retuned, bass);
    bass.designs.clear();
    completeBassFigures(f.plain, bass);
    const std::vector<StringFigures> &now = f.analysed();
    for (int c = 1; c <= kCourses; ++c) {
        const auto i = static_cast<std::size_t>(c - 1);
        const bool hasOctave = std::any_of(
            f.rows.begin(), f.rows.end(), [c](const auto &r) { return r.course == c && r.octave; });
        // A course with no count chosen gets the default, which depends on whether any of its rows
        // is an octave string.
        f.stringCounts[i] = choices.strings[i].value_or(defaultFundamentalStrings(c, hasOctave));
    }
    f.gauges = snapRows(now, gaugeCataloguesOf(p), choices.snap);
    f.stock = checkStock(now, f.gauges, p, choices.snap);
    f.totals = totalsOf(now, f.stringCounts);
    // Without chosen groups, the groups come from the list.
    f.nutGroups = choices.nutGroups.empty() ? listNutGroups(subject) : choices.nutGroups;
    for (const NutGroup &group : f.nutGroups) {
        std::vector<StringFigures> held;
        std::copy_if(now.begin(), now.end(), std::back_inserter(held), [&group](const auto &r) {
            return std::find(group.courses.begin(), group.courses.end(), r.course) !=
                   group.courses.end();
        });
        if (!held.empty())
            f.nutLoads.push_back({group.name, totalsOf(held, f.stringCounts).load});
    }
    // With fewer than two groups holding strings, no per-group loads are kept, so the totals line
    // and the CSV leave them out.
    if (f.nutLoads.size() < 2)
        f.nutLoads.clear();
    const QStringList names = subject.settings.materialNames();
    // One construction for each row of the analysed figures, in their order, which orderList()
    // expects.
    for (const StringFigures &row : now)
        f.constructions << describe(designOf(choices, row.course, row.octave), names);
    f.order = orderList(now, f.gauges, f.stringCounts, f.constructions);
    orderFromStock(f.order, now, f.stock);
    if (f.snapshot.reference) {
        // Reference figures passed in are reused; otherwise they are computed from the reference
        // here.
        const ReferenceFigures theirs =
            reference ? *reference : referenceFiguresOf(*f.snapshot.reference, p);
        f.referenceRows = theirs.rows;
        f.referenceTotals = theirs.totals;
        f.comparison = compareStrings(now, f.referenceRows);
    }
    // The table is made last because tableOf() reads the rows, gauges, stock, constructions and
    // comparison set above.
    f.table = tableOf(f, false);
    return f;
}

TableOptions tableOptionsOf(const StudySnapshot &snapshot, bool dotDecimals)
{
    TableOptions options;
    options.tensionUnit = snapshot.choices.tensionUnit;
    options.diameterUnit = snapshot.choices.diameterUnit;
    options.warningRatio = snapshot.preferences.warningRatio;
    options.limits = snapshot.preferences.limits;
    options.dotDecimals = dotDecimals;
    return options;
}

// Columns are added in a fixed order: the analysis, the gauges, the stock only when any stock was
// found, the bass figures, then the comparison only when there is a reference. Stock warnings are
// marked before the comparison columns are added.
Table tableOf(const StudyFigures &f, bool dotDecimals)
{
    const StudySnapshot &s = f.snapshot;
    const TableOptions options = tableOptionsOf(s, dotDecimals);
    const QStringList materials = s.subject.settings.materialNames();
    const int target = analysisPitch(s.choices, s.subject.pitchStandard);
    Table table = makeTable(f.rows, f.retuned, NoteNames(), materials, target, s.choices.retune,
                            options, f.stringCounts);
    const MaterialDensities densities = s.subject.settings.materialDensities();
    const int equivalent = s.choices.equivalentMaterial;
    appendGaugeColumns(table, f.analysed(), f.gauges, equivalent,
                       equivalent >= 0 ? materials.value(equivalent) : QString(), densities,
                       options);
    if (anyStock(f.stock))
        appendStockColumns(table, f.analysed(), f.stock, options);
    appendBassColumns(table, f.analysed(), f.constructions, densities[0], options,
                      s.choices.bassFigures);
    markStockWarnings(table, f.analysed(), f.stock, options);
    if (s.reference)
        appendComparisonColumns(table, f.comparison, options);
    return table;
}

} // namespace analysis
