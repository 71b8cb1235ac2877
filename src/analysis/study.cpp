// One analysis session: its choices and reference, their analysis file and
// whether they are saved, its preferences, and the notices of its changes.
#include "study.h"

#include "analysis/analysisfile.h"
#include "analysis/studyexports.h"
#include "physics/numtext.h"

#include <QFileInfo>

#include <cmath>

namespace analysis {

namespace {

// Gives the name used in refusal messages for the string of a course: the octave string, or else
// the fundamental.
QString stringName(bool octave)
{
    return octave ? QStringLiteral("octave string") : QStringLiteral("fundamental");
}

// A number as the user typed it: the locale's separator or ".".
std::optional<long double> typedNumber(const QString &text)
{
    // A text that textToNumber cannot read comes back empty rather than as a ConversionError, so
    // each caller can throw its own Refusal naming its field.
    try {
        return textToNumber(text);
    } catch (const ConversionError &) {
        return std::nullopt;
    }
}

} // namespace

// The preferences get a callback for the material names: those of the source's settings, or the
// defaults when no source was given. m_source is declared before m_preferences, so it is already
// set when that callback can run.
Study::Study(std::function<Subject()> source, QString preferencesFile, QString catalogueFolder)
    : m_source(std::move(source)),
      m_preferences(std::move(preferencesFile), std::move(catalogueFolder), [this] {
          return m_source ? m_source().settings.materialNames()
                          : SettingsList::defaults().materialNames();
      })
{
    // freshChoices() reads the units from m_preferences, which is already built here; saving
    // state() right after means a new session has no unsaved choices.
    m_choices = freshChoices();
    m_savedState = state();
}

// Drops every cached result before telling the listeners, so a listener that asks for figures()
// gets them computed from the new state. The reference figures are dropped too, because they
// follow the preferences.
void Study::changed()
{
    m_referenceFigures.reset();
    m_figures.reset();
    m_plan.reset();
    m_planTable.reset();
    m_changed.notify();
}

// Unlike changed(), m_referenceFigures is kept, since only the instrument moved.
void Study::instrumentChanged()
{
    // The reference keeps its own instrument.
    m_figures.reset();
    m_plan.reset();
    m_planTable.reset();
    m_changed.notify();
}

// A default Choices with only the two units taken from the user's preferences.
Choices Study::freshChoices() const
{
    Choices fresh;
    fresh.tensionUnit = m_preferences.get().tensionUnit;
    fresh.diameterUnit = m_preferences.get().diameterUnit;
    return fresh;
}

// Takes the whole set and notifies even when it equals the current one, and marks it worth
// keeping. The units are edited into the preferences here but not written to their file.
void Study::applyChoices(const Choices &choices)
{
    m_choices = choices;
    // The units shown follow the set; the user's defaults stay.
    m_preferences.edit().tensionUnit = choices.tensionUnit;
    m_preferences.edit().diameterUnit = choices.diameterUnit;
    m_worthKeeping = true;
    changed();
}

// Goes through subject(), which computes the figures when they are not cached.
int Study::analysedAt() const
{
    return analysisPitch(m_choices, subject().pitchStandard);
}

// A list without a pitch standard (0 or below) is never counted as retuned. For example, a list at
// 415 analysed at 440 gives true.
bool Study::isRetuned() const
{
    const int listAHz = subject().pitchStandard;
    return listAHz > 0 && analysedAt() != listAHz;
}

// Checks the range before anything changes, so a refusal leaves the choices as they were.
void Study::setAnalysedAt(int aHz)
{
    if (aHz < kLowestAHz || aHz > kHighestAHz)
        throw Refusal(QStringLiteral("a' (Hz): enter a whole number from %1 to %2.")
                          .arg(kLowestAHz)
                          .arg(kHighestAHz));
    // An a' equal to the list's is stored as empty. For example, with a list at 415, choosing 415
    // keeps nothing, and the analysis follows the list if its a' changes later.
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

// ScaledFloor breaks out to the return after the switch, so every path returns a value.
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
    // The step must be from 0 up to but not including 100. Every other field must be above 0; a
    // NaN fails both tests.
    const bool ok = value && (step ? *value >= 0.0L && *value < 100.0L : *value > 0.0L);
    const QString caption = profileFieldCaption(field);
    if (!ok) {
        throw Refusal(step ? QStringLiteral("%1: enter a number from 0 to below 100.").arg(caption)
                           : QStringLiteral("%1: enter a number above 0.").arg(caption));
    }
    // Tensions also have to pass isProfileTension, which the message gives as below 1.7e38.
    if (!step && !isProfileTension(*value))
        throw Refusal(QStringLiteral("%1: enter a number above 0 and below 1.7e38.").arg(caption));
    Profile &p = m_choices.profile;
    // The array is indexed by the field's integer value, so its order must stay the order of
    // ProfileField.
    long double *const targets[kProfileFields] = {&p.equalStopped, &p.equalOctave, &p.equalDiapason,
                                                  &p.scaledFirst,  &p.scaledStep,  &p.scaledFloor};
    choose(*targets[static_cast<int>(field)], *value);
}

// Rows come from listRows(), at the list's a'. The call returns without a refusal and without a
// change when the profile is not custom, the row is out of range, or the string is not computed.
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
    long double newtons = tensionFrom(*typed, m_choices.tensionUnit);
    // Gauges kept at a nut's own length: the string shown pulls with the
    // profile's tension x (L / list's L)², so the profile keeps it / that.
    const long double listMm = static_cast<long double>(s.lengthCm) * 10.0L;
    // The length test keeps the division away from zero. For example, with a list length of 60 cm
    // (600 mm) and a nut length of 500 mm, q = 1.2, so 100 N typed is kept as 144 N.
    if (m_choices.retune == Retune::KeepGauges && s.lengthMm != listMm && s.lengthMm > 0.0L) {
        const long double q = listMm / s.lengthMm;
        newtons = newtons * (q * q);
    }
    if (!isProfileTension(newtons))
        throw Refusal(QStringLiteral("Tension of course %1 %2: enter a number above 0 and below "
                                     "1.7e38 N.")
                          .arg(s.course)
                          .arg(stringName(s.octave)));
    // Keyed by course and octave, and overwrites an earlier tension. Even an unchanged value
    // notifies.
    m_choices.profile.custom[{s.course, s.octave}] = newtons;
    m_worthKeeping = true;
    changed();
}

