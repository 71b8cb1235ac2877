// The states of a plan as typed and shown.
#include "planstate.h"

#include "analysis/choices.h"
#include "physics/errors.h"

#include <QRegularExpression>
#include <QStringList>

namespace analysis {

namespace {

// Every typing error in the states is reported as a ConversionError carrying the message.
[[noreturn]] void refuse(const QString &message)
{
    throw ConversionError(message.toStdString());
}

} // namespace

// Each kind gives the form parsePlanStates reads back: "415", "dry 20" or the tuning's name.
QString planStateText(const PlanState &state)
{
    switch (state.kind) {
    case PlanKind::Tuning:
        return state.tuning.name;
    case PlanKind::DryDay:
        return QStringLiteral("dry %1").arg(state.cents);
    case PlanKind::Pitch:
        break;
    }
    return QString::number(state.aHz);
}

QString planStatesText(std::span<const PlanState> states)
{
    QStringList texts;
    for (const PlanState &state : states)
        texts << planStateText(state);
    // The ", " separator stays readable even when a tuning name holds commas, because the parser
    // matches the longest run of entries to a name.
    return texts.join(QStringLiteral(", "));
}

PlanStates parsePlanStates(const QString &text, std::span<const PlanTuning> tunings)
{
    // A sign is allowed, so "-415" matches here and is then refused as out of range rather than
    // taken as a name.
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+$"));
    // This accepts "dry 20", "Dry day -15" and "dry20"; "damp" is not a keyword.
    static const QRegularExpression dry(QStringLiteral("^dry(?:\\s+day)?\\s*([+-]?\\d+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    // The entries between separators, by where they lie in the text: a
    // tuning's name may hold a comma itself.
    std::vector<std::pair<qsizetype, qsizetype>> pieces;
    qsizetype from = 0;
    // The loop runs one past the end so the final piece is closed. Consecutive separators produce
    // empty pieces, which are skipped.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text.at(i) == QLatin1Char(',') || text.at(i) == QLatin1Char(';')) {
            pieces.emplace_back(from, i);
            from = i + 1;
        }
    }
    // Names are compared after simplifying whitespace and ignoring case; the first matching tuning
    // wins.
    auto tuningNamed = [&](const QString &name) -> const PlanTuning * {
        for (const PlanTuning &tuning : tunings) {
            if (tuning.name.simplified().compare(name, Qt::CaseInsensitive) == 0)
                return &tuning;
        }
        return nullptr;
    };
    PlanStates states;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const QString entry =
            text.mid(pieces[p].first, pieces[p].second - pieces[p].first).simplified();
        if (entry.isEmpty())
            continue;
        PlanState state;
        if (number.match(entry).hasMatch()) {
            bool ok = false;
            // toInt fails on overflow, and that is refused like an out-of-range a'.
            const int aHz = entry.toInt(&ok);
            if (!ok || aHz < kLowestAHz || aHz > kHighestAHz)
                refuse(QStringLiteral("States: \"%1\" is no a': enter a whole number from %2 "
                                      "to %3 Hz.")
                           .arg(entry)
                           .arg(kLowestAHz)
                           .arg(kHighestAHz));
            state.aHz = aHz;
        } else if (const auto m = dry.match(entry); m.hasMatch()) {
            bool ok = false;
            const int cents = m.captured(1).toInt(&ok);
            // Zero cents is refused, as is any shift beyond kMostDryCents either way.
            if (!ok || cents == 0 || cents < -kMostDryCents || cents > kMostDryCents)
                refuse(QStringLiteral("States: \"%1\": a dry day shifts by 1 to %2 cents.")
                           .arg(entry)
                           .arg(kMostDryCents));
            state.kind = PlanKind::DryDay;
            state.cents = cents;
        } else {
            // The longest run of entries from here that names a tuning.
            const PlanTuning *found = nullptr;
            std::size_t last = p;
            // Runs are tried from the last piece back to this one, so the longest name wins. For
            // "x, y, 415" with a tuning named "x, y", "x, y, 415" fails, "x, y" matches, and 415
            // is read next.
            for (std::size_t q = pieces.size(); q-- > p && !found;) {
                found = tuningNamed(
                    text.mid(pieces[p].first, pieces[q].second - pieces[p].first).simplified());
                if (found)
                    last = q;
            }
            if (!found)
                refuse(QStringLiteral("States: \"%1\" is neither an a' (%2 to %3 Hz), a dry day "
                                      "(dry 20) nor a tuning's name.")
                           .arg(entry)
                           .arg(kLowestAHz)
                           .arg(kHighestAHz));
            // A matching tuning without notes throws InvalidOperationError instead of a
            // ConversionError.
            if (found->notes.empty())
                throw InvalidOperationError(
                    QStringLiteral("Tuning \"%1\" has no notes.").arg(found->name).toStdString());
            state.kind = PlanKind::Tuning;
            state.tuning = *found;
            // Skipping to the run's last piece means the loop's increment resumes after the whole
            // name.
            p = last;
        }
        states.push_back(std::move(state));
    }
    return states;
}

} // namespace analysis
