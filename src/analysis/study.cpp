// One analysis session: the choices, the preferences, the figures and the
// export texts built from them, and the choices' file beside a set.

#include "study.h"

#include "analysis/analysisfile.h"

#include "physics/numtext.h"
#include "physics/pitch.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <map>

namespace analysis {

namespace {

QString stringName(bool octave)
{
    return octave ? QStringLiteral("octave string") : QStringLiteral("fundamental");
}

// A number as the user typed it: the locale's separator or ".".
std::optional<long double> typedNumber(const QString &text)
{
    try {
        return textToNumber(text);
    } catch (const ConversionError &) {
        return std::nullopt;
    }
}

// The a' of the analysis: the one chosen, else the list's when it is one the
// analysis may take, else 440.
int targetOf(const Choices &choices, int listAHz)
{
    if (choices.analysedAt)
        return *choices.analysedAt;
    return listAHz >= kLowestAHz && listAHz <= kHighestAHz ? listAHz : 440;
}

} // namespace

Study::Study(std::function<Subject()> source, QString preferencesFile)
    : m_source(std::move(source)), m_preferencesFile(std::move(preferencesFile))
{
    m_choices = freshChoices();
    m_savedState = state();
}

// ---------------------------------------------------------------------------
// Changes

void Study::changed()
{
    m_referenceFigures.reset();
    m_figures.reset();
    m_changed.notify();
}

void Study::instrumentChanged()
{
    // The reference keeps its own instrument.
    m_figures.reset();
    m_changed.notify();
}

Choices Study::freshChoices() const
{
    Choices fresh;
    fresh.tensionUnit = prefs().tensionUnit;
    fresh.diameterUnit = prefs().diameterUnit;
    return fresh;
}

void Study::applyChoices(const Choices &choices)
{
    m_choices = choices;
    // The units shown follow the set; the user's defaults stay.
    prefs().tensionUnit = choices.tensionUnit;
    prefs().diameterUnit = choices.diameterUnit;
    m_worthKeeping = true;
    changed();
}

int Study::analysedAt() const
{
    return targetOf(m_choices, subject().pitchStandard);
}

bool Study::isRetuned() const
{
    const int listAHz = subject().pitchStandard;
    return listAHz > 0 && analysedAt() != listAHz;
}

void Study::setAnalysedAt(int aHz)
{
    if (aHz < kLowestAHz || aHz > kHighestAHz)
        throw Refusal(QStringLiteral("a' (Hz): enter a whole number from %1 to %2.")
                          .arg(kLowestAHz)
                          .arg(kHighestAHz));
    std::optional<int> chosen;
    if (aHz != subject().pitchStandard)
        chosen = aHz;
    choose(m_choices.analysedAt, chosen);
}

void Study::setRetune(Retune retune)
{
    choose(m_choices.retune, retune);
}

void Study::setProfileMode(ProfileMode mode)
{
    choose(m_choices.profile.mode, mode);
}

long double Study::profileValue(ProfileField field) const
{
    const Profile &p = m_choices.profile;
    switch (field) {
    case ProfileField::EqualStopped:
        return p.equalStopped;
    case ProfileField::EqualOctave:
        return p.equalOctave;
    case ProfileField::EqualDiapason:
        return p.equalDiapason;
    case ProfileField::ScaledFirst:
        return p.scaledFirst;
    case ProfileField::ScaledStep:
        return p.scaledStep;
    case ProfileField::ScaledFloor:
        break;
    }
    return p.scaledFloor;
}

void Study::setProfileText(ProfileField field, const QString &text)
{
    const bool step = field == ProfileField::ScaledStep;
    const std::optional<long double> value = typedNumber(text);
    const bool ok = value && (step ? *value >= 0.0L && *value < 100.0L : *value > 0.0L);
    const QString caption = profileFieldCaption(field);
    if (!ok) {
        throw Refusal(step ? QStringLiteral("%1: enter a number from 0 to below 100.").arg(caption)
                           : QStringLiteral("%1: enter a number above 0.").arg(caption));
    }
    if (!step && !isProfileTension(*value))
        throw Refusal(QStringLiteral("%1: enter a number above 0 and below 1.7e38.").arg(caption));
    Profile &p = m_choices.profile;
    long double *const targets[kProfileFields] = {&p.equalStopped, &p.equalOctave, &p.equalDiapason,
                                                  &p.scaledFirst,  &p.scaledStep,  &p.scaledFloor};
    choose(*targets[static_cast<int>(field)], *value);
}

void Study::setCustomTension(int row, const QString &text)
{
    const std::vector<StringFigures> &strings = listRows();
    if (m_choices.profile.mode != ProfileMode::Custom || row < 0 ||
        row >= static_cast<int>(strings.size()) || !strings[static_cast<std::size_t>(row)].computed)
        return;
    const StringFigures &s = strings[static_cast<std::size_t>(row)];
    const std::optional<long double> typed = typedNumber(text);
    if (!typed || !(*typed > 0.0L))
        throw Refusal(QStringLiteral("Tension of course %1 %2: enter a number above 0.")
                          .arg(s.course)
                          .arg(stringName(s.octave)));
    // Typed in the unit shown; kept in newtons.
    const long double newtons = tensionFrom(*typed, m_choices.tensionUnit);
    if (!isProfileTension(newtons))
        throw Refusal(QStringLiteral("Tension of course %1 %2: enter a number above 0 and below "
                                     "1.7e38 N.")
                          .arg(s.course)
                          .arg(stringName(s.octave)));
    m_choices.profile.custom[{s.course, s.octave}] = newtons;
    m_worthKeeping = true;
    changed();
}

void Study::setStrings(int course, int strings)
{
    if (course < 1 || course > kCourses || strings < 1 || strings > 2)
        throw Refusal(QStringLiteral("Strings of course %1: 1 or 2.").arg(course));
    m_choices.strings[static_cast<std::size_t>(course - 1)] = strings;
    m_worthKeeping = true;
    changed();
}

void Study::setTensionUnit(TensionUnit unit)
{
    // The user's default too, kept for the next session.
    prefs().tensionUnit = unit;
    if (choose(m_choices.tensionUnit, unit))
        savePreferences();
}

void Study::setDiameterUnit(DiameterUnit unit)
{
    prefs().diameterUnit = unit;
    if (choose(m_choices.diameterUnit, unit))
        savePreferences();
}

void Study::setSnap(Snap snap)
{
    choose(m_choices.snap, snap);
}

void Study::setEquivalentMaterial(int material)
{
    const int chosen = material >= 0 && material < kMaterials ? material : -1;
    choose(m_choices.equivalentMaterial, chosen);
}

void Study::setDesign(int course, bool octave, const StringDesign &design)
{
    if (course < 1 || course > kCourses)
        throw Refusal(
            QStringLiteral("Course %1: there are courses 1 to %2.").arg(course).arg(kCourses));
    const StringKey key{course, octave};
    if (design.kind == StringKind::Plain) {
        if (m_choices.designs.erase(key) > 0) {
            m_worthKeeping = true;
            changed();
        }
        return;
    }
    try {
        (void)figuresOf(design, materialDensities());
    } catch (const AppError &e) {
        throw Refusal(QString::fromStdString(e.what()));
    }
    const auto found = m_choices.designs.find(key);
    if (found != m_choices.designs.end() && found->second == design)
        return;
    m_choices.designs[key] = design;
    m_choices.bassFigures = true;
    m_worthKeeping = true;
    changed();
}

void Study::setBassFigures(bool shown)
{
    choose(m_choices.bassFigures, shown);
}

StringDesign Study::design(int course, bool octave) const
{
    const auto found = m_choices.designs.find({course, octave});
    return found != m_choices.designs.end() ? found->second : StringDesign{};
}

void Study::restore(const State &state)
{
    m_reference = state.reference;
    m_referenceFile =
        m_reference ? referenceFileState(*m_reference) : ReferenceFile::FromInstrument;
    applyChoices(state.choices);
}

QString Study::stepName(const State &before, const State &after)
{
    if (before.choices == after.choices)
        return QStringLiteral("Reference");
    if (before.reference == after.reference)
        return changeName(before.choices, after.choices);
    return QStringLiteral("Choices");
}

void Study::referenceChanged()
{
    m_referenceFile =
        m_reference ? referenceFileState(*m_reference) : ReferenceFile::FromInstrument;
    m_worthKeeping = true;
    changed();
}

QStringList Study::compareWith(const QString &path)
{
    QStringList warnings;
    try {
        m_reference = referenceFromSetFile(path, subject().settings, &warnings);
    } catch (const FileError &e) {
        throw Refusal(QString::fromStdString(e.what()));
    }
    referenceChanged();
    return warnings;
}

void Study::pinReference()
{
    m_reference = pinnedReference(subject(), m_choices);
    referenceChanged();
}

void Study::clearReference()
{
    if (!m_reference)
        return;
    m_reference.reset();
    referenceChanged();
}

void Study::setReference(const std::optional<Reference> &reference)
{
    if (reference == m_reference)
        return;
    m_reference = reference;
    referenceChanged();
}

void Study::checkReferenceFile()
{
    if (!m_reference)
        return;
    const ReferenceFile state = referenceFileState(*m_reference);
    if (state != m_referenceFile) {
        m_referenceFile = state;
        changed();
    }
}

const std::vector<StringComparison> &Study::comparison() const
{
    return figures().comparison;
}

const std::optional<Totals> &Study::referenceTotals() const
{
    return figures().referenceTotals;
}

// ---------------------------------------------------------------------------
// Preferences

Preferences &Study::prefs() const
{
    if (!m_prefs) {
        if (m_preferencesFile.isEmpty()) {
            m_prefs.emplace();
        } else {
            QSettings store(m_preferencesFile, QSettings::IniFormat);
            m_prefs = Preferences::load(store);
        }
    }
    return *m_prefs;
}

const Preferences &Study::preferences() const
{
    return prefs();
}

void Study::savePreferences()
{
    if (m_preferencesFile.isEmpty())
        return;
    // The units of the file are the user's defaults, whatever a set shows.
    QSettings store(m_preferencesFile, QSettings::IniFormat);
    prefs().save(store);
}

void Study::setLimits(const MaterialLimits &limits, long double warningRatio)
{
    prefs().limits = limits;
    prefs().warningRatio = warningRatio;
    changed();
    savePreferences();
}

void Study::setCatalogues(const GaugeCatalogues &catalogues)
{
    prefs().catalogues = catalogues;
    changed();
    savePreferences();
}

void Study::setBassPreferences(const std::vector<Metal> &metals, const Elasticities &elasticities,
                               const BassWarnings &warnings)
{
    if (metals.empty())
        throw Refusal(QStringLiteral("Metals: keep at least one."));
    for (const Metal &metal : metals) {
        if (metal.name.trimmed().isEmpty())
            throw Refusal(QStringLiteral("Metals: every metal needs a name."));
        if (!(metal.density > 0.0L) || !std::isfinite(metal.density))
            throw Refusal(
                QStringLiteral("Density of %1 (kg/m³): enter a number above 0.").arg(metal.name));
    }
    if (!(warnings.dullCents > 0.0L))
        throw Refusal(QStringLiteral("Dull from (cents): enter a number above 0."));
    if (!(warnings.loadedLowest > 0.0L) || !(warnings.loadedHighest > warnings.loadedLowest))
        throw Refusal(QStringLiteral("Loaded strings (Hz·m): enter a lowest above 0 and a "
                                     "highest above it."));
    prefs().metals = metals;
    prefs().elasticities = elasticities;
    prefs().bassWarnings = warnings;
    changed();
    savePreferences();
}

void Study::setWireCatalogue(const GaugeCatalogue &catalogue)
{
    try {
        (void)catalogue.gauges();
    } catch (const AppError &e) {
        throw Refusal(QString::fromStdString(e.what()));
    }
    prefs().wireCatalogue = catalogue;
    changed();
    savePreferences();
}

// ---------------------------------------------------------------------------
// Figures

const Study::Figures &Study::figures() const
{
    if (m_figures)
        return *m_figures;
    Figures f;
    f.subject = m_source ? m_source() : Subject{};
    const Preferences &p = prefs();
    // The profile's tensions in copies of the records; the list keeps its own.
    const std::array<stringOb, kCourses> courses =
        withProfile(f.subject.courses, m_choices.profile);
    Conditions conditions;
    conditions.limits = p.limits;
    conditions.warningRatio = p.warningRatio;
    BassConditions bass = bassConditions(f.subject);
    f.rows = analyseStrings(courses, f.subject.settings, conditions);
    const int listAHz = f.subject.pitchStandard;
    const int target = targetOf(m_choices, listAHz);
    if (listAHz > 0 && target != listAHz) {
        conditions.retuneTo = target;
        conditions.retune = m_choices.retune;
        f.retuned = analyseStrings(courses, f.subject.settings, conditions);
    }
    // The strings as the list makes them differ only where a string is
    // designed.
    if (!bass.designs.empty())
        f.plain = f.retuned.empty() ? f.rows : f.retuned;
    completeBassFigures(f.rows, bass);
    completeBassFigures(f.retuned, bass);
    bass.designs.clear();
    completeBassFigures(f.plain, bass);
    const std::vector<StringFigures> &now = f.retuned.empty() ? f.rows : f.retuned;
    for (int c = 1; c <= kCourses; ++c) {
        const auto i = static_cast<std::size_t>(c - 1);
        const bool hasOctave = std::any_of(
            f.rows.begin(), f.rows.end(), [c](const auto &r) { return r.course == c && r.octave; });
        f.stringCounts[i] = m_choices.strings[i].value_or(defaultFundamentalStrings(c, hasOctave));
    }
    f.gauges = snapRows(now, p.catalogues, m_choices.snap);
    f.totals = totalsOf(now, f.stringCounts);
    std::vector<std::optional<long double>> gauges;
    for (const SnappedGauge &g : f.gauges)
        gauges.push_back(g.gauge);
    f.order = orderList(now, gauges, f.stringCounts);
    // The strings that are not plain are bought by their construction.
    const QStringList names = f.subject.settings.materialNames();
    std::map<std::pair<QString, long double>, int> built;
    for (const StringFigures &row : now) {
        const StringDesign d = design(row.course, row.octave);
        QString words = describe(d, names);
        f.constructions << words;
        if (words.isEmpty() || !row.computed)
            continue;
        if (row.gutEquivalent)
            words +=
                QStringLiteral(", gut-equivalent %1 mm").arg(RealToDotText(*row.gutEquivalent, 2));
        const auto course = static_cast<std::size_t>(row.course - 1);
        built[{words, row.outerDiameter.value_or(0.0L)}] += row.octave ? 1 : f.stringCounts[course];
    }
    for (const auto &[key, n] : built)
        f.order.push_back({-1, key.second, n, key.first});
    if (m_reference) {
        if (!m_referenceFigures) {
            // The reference's strings as a session of its own would show
            // them, with the same limits, catalogues and moduli.
            const Reference reference = *m_reference;
            Study other([reference] { return reference.subject; });
            other.m_prefs = p;
            other.applyChoices(reference.choices);
            m_referenceFigures = ReferenceFigures{other.rows(), other.totals()};
        }
        f.referenceRows = m_referenceFigures->rows;
        f.referenceTotals = m_referenceFigures->totals;
        f.comparison = compareStrings(now, f.referenceRows);
    }
    m_figures = std::move(f);
    m_figures->table = buildTable(*m_figures, false);
    return *m_figures;
}

TableOptions Study::tableOptions(bool dotDecimals) const
{
    TableOptions options;
    options.tensionUnit = m_choices.tensionUnit;
    options.diameterUnit = m_choices.diameterUnit;
    options.warningRatio = prefs().warningRatio;
    options.limits = prefs().limits;
    options.dotDecimals = dotDecimals;
    return options;
}

Table Study::buildTable(const Figures &f, bool dotDecimals) const
{
    const TableOptions options = tableOptions(dotDecimals);
    const QStringList materials = f.subject.settings.materialNames();
    const std::vector<StringFigures> &now = f.retuned.empty() ? f.rows : f.retuned;
    const int target = targetOf(m_choices, f.subject.pitchStandard);
    Table table = makeTable(f.rows, f.retuned, NoteNames(), materials, target, m_choices.retune,
                            options, f.stringCounts);
    const MaterialDensities densities = f.subject.settings.materialDensities();
    const int equivalent = m_choices.equivalentMaterial;
    appendGaugeColumns(table, now, f.gauges, equivalent,
                       equivalent >= 0 ? materials.value(equivalent) : QString(), densities,
                       options);
    appendBassColumns(table, now, f.constructions, densities[0], options, m_choices.bassFigures);
    if (m_reference)
        appendComparisonColumns(table, f.comparison, options);
    return table;
}

const Subject &Study::subject() const
{
    return figures().subject;
}

const std::vector<StringFigures> &Study::listRows() const
{
    return figures().rows;
}

const std::vector<StringFigures> &Study::rows() const
{
    const Figures &f = figures();
    return f.retuned.empty() ? f.rows : f.retuned;
}

const std::vector<StringFigures> &Study::plainRows() const
{
    const Figures &f = figures();
    return m_choices.designs.empty() ? rows() : f.plain;
}

const Table &Study::table() const
{
    return figures().table;
}

Table Study::fileTable() const
{
    return buildTable(figures(), true);
}

const Totals &Study::totals() const
{
    return figures().totals;
}

const std::vector<OrderLine> &Study::order() const
{
    return figures().order;
}

const std::array<int, kCourses> &Study::stringCounts() const
{
    return figures().stringCounts;
}

QStringList Study::materialNames() const
{
    return subject().settings.materialNames();
}

MaterialDensities Study::materialDensities() const
{
    return subject().settings.materialDensities();
}

QStringList Study::constructions() const
{
    return figures().constructions;
}

BassConditions Study::bassConditions(const Subject &subject) const
{
    const Preferences &p = prefs();
    BassConditions c;
    c.densities = subject.settings.materialDensities();
    c.limits = p.limits;
    c.warningRatio = p.warningRatio;
    c.elasticities = p.elasticities;
    c.warnings = p.bassWarnings;
    c.designs = m_choices.designs;
    return c;
}

std::vector<QStringList> Study::orderTexts(bool dotDecimals) const
{
    return analysis::orderTexts(order(), materialNames(), tableOptions(dotDecimals));
}

QString Study::totalsText() const
{
    const Totals &t = totals();
    const TensionUnit unit = m_choices.tensionUnit;
    QString text = QStringLiteral("Strings: %1    Total load on the bridge: %2 %3")
                       .arg(t.strings)
                       .arg(RealToText(tensionIn(t.load, unit), 1).trimmed(), unitName(unit));
    if (t.highestRatio && t.highestRow >= 0) {
        const StringFigures &r = rows()[static_cast<std::size_t>(t.highestRow)];
        text += QStringLiteral("    Highest: %1 % of breaking, course %2 %3")
                    .arg(RealToText(*t.highestRatio * 100.0L, 1).trimmed())
                    .arg(r.course)
                    .arg(stringName(r.octave));
    }
    if (const auto &reference = figures().referenceTotals)
        text += QStringLiteral("    ") + referenceTotalsText(t, *reference, tableOptions(false));
    return text;
}

// ---------------------------------------------------------------------------
// Exports

std::vector<std::pair<QString, QString>> Study::exportHeader() const
{
    const Subject &s = subject();
    std::vector<std::pair<QString, QString>> h = {
        {QStringLiteral("Description"), s.description},
        {QStringLiteral("Pitch standard a' (Hz)"),
         s.pitchStandard > 0 ? QString::number(s.pitchStandard) : QString()},
        {QStringLiteral("String length (cm)"), QString::number(s.stringLength)},
        {QStringLiteral("Diapason length (cm)"), QString::number(s.diapasonLength)},
    };
    if (!figures().retuned.empty()) {
        h.push_back({QStringLiteral("Analysed at a' (Hz)"), QString::number(analysedAt())});
        h.push_back({QStringLiteral("Retuning"),
                     retuneNames().at(m_choices.retune == Retune::KeepGauges ? 1 : 0)});
    }
    if (m_choices.profile.mode != ProfileMode::AsList)
        h.push_back({QStringLiteral("Tension profile"),
                     profileModeNames().at(static_cast<int>(m_choices.profile.mode))});
    h.push_back({QStringLiteral("Gauges"), snapNames().at(static_cast<int>(m_choices.snap))});
    if (m_reference) {
        for (auto &line : referenceHeader(*m_reference, m_referenceFile))
            h.push_back(std::move(line));
    }
    return h;
}

QByteArray Study::csv() const
{
    std::vector<QStringList> tail =
        exportTail(totals(), order(), materialNames(), tableOptions(true));
    const Figures &f = figures();
    if (f.referenceTotals) {
        tail.push_back({});
        const QString only = referenceOnlyText(
            f.referenceRows, referenceOnlyRows(f.comparison, f.referenceRows.size()));
        for (QStringList &line :
             referenceTail(f.totals, *f.referenceTotals, only, tableOptions(true)))
            tail.push_back(std::move(line));
    }
    return toCsv(exportHeader(), fileTable(), tail);
}

PrintInput Study::printInput() const
{
    PrintInput input;
    input.title = QStringLiteral("Mirravo32 String Analysis");
    input.header = exportHeader();
    input.table = table();
    input.totals = totalsText();
    input.orderHeaders = {QStringLiteral("Material"),
                          QStringLiteral("Gauge (%1)").arg(unitName(m_choices.diameterUnit)),
                          QStringLiteral("Strings")};
    input.orderRows = orderTexts(false);
    return input;
}

// ---------------------------------------------------------------------------
// The file beside a set

void Study::setFileEvent(const QString &path, bool saved)
{
    const QString file = analysisFilePath(path);
    const QString name = QFileInfo(file).fileName();
    if (saved) {
        try {
            if (m_worthKeeping) {
                writeAnalysisFile(file, {m_choices, m_reference});
            } else if (file != m_unreadFile) {
                // Nothing to keep: an older file there would bring back
                // another set's choices.
                removeAnalysisFile(file);
            }
        } catch (const FileError &) {
            throw Refusal((m_worthKeeping ? QStringLiteral("The analysis file %1 could not be "
                                                           "written; the set itself was saved.")
                                          : QStringLiteral("The analysis file %1 could not be "
                                                           "removed; the set itself was saved."))
                              .arg(name));
        }
        m_savedState = state();
        return;
    }
    ++m_openedSets;
    // A set without an analysis file starts from the list as it is.
    m_choices = freshChoices();
    m_reference.reset();
    m_referenceFile = ReferenceFile::FromInstrument;
    m_worthKeeping = false;
    m_unreadFile.clear();
    m_savedState = state();
    if (!QFileInfo(file).isFile()) {
        changed();
        return;
    }
    AnalysisFile read;
    try {
        read = readAnalysisFile(file);
    } catch (const FileError &) {
        m_unreadFile = file;
        changed();
        throw Refusal(QStringLiteral("The analysis file %1 could not be read and was ignored; "
                                     "the set itself was opened.")
                          .arg(name));
    }
    m_reference = read.reference;
    m_referenceFile =
        m_reference ? referenceFileState(*m_reference) : ReferenceFile::FromInstrument;
    m_savedState = {read.choices, read.reference};
    applyChoices(read.choices);
}

} // namespace analysis