void Study::setStrings(int course, int strings)
{
    // Courses are 1-based and the array is 0-based. An out-of-range course is refused with the
    // same message.
    if (course < 1 || course > kCourses || strings < 1 || strings > 2)
        throw Refusal(QStringLiteral("Strings of course %1: 1 or 2.").arg(course));
    m_choices.strings[static_cast<std::size_t>(course - 1)] = strings;
    m_worthKeeping = true;
    changed();
}

void Study::setTensionUnit(TensionUnit unit)
{
    // The user's default too, kept for the next session.
    m_preferences.edit().tensionUnit = unit;
    if (choose(m_choices.tensionUnit, unit))
        m_preferences.write();
}

void Study::setDiameterUnit(DiameterUnit unit)
{
    m_preferences.edit().diameterUnit = unit;
    if (choose(m_choices.diameterUnit, unit))
        m_preferences.write();
}

void Study::setSnap(Snap snap)
{
    choose(m_choices.snap, snap);
}

void Study::setEquivalentMaterial(int material)
{
    // Any index outside 0 to kMaterials−1 is stored as −1, meaning none; for example 7 becomes −1.
    const int chosen = material >= 0 && material < kMaterials ? material : -1;
    choose(m_choices.equivalentMaterial, chosen);
}

void Study::setDesign(int course, bool octave, const StringDesign &design)
{
    if (course < 1 || course > kCourses)
        throw Refusal(
            QStringLiteral("Course %1: there are courses 1 to %2.").arg(course).arg(kCourses));
    const StringKey key{course, octave};
    // Plain means no entry at all. Erasing notifies only when there was a design to remove.
    if (design.kind == StringKind::Plain) {
        if (m_choices.designs.erase(key) > 0) {
            m_worthKeeping = true;
            changed();
        }
        return;
    }
    // The design is tried against the current material densities. Any AppError becomes a Refusal
    // before anything is stored.
    try {
        (void)figuresOf(design, materialDensities());
    } catch (const AppError &e) {
        throw Refusal(QString::fromStdString(e.what()));
    }
    const auto found = m_choices.designs.find(key);
    // An identical design changes nothing and tells no one.
    if (found != m_choices.designs.end() && found->second == design)
        return;
    m_choices.designs[key] = design;
    // Storing any non-plain design switches the bass figures on as well.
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
    // A default StringDesign is of the plain kind.
    return found != m_choices.designs.end() ? found->second : StringDesign{};
}

