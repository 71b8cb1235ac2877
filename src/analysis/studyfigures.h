#pragma once

#include "analysis/analysis.h"
#include "analysis/choices.h"
#include "analysis/gauges.h"
#include "analysis/preferences.h"
#include "analysis/reference.h"
#include "analysis/stockcheck.h"
#include "analysis/subject.h"
#include "analysis/table.h"

#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

// The figures of an analysis session, computed from a snapshot of it: the
// strings as the list makes them and as analysed, the gauges, the totals, the
// order list, the comparison with the reference and the table.
namespace analysis {

/// All a session's figures and texts are computed from: the instrument as
/// its source gave it, the choices, the per-user preferences and the
/// reference with the state of its file.
struct StudySnapshot
{
    Subject subject;
    Choices choices;
    Preferences preferences;
    std::optional<Reference> reference;
    ReferenceFile referenceFile = ReferenceFile::FromInstrument;
};

/// The a' (Hz) the strings are analysed at: the one chosen, else the list's
/// \a listAHz when the analysis may take it, else 440.
int analysisPitch(const Choices &choices, int listAHz);

/// The reference's strings as analysed and their totals.
struct ReferenceFigures
{
    std::vector<StringFigures> rows;
    Totals totals;
};

/// The reference's strings as a session of its own would show them, with
/// the limits, catalogues and moduli of \a preferences. Never throws.
ReferenceFigures referenceFiguresOf(const Reference &reference, const Preferences &preferences);

/// Everything the window and the exports show, computed from \a snapshot.
struct StudyFigures
{
    StudySnapshot snapshot;
    /// The strings at the list's a' with the profile's tensions.
    std::vector<StringFigures> rows;
    /// The same strings at another a', when analysed at one; else empty.
    std::vector<StringFigures> retuned;
    /// The strings as analysed, all plain; empty when none is designed.
    std::vector<StringFigures> plain;
    std::vector<SnappedGauge> gauges;         ///< per analysed string
    std::vector<StockMatch> stock;            ///< per analysed string
    std::array<int, kCourses> stringCounts{}; ///< strings on each fundamental
    Table table;                              ///< as the window shows it
    Totals totals;
    std::vector<OrderLine> order;
    QStringList constructions;                ///< per analysed string, in words; empty when plain
    std::vector<StringComparison> comparison; ///< per analysed string, with a reference
    std::optional<Totals> referenceTotals;
    std::vector<StringFigures> referenceRows;
    /// The nut groups as analysed: those chosen, else the list's two.
    NutGroups nutGroups;
    /// The load of each nut group with strings (N, as Totals::load), by its
    /// name, in the groups' order; empty unless two groups or more have strings.
    std::vector<std::pair<QString, long double>> nutLoads;

    /// The strings as analysed: retuned when at another a'.
    const std::vector<StringFigures> &analysed() const { return retuned.empty() ? rows : retuned; }
    /// The strings as analysed as the list (or the profile) makes them.
    const std::vector<StringFigures> &plainRows() const
    {
        return snapshot.choices.designs.empty() ? analysed() : plain;
    }
};

/// The figures of \a snapshot. \a reference, when given, are the figures of
/// its reference already computed (they follow the reference and the
/// preferences, not the instrument); else they are computed here. Never
/// throws: a string that cannot be computed is shown as such.
StudyFigures studyFigures(StudySnapshot snapshot, const ReferenceFigures *reference = nullptr);

/// How the table shows numbers: the units chosen, the limits and warning
/// ratio of the preferences, "." always when \a dotDecimals (the files) or
/// the locale's separator (the window).
TableOptions tableOptionsOf(const StudySnapshot &snapshot, bool dotDecimals);

/// The table of \a figures, with the gauge, bass and comparison columns the
/// choices ask for.
Table tableOf(const StudyFigures &figures, bool dotDecimals);

} // namespace analysis
