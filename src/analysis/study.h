#pragma once

#include "analysis/analysis.h"
#include "analysis/analysispage.h"
#include "analysis/bassrows.h"
#include "analysis/gauges.h"
#include "analysis/measures.h"
#include "analysis/preferences.h"
#include "analysis/reference.h"
#include "analysis/choices.h"
#include "analysis/plan.h"
#include "analysis/subject.h"
#include "analysis/studyfigures.h"
#include "analysis/table.h"
#include "analysis/userpreferences.h"
#include "instrument/notifier.h"
#include "physics/errors.h"
#include "settings/settingslist.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace analysis {

/// An input the analysis does not take; what() is the message for the user,
/// naming the field. Nothing was changed.
class Refusal : public AppError
{
public:
    explicit Refusal(const QString &message) : AppError(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

/// One analysis session: the user's choices (a', re-pitching, profile,
/// strings per course, units, gauges, the material to compare with, the
/// nut groups), the
/// reference and the per-user preferences, applied to the instrument as its
/// source gives it. It keeps its choices and reference in the analysis file
/// beside a set (analysisfile.h), knows whether they are saved, and tells its
/// listeners after every change, of its choices or of the instrument. Its
/// figures, table and export texts are those of a snapshot of it
/// (studyfigures.h, studyexports.h).
///
/// The figures are computed when first asked for after a change, so a
/// session whose window is not shown costs nothing as the list changes.
class Study
{
public:
    /// \a source gives the instrument as it is now; \a preferencesFile is the
    /// per-user file of limits, units and catalogues (read when first
    /// needed, written after each change of them; empty: none kept);
    /// \a catalogueFolder the per-user folder of imported string catalogues
    /// (empty: none kept between sessions).
    explicit Study(std::function<Subject()> source, QString preferencesFile = {},
                   QString catalogueFolder = {});

    [[nodiscard]] Subscription listen(std::function<void()> listener)
    {
        return m_changed.listen(std::move(listener));
    }
    int listenerCount() const { return m_changed.listenerCount(); }
    /// The instrument (or the settings it reads) changed.
    void instrumentChanged();

    /// Everything the user chooses in a session: the choices and the
    /// reference. What an undo step takes and gives back.
    struct State
    {
        Choices choices;
        std::optional<Reference> reference;

        friend bool operator==(const State &, const State &) = default;
    };
    State state() const { return {m_choices, m_reference}; }
    /// Gives back \a state, told once.
    void restore(const State &state);
    /// The name of the step from \a before to \a after ("Reference", or as
    /// changeName() says).
    static QString stepName(const State &before, const State &after);

    // The choices.
    const Choices &choices() const { return m_choices; }
    /// All choices at once (as a file gives them).
    void applyChoices(const Choices &choices);
    /// The a' the strings are analysed at: the chosen one, else the list's.
    int analysedAt() const;
    /// True when the analysis is at another a' than the list's.
    bool isRetuned() const;
    /// Another a' (Hz, 300 to 600); the list's own a' follows the list again.
    /// Throws Refusal outside the range.
    void setAnalysedAt(int aHz);
    void setRetune(Retune retune);
    void setProfileMode(ProfileMode mode);
    long double profileValue(ProfileField field) const;
    /// A profile field as typed (the locale's decimal separator or "."):
    /// tensions above 0, the step from 0 to below 100. Throws Refusal.
    void setProfileText(ProfileField field, const QString &text);
    /// The tension typed for row \a row of the table in the tension unit
    /// shown; kept in newtons. Only in the custom profile, and only for a
    /// string that is computed. Throws Refusal for a text that is no number
    /// above 0.
    void setCustomTension(int row, const QString &text);
    /// Strings on the fundamental of \a course (1 to 14): 1 or 2.
    void setStrings(int course, int strings);
    void setTensionUnit(TensionUnit unit);
    void setDiameterUnit(DiameterUnit unit);
    void setSnap(Snap snap);
    /// The material (0 to 5) to show every string in as well, -1 none.
    void setEquivalentMaterial(int material);
    /// How the string of \a course (1 to 14), its octave string when
    /// \a octave, is made; plain gives it back to the list. Throws Refusal,
    /// naming the field, for a design that does not hold together.
    void setDesign(int course, bool octave, const StringDesign &design);
    /// Every string's weight, gut-equivalent, stiffness and limits in the
    /// table and the exports; on once a string is not plain.
    void setBassFigures(bool shown);
    /// How that string is made: plain unless a design was set.
    StringDesign design(int course, bool octave) const;
    /// The nut groups as analysed: those chosen, else the list's two
    /// (listNutGroups()).
    NutGroups nutGroups() const;
    /// Throws Refusal, naming the field, unless \a groups may be taken: 1 to
    /// 4 groups (the first the fingerboard's), each named apart, of 0.1 to
    /// 3000 mm, every course with strings in exactly one. Changes nothing.
    void checkNutGroups(const NutGroups &groups) const;
    /// The courses' nuts and vibrating lengths, as one change; groups equal
    /// to the list's follow the list again. Throws Refusal as
    /// checkNutGroups() does; nothing changes then.
    void setNutGroups(NutGroups groups);

    // The per-user preferences.
    const Preferences &preferences() const;
    void setLimits(const MaterialLimits &limits, long double warningRatio);
    void setCatalogues(const GaugeCatalogues &catalogues);
    /// The metals strings are wound with (at least one, each named and of a
    /// density above 0), the materials' Young's moduli and the bass warnings.
    /// Throws Refusal for a table that does not hold together.
    void setBassPreferences(const std::vector<Metal> &metals, const Elasticities &elasticities,
                            const BassWarnings &warnings);
    void setWireCatalogue(const GaugeCatalogue &catalogue);
    /// What the chart shows. The chart's preferences change no figure.
    void setChartMeasure(Measure measure);
    /// Where the feel near the bridge is taken, typed in cm (the locale's
    /// decimal separator or "."): above 0. Throws Refusal.
    void setFeelDistance(const QString &text);
    /// The change between neighbours, typed in per cent of the smaller, from
    /// which they are marked: above 0. Throws Refusal.
    void setJumpThreshold(const QString &text);

    // The imported string catalogues.
    /// Reads the catalogue file at \a path, keeps it among the imported ones
    /// (one of the same name is replaced) and chooses it for every material
    /// its rows name, and for the wire solve when it lists wires. Returns one
    /// "Line N: reason" per row left out. Throws Refusal naming the file when
    /// it is no catalogue, has no row to keep or cannot be kept; nothing
    /// changes then.
    QStringList importCatalogue(const QString &path);
    /// The names of the imported catalogues, sorted.
    QStringList catalogueNames() const;
    /// The imported catalogue \a name as a file of the same format. Throws
    /// Refusal when there is none of that name.
    QByteArray catalogueFile(const QString &name) const;
    /// Per material the imported catalogue its gauges come from, and the one
    /// the wire solve takes its wires from; empty: the rule or list. Throws
    /// Refusal for a name that is not imported.
    void setStock(const std::array<QString, kMaterials> &names, const QString &wires);
    /// The rules and lists and the catalogues chosen at once, told once.
    void setCatalogues(const GaugeCatalogues &catalogues,
                       const std::array<QString, kMaterials> &names, const QString &wires);
    /// The wires the wire solve takes (wireGaugesOf()).
    GaugeCatalogue wireGauges() const;

    // The figures.
    /// Everything shown, computed from the session as it is now.
    const StudyFigures &figures() const;
    const Subject &subject() const;
    /// The strings at the list's a' with the profile's tensions.
    const std::vector<StringFigures> &listRows() const;
    /// The strings as analysed: retuned when at another a'.
    const std::vector<StringFigures> &rows() const;
    /// The same strings all plain, as the list (or the profile) makes them:
    /// what a string's design starts from.
    const std::vector<StringFigures> &plainRows() const;
    /// The table as the window shows it (the locale's decimal separator).
    const Table &table() const;
    /// The table as the files hold it ("." always).
    Table fileTable() const;
    const Totals &totals() const;
    const std::vector<OrderLine> &order() const;
    /// Strings on each fundamental, by course.
    const std::array<int, kCourses> &stringCounts() const;
    /// The order's lines, one per string in course order, then its totals
    /// (orderTexts()).
    std::vector<QStringList> orderTexts(bool dotDecimals) const;
    QStringList orderHeaders() const;
    /// The material names as the settings give them now.
    QStringList materialNames() const;
    /// The materials' densities (g/cm³) as the settings give them now.
    MaterialDensities materialDensities() const;
    /// How each row of rows() is made, in words: empty for a plain string.
    QStringList constructions() const;
    /// "Strings: 25    Total load on the bridge: 712.3 N    Highest: ..."
    QString totalsText() const;
    /// Which courses are analysed at which length, beside the list's;
    /// empty while all are at the list's (nutLengthsTextOf()).
    QString nutLengthsText() const;

    // The exports.
    /// The header block: description, a', lengths, re-pitching, profile, gauges.
    std::vector<std::pair<QString, QString>> exportHeader() const;
    /// The whole CSV file.
    QByteArray csv() const;
    /// What the printed pages show (layoutPrintPages): the title, the header,
    /// the table and the totals as the window shows them, and the order list
    /// under its captions.
    PrintInput printInput() const;

    // The planned change of pitch or tuning.
    /// The states typed (parsePlanStates()), a tuning named by one of
    /// \a tunings or by a state of the plan now. Throws Refusal naming the
    /// entry, or a tuning with fewer courses than are strung; nothing changes
    /// then.
    void setPlanText(const QString &text, std::span<const PlanTuning> tunings = {});
    /// The plan's states at once. Throws Refusal as setPlanText() does.
    void setPlan(const PlanStates &states);
    /// \a state after the plan's states. Throws Refusal as setPlanText() does.
    void addPlanState(const PlanState &state);
    /// The share of its present tension (per cent) below which a planned
    /// string is slack, typed: above 0 and below 100. Throws Refusal.
    void setSlackPercent(const QString &text);
    /// Every string at each state planned (planOf()).
    const Plan &plan() const;
    /// The plan as the window shows it (the locale's separator).
    const PlanTable &planTable() const;
    /// The plan as a CSV file ("." decimals).
    QByteArray planCsv() const;
    /// The tuning of the set file at \a path, named after the file: its
    /// courses' notes, course 1 first, up to the last with a note. Throws
    /// Refusal naming the file when it is missing, unreadable, no set, or has
    /// no course with a note.
    PlanTuning tuningOfSet(const QString &path) const;

    // The reference stringing.
    /// The reference, when there is one.
    const std::optional<Reference> &reference() const { return m_reference; }
    /// The state of the reference's set file, as last looked at.
    ReferenceFile referenceFile() const { return m_referenceFile; }
    /// Reads the set at \a path (and its choices) as the reference. Throws
    /// Refusal naming the file when it is missing, unreadable or no set;
    /// nothing changes then. Returns what was said of its analysis file.
    QStringList compareWith(const QString &path);
    /// The instrument and the choices as they are now become the reference.
    void pinReference();
    void clearReference();
    /// The reference as an undo step gives it back.
    void setReference(const std::optional<Reference> &reference);
    /// Looks at the reference's file again (it may have changed since).
    void checkReferenceFile();
    /// Per row of rows(), the same string of the reference; empty without one.
    const std::vector<StringComparison> &comparison() const;
    /// The totals of the reference, when there is one.
    const std::optional<Totals> &referenceTotals() const;

    // The analysis file.
    /// A set was opened (\a saved false) or saved at \a path. Opened: the
    /// choices and the reference come from its analysis file, or are fresh
    /// when it has none. Saved: they are written to its analysis file when
    /// there is anything to keep (read from a file or made since); with
    /// nothing to keep, an older analysis file there is removed, unless it is
    /// the one the set was opened with and could not be read. Throws Refusal
    /// with the message for the user when the file cannot be read (the
    /// choices are then fresh), written or removed (the set itself is not
    /// touched).
    void setFileEvent(const QString &path, bool saved);
    /// True when the choices or the reference changed since a set was last
    /// opened or saved (or the session began).
    bool hasUnsavedChoices() const { return state() != m_savedState; }
    /// Counts the sets opened: choices that came with one are no step of
    /// the user's own.
    int openedSets() const { return m_openedSets; }

private:
    void referenceChanged();
    /// After every change: the figures are computed again when asked for.
    void changed();
    /// A choice made by the user: taken and told when it differs from
    /// \a slot's; true when it did.
    template <class T> bool choose(T &slot, const T &value)
    {
        if (slot == value)
            return false;
        slot = value;
        m_worthKeeping = true;
        changed();
        return true;
    }
    Choices freshChoices() const;
    /// Changes the chart's preferences by \a change, kept and told; the
    /// figures stay.
    void changeChart(const std::function<void(Preferences &)> &change);

    std::function<Subject()> m_source;
    UserPreferences m_preferences;
    Choices m_choices;
    /// Choices read from a file or made by the user: kept in the analysis
    /// file of a saved set.
    bool m_worthKeeping = false;
    /// The analysis file of the set last opened, when it could not be read.
    QString m_unreadFile;
    int m_openedSets = 0;
    std::optional<Reference> m_reference;
    ReferenceFile m_referenceFile = ReferenceFile::FromInstrument;
    State m_savedState; ///< as the last set opened or saved holds it
    /// The reference's strings and totals: they follow the reference and
    /// the preferences, not the instrument.
    mutable std::optional<ReferenceFigures> m_referenceFigures;
    mutable std::optional<StudyFigures> m_figures;
    mutable std::optional<Plan> m_plan;
    mutable std::optional<PlanTable> m_planTable;
    Notifier<> m_changed;
};

} // namespace analysis