NutGroups Study::nutGroups() const
{
    return figures().nutGroups;
}

void Study::checkNutGroups(const NutGroups &groups) const
{
    // An empty fault text means the groups themselves hold together. courseInNoGroup gives 0 when
    // every course is in a group.
    if (const QString fault = nutGroupsFault(groups); !fault.isEmpty())
        throw Refusal(fault);
    if (const int course = courseInNoGroup(subject(), groups))
        throw Refusal(QStringLiteral("Courses: course %1 is in no nut group.").arg(course));
}

void Study::setNutGroups(NutGroups groups)
{
    checkNutGroups(groups);
    // Names are trimmed after the check, before the comparison with the list's groups.
    for (NutGroup &group : groups)
        group.name = group.name.trimmed();
    // The list's own groups: the analysis follows the list's lengths again.
    if (groups == listNutGroups(subject()))
        groups.clear();
    choose(m_choices.nutGroups, groups);
}

void Study::restore(const State &state)
{
    m_reference = state.reference;
    // The file state is looked at again for the restored reference. applyChoices() then notifies
    // once for both.
    m_referenceFile =
        m_reference ? referenceFileState(*m_reference) : ReferenceFile::FromInstrument;
    applyChoices(state.choices);
}

QString Study::stepName(const State &before, const State &after)
{
    // When the choices are equal the step is named "Reference", and this also holds when nothing
    // changed. When both the choices and the reference differ, the step is named "Choices".
    if (before.choices == after.choices)
        return QStringLiteral("Reference");
    if (before.reference == after.reference)
        return changeName(before.choices, after.choices);
    return QStringLiteral("Choices");
}

void Study::referenceChanged()
{
    // changed() also drops m_referenceFigures, so the new reference's figures are computed when
    // next asked for.
    m_referenceFile =
        m_reference ? referenceFileState(*m_reference) : ReferenceFile::FromInstrument;
    m_worthKeeping = true;
    changed();
}

