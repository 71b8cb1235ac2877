// The analysis session's planned change of pitch or tuning: its states, the plan and its export.
#include "study.h"

#include "analysis/studyexports.h"
#include "physics/errors.h"
#include "physics/numtext.h"
#include "physics/pitch.h"

#include <QDateTime>
#include <QFileInfo>

#include <cmath>

namespace analysis {

// Parses the text against the caller's tunings and also those already used by tuning states of the
// current plan, so a plan naming a tuning taken from a set file earlier still reads back. Parse
// errors become a Refusal carrying their message, and the states then go through setPlan's check
// like any other.
void Study::setPlanText(const QString &text, std::span<const PlanTuning> tunings)
{
    std::vector<PlanTuning> known(tunings.begin(), tunings.end());
    for (const PlanState &state : m_choices.plan) {
        if (state.kind == PlanKind::Tuning)
            known.push_back(state.tuning);
    }
    PlanStates states;
    try {
        states = parsePlanStates(text, known);
    } catch (const AppError &e) {
        throw Refusal(QString::fromStdString(e.what()));
    }
    setPlan(states);
}

void Study::setPlan(const PlanStates &states)
{
    // The states are checked against the current rows before anything is stored, so a failing
    // check leaves m_choices.plan as it was.
    try {
        checkPlanStates(states, rows());
    } catch (const AppError &e) {
        throw Refusal(QString::fromStdString(e.what()));
    }
    choose(m_choices.plan, states);
}

void Study::addPlanState(const PlanState &state)
{
    // Works on a copy, so a state that setPlan refuses leaves the stored plan untouched.
    PlanStates states = m_choices.plan;
    states.push_back(state);
    setPlan(states);
}

void Study::setSlackPercent(const QString &text)
{
    long double value = 0;
    try {
        // Text that is no number is mapped to -1 so that it falls into the same refusal as an
        // out-of-range value.
        value = textToNumber(text);
    } catch (const ConversionError &) {
        value = -1.0L;
    }
    // Written as negated comparisons so that a NaN, which fails both, is refused as well; 0 and
    // 100 themselves are refused.
    if (!(value > 0.0L) || !(value < 100.0L))
        throw Refusal(QStringLiteral("Slack below (%): enter a number above 0 and below 100."));
    // Only the plan follows the slack share: the figures stay.
    if (value != preferences().slackPercent)
        changeChart([value](Preferences &p) { p.slackPercent = value; });
}

const Plan &Study::plan() const
{
    // Built on first call from the figures and the chosen plan states, then kept in m_plan and
    // returned from there.
    if (!m_plan)
        m_plan = planOf(figures(), m_choices.plan);
    return *m_plan;
}

const PlanTable &Study::planTable() const
{
    if (!m_planTable)
        m_planTable = planTableOf(plan(), figures(), false);
    return *m_planTable;
}

QByteArray Study::planCsv() const
{
    // Builds a fresh table with dot decimals for the file instead of reusing the cached window
    // table, which was made with the locale's separator.
    return planCsvOf(planTableOf(plan(), figures(), true), figures());
}

PlanTuning Study::tuningOfSet(const QString &path) const
{
    Reference set;
    try {
        set = referenceFromSetFile(path, subject().settings, nullptr,
                                   QDateTime::currentDateTimeUtc(), QStringLiteral("set file"));
    } catch (const FileError &e) {
        throw Refusal(QString::fromStdString(e.what()));
    }
    PlanTuning tuning;
    tuning.name = QFileInfo(path).completeBaseName();
    // last ends up one past the highest course whose note index lies in range. Trailing courses
    // without a note are dropped, while courses without a note before it keep their place.
    // Example: notes on courses 0, 1 and 3 only give last = 4 and four notes, course 2's index
    // taken as it is.
    std::size_t last = 0;
    for (std::size_t c = 0; c < set.subject.courses.size(); ++c) {
        if (set.subject.courses[c].pitchIdx >= 0 && set.subject.courses[c].pitchIdx < kNoteCount)
            last = c + 1;
    }
    for (std::size_t c = 0; c < last; ++c)
        tuning.notes.push_back(set.subject.courses[c].pitchIdx);
    // A set file with no course holding a note gives no tuning and is refused by file name.
    if (tuning.notes.empty())
        throw Refusal(
            QStringLiteral("%1 has no course with a note.").arg(QFileInfo(path).fileName()));
    return tuning;
}

} // namespace analysis
