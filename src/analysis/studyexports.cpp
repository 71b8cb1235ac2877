// The texts an analysis session shows and exports, made from its figures.
#include "studyexports.h"

#include "analysis/stockcheck.h"
#include "physics/numtext.h"
#include "physics/pitch.h"

namespace analysis {

namespace {

QString stringName(bool octave)
{
    return octave ? QStringLiteral("octave string") : QStringLiteral("fundamental");
}

} // namespace

std::vector<QStringList> orderTextsOf(const StudyFigures &f, bool dotDecimals)
{
    return orderTexts(f.order, NoteNames(), f.snapshot.subject.settings.materialNames(),
                      tableOptionsOf(f.snapshot, dotDecimals));
}

QStringList orderHeadersOf(const StudyFigures &f)
{
    return orderHeaders(tableOptionsOf(f.snapshot, false));
}

QString totalsTextOf(const StudyFigures &f)
{
    const Totals &t = f.totals;
    const TensionUnit unit = f.snapshot.choices.tensionUnit;
    QString text = QStringLiteral("Strings: %1    Total load on the bridge: %2 %3")
                       .arg(t.strings)
                       .arg(RealToText(tensionIn(t.load, unit), 1).trimmed(), unitName(unit));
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
    std::vector<std::pair<QString, QString>> h = {
        {QStringLiteral("Description"), s.description},
        {QStringLiteral("Pitch standard a' (Hz)"),
         s.pitchStandard > 0 ? QString::number(s.pitchStandard) : QString()},
        {QStringLiteral("String length (cm)"), QString::number(s.stringLength)},
        {QStringLiteral("Diapason length (cm)"), QString::number(s.diapasonLength)},
    };
    if (!s.templateName.isEmpty()) {
        h.push_back({QStringLiteral("Template"), s.templateName});
        h.push_back({QStringLiteral("Template source"), s.templateSource});
    }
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
    const TableOptions options = tableOptionsOf(f.snapshot, true);
    std::vector<QStringList> tail = exportTail(
        f.totals, f.order, NoteNames(), f.snapshot.subject.settings.materialNames(), options);
    if (f.referenceTotals) {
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
    input.orderTotalRows = static_cast<int>(input.orderRows.size() - f.order.size());
    return input;
}

} // namespace analysis
