// The texts an analysis session shows and exports, made from its figures.
#include "studyexports.h"

#include "analysis/stockcheck.h"
#include "physics/numtext.h"
#include "physics/pitch.h"

#include <algorithm>
#include <map>
#include <set>

namespace analysis {

namespace {

// The word for the row named in the totals line's "Highest" part.
QString stringName(bool octave)
{
    return octave ? QStringLiteral("octave string") : QStringLiteral("fundamental");
}

// Whether the group lists the course.
bool holds(const NutGroup &group, int course)
{
    return std::find(group.courses.begin(), group.courses.end(), course) != group.courses.end();
}

// "1–11 at 58.5 cm (list: 59 cm)": \a courses at \a tenths, what the list
// has for them when that differs.
QString lengthPart(const std::vector<int> &courses, int tenths, const std::set<int> &listCm)
{
    // The courses are joined with an en dash.
    QString part = coursesText(courses, QChar(0x2013)) +
                   QStringLiteral(" at %1 cm").arg(nutCentimetres(tenths));
    // The comparison works in the units of tenths, where 59 cm is 5900, and the cast keeps the
    // product from overflowing int. A group at 5900 with a list length of 59 cm gets no note; a
    // group at 5850 with 59 cm gets "(list: 59 cm)".
    const bool other = std::any_of(listCm.begin(), listCm.end(), [tenths](int cm) {
        return static_cast<long long>(cm) * 100 != tenths;
    });
    if (other) {
        // The set gives each list length once, in ascending order.
        QStringList lengths;
        for (const int cm : listCm)
            lengths << QString::number(cm);
        part += QStringLiteral(" (list: %1 cm)").arg(lengths.join(QStringLiteral(", ")));
    }
    return part;
}

} // namespace

QString nutLengthsTextOf(const StudyFigures &f)
{
    const std::vector<StringFigures> &rows = f.analysed();
    // Returns empty at once when every analysed row's length in millimetres equals its list length
    // in centimetres times ten.
    const bool differs = std::any_of(rows.begin(), rows.end(), [](const StringFigures &r) {
        return r.lengthMm != static_cast<long double>(r.lengthCm) * 10.0L;
    });
    if (!differs)
        return {};
    QStringList parts;
    int firstCourses = 0;
    // A course can have two rows, fundamental and octave; the check against the last course pushed
    // keeps it once, as long as its rows are adjacent.
    for (std::size_t g = 0; g < f.nutGroups.size(); ++g) {
        const NutGroup &group = f.nutGroups[g];
        std::vector<int> courses;
        std::set<int> listCm;
        for (const StringFigures &r : rows) {
            if (!holds(group, r.course))
                continue;
            if (courses.empty() || courses.back() != r.course)
                courses.push_back(r.course);
            listCm.insert(r.lengthCm);
        }
        if (courses.empty())
            continue;
        // The course count of the first part decides between "Course" and "Courses".
        if (parts.isEmpty())
            firstCourses = static_cast<int>(courses.size());
        QString part = lengthPart(courses, group.tenths, listCm);
        // Only groups after the first are named.
        if (g > 0)
            part += QStringLiteral(" on ") + group.name;
        parts << part;
    }
    // A course strung since the groups were chosen keeps the list's length.
    std::map<int, std::vector<int>> byList;
    // Courses that no group holds are collected by their list length, and the map orders those
    // parts by ascending length. byList[] also makes an entry for grouped rows, which stays empty
    // and is skipped below.
    for (const StringFigures &r : rows) {
        const bool grouped = std::any_of(f.nutGroups.begin(), f.nutGroups.end(),
                                         [&r](const NutGroup &g) { return holds(g, r.course); });
        std::vector<int> &courses = byList[r.lengthCm];
        if (!grouped && (courses.empty() || courses.back() != r.course))
            courses.push_back(r.course);
    }
    for (const auto &[cm, courses] : byList) {
        if (courses.empty())
            continue;
        if (parts.isEmpty())
            firstCourses = static_cast<int>(courses.size());
        parts << coursesText(courses, QChar(0x2013)) +
                     QStringLiteral(" at the list's %1 cm").arg(cm);
    }
    if (parts.isEmpty())
        return {};
    // For example, a first part of only course 1 gives "Course 1 at 58.5 cm; 2–13 at …".
    return (firstCourses == 1 ? QStringLiteral("Course ") : QStringLiteral("Courses ")) +
           parts.join(QStringLiteral("; "));
}

// Orders the figures' order list with the subject's material names and the session's units.
std::vector<QStringList> orderTextsOf(const StudyFigures &f, bool dotDecimals)
{
    return orderTexts(f.order, NoteNames(), f.snapshot.subject.settings.materialNames(),
                      tableOptionsOf(f.snapshot, dotDecimals));
}

// The headers use the options with comma decimals.
QStringList orderHeadersOf(const StudyFigures &f)
{
    return orderHeaders(tableOptionsOf(f.snapshot, false));
}

// Each load is converted to the chosen tension unit and given with one decimal, its padding
// trimmed.
QString totalsTextOf(const StudyFigures &f)
{
    const Totals &t = f.totals;
    const TensionUnit unit = f.snapshot.choices.tensionUnit;
    QString text = QStringLiteral("Strings: %1    Total load on the bridge: %2 %3")
                       .arg(t.strings)
                       .arg(RealToText(tensionIn(t.load, unit), 1).trimmed(), unitName(unit));
    // nutLoads is non-empty only when at least two nut groups hold strings, because studyFigures()
    // clears it otherwise.
    if (!f.nutLoads.empty()) {
        QStringList loads;
        for (const auto &[name, load] : f.nutLoads)
            loads << QStringLiteral("%1 %2 %3")
                         .arg(name, RealToText(tensionIn(load, unit), 1).trimmed(), unitName(unit));
        text += QStringLiteral(" (%1)").arg(loads.join(QStringLiteral(", ")));
    }
    // The highest part needs both a ratio and a row index that is not negative. The ratio is shown
    // as a percentage, so 0.873 becomes "87.3 %".
    if (t.highestRatio && t.highestRow >= 0) {
        const StringFigures &r = f.analysed()[static_cast<std::size_t>(t.highestRow)];
        text += QStringLiteral("    Highest: %1 % of breaking, course %2 %3")
                    .arg(RealToText(*t.highestRatio * 100.0L, 1).trimmed())
                    .arg(r.course)
                    .arg(stringName(r.octave));
    }
    if (f.referenceTotals)
        text += QStringLiteral("    ") +
                referenceTotalsText(t, *f.referenceTotals, tableOptionsOf(f.snapshot, false));
    return text;
}

std::vector<std::pair<QString, QString>> exportHeaderOf(const StudyFigures &f)
{
    const Subject &s = f.snapshot.subject;
    const Choices &c = f.snapshot.choices;
    // Each pair is a label and its value, kept in the order the header shows them; a pitch
    // standard of zero or less gives an empty value.
    std::vector<std::pair<QString, QString>> h = {
        {QStringLiteral("Description"), s.description},
        {QStringLiteral("Pitch standard a' (Hz)"),
         s.pitchStandard > 0 ? QString::number(s.pitchStandard) : QString()},
        {QStringLiteral("String length (cm)"), QString::number(s.stringLength)},
        {QStringLiteral("Diapason length (cm)"), QString::number(s.diapasonLength)},
    };
    if (const QString lengths = nutLengthsTextOf(f); !lengths.isEmpty())
        h.push_back({QStringLiteral("Nut groups"), lengths});
    if (!s.templateName.isEmpty()) {
        h.push_back({QStringLiteral("Template"), s.templateName});
        h.push_back({QStringLiteral("Template source"), s.templateSource});
    }
    // The retuned rows exist only when the analysis pitch differs from the list's a', so these
    // lines appear only then.
    if (!f.retuned.empty()) {
        h.push_back({QStringLiteral("Analysed at a' (Hz)"),
                     QString::number(analysisPitch(c, s.pitchStandard))});
        h.push_back(
            {QStringLiteral("Retuning"), retuneNames().at(c.retune == Retune::KeepGauges ? 1 : 0)});
    }
    if (c.profile.mode != ProfileMode::AsList)
        h.push_back({QStringLiteral("Tension profile"),
                     profileModeNames().at(static_cast<int>(c.profile.mode))});
    h.push_back({QStringLiteral("Gauges"), snapNames().at(static_cast<int>(c.snap))});
    // Where the gauges and codes come from, when a maker's catalogue gives them.
    QStringList catalogues;
    const Preferences &p = f.snapshot.preferences;
    const QStringList materials = s.settings.materialNames();
    // One entry for each material whose chosen stock name matches an imported catalogue, such as
    // "Name (Maker, Date)", with the parentheses left out when the catalogue has neither maker nor
    // date.
    for (int m = 0; m < kMaterials; ++m) {
        const SharedCatalogue stock =
            importedCatalogue(p, p.stockNames[static_cast<std::size_t>(m)]);
        if (!stock)
            continue;
        QStringList about;
        for (const QString &part : {stock->maker, stock->date})
            if (!part.isEmpty())
                about << part;
        catalogues << QStringLiteral("%1: %2%3")
                          .arg(materials.value(m), stock->name,
                               about.isEmpty()
                                   ? QString()
                                   : QStringLiteral(" (%1)").arg(about.join(QStringLiteral(", "))));
    }
    if (!catalogues.isEmpty())
        h.push_back({QStringLiteral("String catalogues"), catalogues.join(QStringLiteral("; "))});
    h.push_back({QStringLiteral("Tensions"),
                 QStringLiteral("physical; the list window's formula gives its diameters for "
                                "1.94 % more than the tension typed there")});
    if (f.snapshot.reference) {
        for (auto &line : referenceHeader(*f.snapshot.reference, f.snapshot.referenceFile))
            h.push_back(std::move(line));
    }
    return h;
}

QByteArray csvOf(const StudyFigures &f)
{
    // The CSV always uses "." decimals.
    const TableOptions options = tableOptionsOf(f.snapshot, true);
    std::vector<QStringList> tail = exportTail(
        f.totals, f.order, NoteNames(), f.snapshot.subject.settings.materialNames(), options);
    // Each nut group's load after the total load.
    auto at = tail.begin() + 2;
    for (const auto &[name, load] : f.nutLoads)
        at = tail.insert(
                 at, {QStringLiteral("Load on %1 (%2)").arg(name, unitName(options.tensionUnit)),
                      tableNumber(tensionIn(load, options.tensionUnit), 1, options)}) +
             1;
    if (f.referenceTotals) {
        // An empty line separates the reference's lines from the totals.
        tail.push_back({});
        const QString only = referenceOnlyText(
            f.referenceRows, referenceOnlyRows(f.comparison, f.referenceRows.size()));
        for (QStringList &line : referenceTail(f.totals, *f.referenceTotals, only, options))
            tail.push_back(std::move(line));
    }
    return toCsv(exportHeaderOf(f), tableOf(f, true), tail);
}

PrintInput printInputOf(const StudyFigures &f)
{
    PrintInput input;
    input.title = QStringLiteral("Mirravo32 String Analysis");
    input.header = exportHeaderOf(f);
    input.table = f.table;
    input.totals = totalsTextOf(f);
    input.orderHeaders = orderHeadersOf(f);
    input.orderRows = orderTextsOf(f, false);
    // The lines orderTexts() gives beyond one per order item, which are the totals it puts last.
    input.orderTotalRows = static_cast<int>(input.orderRows.size() - f.order.size());
    return input;
}

} // namespace analysis