QStringList Study::compareWith(const QString &path)
{
    QStringList warnings;
    try {
        // m_reference is assigned only if reading succeeds, so a refused file leaves the old
        // reference in place.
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
    // Without a reference there is nothing to clear and no notice.
    if (!m_reference)
        return;
    m_reference.reset();
    referenceChanged();
}

void Study::setReference(const std::optional<Reference> &reference)
{
    // Equal references, both empty included, are not told.
    if (reference == m_reference)
        return;
    m_reference = reference;
    referenceChanged();
}

void Study::checkReferenceFile()
{
    if (!m_reference)
        return;
    // Only a change in the file's state notifies. It does not mark the choices as worth keeping.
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

const Preferences &Study::preferences() const
{
    return m_preferences.get();
}

void Study::setLimits(const MaterialLimits &limits, long double warningRatio)
{
    m_preferences.edit().limits = limits;
    m_preferences.edit().warningRatio = warningRatio;
    // Notifies before writing, so the figures follow the new limits even if the file cannot be
    // written.
    changed();
    m_preferences.write();
}

void Study::setCatalogues(const GaugeCatalogues &catalogues)
{
    m_preferences.edit().catalogues = catalogues;
    changed();
    m_preferences.write();
}

void Study::setBassPreferences(const std::vector<Metal> &metals, const Elasticities &elasticities,
                               const BassWarnings &warnings)
{
    // Every check runs before the first edit, so a refusal leaves the preferences untouched.
    if (metals.empty())
        throw Refusal(QStringLiteral("Metals: keep at least one."));
    for (const Metal &metal : metals) {
        if (metal.name.trimmed().isEmpty())
            throw Refusal(QStringLiteral("Metals: every metal needs a name."));
        // Written as !(x > 0) so that a NaN density is refused too.
        if (!(metal.density > 0.0L) || !std::isfinite(metal.density))
            throw Refusal(
                QStringLiteral("Density of %1 (kg/m³): enter a number above 0.").arg(metal.name));
        // No metal is denser: a string wound with it could not be designed.
        if (metal.density > kMostMetalDensity)
            throw Refusal(QStringLiteral("Density of %1 (kg/m³): enter a number above 0 and at "
                                         "most 30000.")
                              .arg(metal.name));
    }
    if (!(warnings.dullCents > 0.0L))
        throw Refusal(QStringLiteral("Dull from (cents): enter a number above 0."));
    if (!(warnings.loadedLowest > 0.0L) || !(warnings.loadedHighest > warnings.loadedLowest))
        throw Refusal(QStringLiteral("Loaded strings (Hz·m): enter a lowest above 0 and a "
                                     "highest above it."));
    // The octave threshold may equal the loaded one but not be below it.
    if (!(warnings.loadedBelow > 0.0L) || !(warnings.octaveBelow >= warnings.loadedBelow))
        throw Refusal(QStringLiteral("Octave string advised below (Hz·m): enter a number not "
                                     "below the one for loaded or wound strings, both above 0."));
    m_preferences.edit().metals = metals;
    m_preferences.edit().elasticities = elasticities;
    m_preferences.edit().bassWarnings = warnings;
    changed();
    m_preferences.write();
}

void Study::setWireCatalogue(const GaugeCatalogue &catalogue)
{
    // gauges() is called only to find out whether the catalogue yields gauges. Its error becomes
    // the Refusal.
    try {
        (void)catalogue.gauges();
    } catch (const AppError &e) {
        throw Refusal(QString::fromStdString(e.what()));
    }
    m_preferences.edit().wireCatalogue = catalogue;
    changed();
    m_preferences.write();
}

void Study::changeChart(const std::function<void(Preferences &)> &change)
{
    // The change is applied twice: to the stored preferences, and to the cached snapshot's copy.
    // The cached figures and reference figures stay valid; only the plan and its table are
    // dropped.
    change(m_preferences.edit());
    // No figure depends on the chart's preferences: the snapshot follows
    // without computing them again.
    if (m_figures)
        change(m_figures->snapshot.preferences);
    m_plan.reset();
    m_planTable.reset();
    m_changed.notify();
    m_preferences.write();
}

void Study::setChartMeasure(Measure measure)
{
    // An unchanged measure neither notifies nor writes.
    if (measure != preferences().chartMeasure)
        changeChart([measure](Preferences &p) { p.chartMeasure = measure; });
}

void Study::setFeelDistance(const QString &text)
{
    const std::optional<long double> value = typedNumber(text);
    // Refuses no number, 0 or below, NaN and infinity.
    if (!value || !(*value > 0.0L) || !std::isfinite(*value))
        throw Refusal(QStringLiteral("Feel at (cm): enter a number above 0."));
    if (*value != preferences().feelDistanceCm)
        changeChart([value](Preferences &p) { p.feelDistanceCm = *value; });
}

void Study::setJumpThreshold(const QString &text)
{
    const std::optional<long double> value = typedNumber(text);
    // Same rules as the feel distance: a finite number above 0.
    if (!value || !(*value > 0.0L) || !std::isfinite(*value))
        throw Refusal(QStringLiteral("Jumps above (%): enter a number above 0."));
    if (*value != preferences().jumpPercent)
        changeChart([value](Preferences &p) { p.jumpPercent = *value; });
}

const StudyFigures &Study::figures() const
{
    // The figures are computed only when nothing is cached, which after a change means the first
    // caller pays. The returned reference lasts until the next change resets the cache.
    if (m_figures)
        return *m_figures;
    StudySnapshot snapshot;
    // With no source, the snapshot uses an empty Subject.
    snapshot.subject = m_source ? m_source() : Subject{};
    snapshot.choices = m_choices;
    snapshot.preferences = m_preferences.get();
    snapshot.reference = m_reference;
    snapshot.referenceFile = m_referenceFile;
    // The reference figures survive instrumentChanged(), so they are computed again only after
    // changed() has dropped them.
    if (m_reference && !m_referenceFigures)
        m_referenceFigures = referenceFiguresOf(*m_reference, snapshot.preferences);
    m_figures =
        studyFigures(std::move(snapshot), m_referenceFigures ? &*m_referenceFigures : nullptr);
    return *m_figures;
}

const Subject &Study::subject() const
{
    // The instrument as of the last computation, not a fresh call to the source.
    return figures().snapshot.subject;
}

const std::vector<StringFigures> &Study::listRows() const
{
    return figures().rows;
}

const std::vector<StringFigures> &Study::rows() const
{
    return figures().analysed();
}

const std::vector<StringFigures> &Study::plainRows() const
{
    return figures().plainRows();
}

const Table &Study::table() const
{
    return figures().table;
}

Table Study::fileTable() const
{
    // Built anew on every call, with "." decimals.
    return tableOf(figures(), true);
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

std::vector<QStringList> Study::orderTexts(bool dotDecimals) const
{
    return orderTextsOf(figures(), dotDecimals);
}

QStringList Study::orderHeaders() const
{
    return orderHeadersOf(figures());
}

QString Study::totalsText() const
{
    return totalsTextOf(figures());
}

QString Study::nutLengthsText() const
{
    return nutLengthsTextOf(figures());
}

std::vector<std::pair<QString, QString>> Study::exportHeader() const
{
    return exportHeaderOf(figures());
}

QByteArray Study::csv() const
{
    return csvOf(figures());
}

PrintInput Study::printInput() const
{
    return printInputOf(figures());
}

void Study::setFileEvent(const QString &path, bool saved)
{
    // The analysis file's path is derived from the set's path. Only its file name is shown in
    // messages.
    const QString file = analysisFilePath(path);
    const QString name = QFileInfo(file).fileName();
    if (saved) {
        try {
            // With nothing worth keeping, the file is removed, except the one this set was opened
            // with and could not read, which is left alone.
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
        // Reached only after the write or removal succeeded. A failure leaves the saved state
        // behind, so the choices still count as unsaved.
        m_savedState = state();
        return;
    }
    // Every open resets the session first. The saved state is taken from those fresh choices, so a
    // set without a readable file has nothing unsaved.
    ++m_openedSets;
    // A set without an analysis file starts from the list as it is.
    m_choices = freshChoices();
    m_reference.reset();
    m_referenceFile = ReferenceFile::FromInstrument;
    m_worthKeeping = false;
    m_unreadFile.clear();
    m_savedState = state();
    // No file means the fresh choices stand; the listeners are told and nothing is thrown.
    if (!QFileInfo(file).isFile()) {
        changed();
        return;
    }
    AnalysisFile read;
    try {
        read = readAnalysisFile(file);
    } catch (const FileError &) {
        // Remembered so that a later save does not delete a file that could not be read. The
        // listeners are told before the refusal, because the choices were already reset.
        m_unreadFile = file;
        changed();
        throw Refusal(QStringLiteral("The analysis file %1 could not be read and was ignored; "
                                     "the set itself was opened.")
                          .arg(name));
    }
    m_reference = read.reference;
    m_referenceFile =
        m_reference ? referenceFileState(*m_reference) : ReferenceFile::FromInstrument;
    // The saved state is set to the file's content before applyChoices(). That marks the choices
    // worth keeping while hasUnsavedChoices() stays false.
    m_savedState = {read.choices, read.reference};
    applyChoices(read.choices);
}

} // namespace analysis
