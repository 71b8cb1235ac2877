// Building the plan of a change for 20 states on a 14-course set: after the
// states change (the session's figures made again, then the plan and its
// table), and the plan and table alone from figures already made. Runs one
// iteration by default (so that it stays quick as a test); for a figure, run
// it with e.g. "-iterations 50". Besides QtTest's mean it prints the median.
#include "analysis/plan.h"
#include "analysis/study.h"
#include "physics/pitch.h"
#include "settings/settingslist.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace analysis;

namespace {

// A 14-course theorbo-like set at 440: octave strings on courses 3 to 6,
// courses 7 to 14 off the neck; 18 strings.
Subject fourteenCourses()
{
    Subject s;
    const char *notes[14] = {"a", "e", "b", "g", "d",  "A",  "G",
                             "F", "E", "D", "C", "B'", "A'", "G'"};
    for (std::size_t c = 0; c < s.courses.size(); ++c) {
        stringOb &r = s.courses[c];
        r.init();
        r.strLen = 88;
        r.diapLen = 160;
        r.aHz = 440;
        r.pitchIdx = static_cast<int>(NoteNames().indexOf(QLatin1String(notes[c])));
        r.fundMat = c < 2 ? 1 : 0;
        r.octMat = c >= 2 && c < 6 ? 0 : -1;
        r.isDiap = c >= 6 ? 1 : 0;
        r.fundTen = Real6(40.0L);
        r.octTen = Real6(30.0L);
        r.diapFundTen = Real6(45.0L);
        r.diapOctTen = Real6(30.0L);
    }
    s.settings = SettingsList::defaults();
    s.pitchStandard = 440;
    s.stringLength = 88;
    s.diapasonLength = 160;
    return s;
}

// Twenty states: a's from 392 to 466, two tunings, dry days.
PlanStates twentyStates(const Subject &subject)
{
    PlanStates states;
    for (const int aHz : {392, 400, 405, 410, 415, 420, 425, 430, 435, 440, 445, 450, 460, 466})
        states.push_back({PlanKind::Pitch, aHz, {}, 0});
    PlanTuning own{QStringLiteral("As strung"), {}};
    PlanTuning lowered{QStringLiteral("Lowered"), {}};
    for (const stringOb &r : subject.courses) {
        own.notes.push_back(r.pitchIdx);
        lowered.notes.push_back(r.pitchIdx + 2);
    }
    states.push_back({PlanKind::Tuning, 0, own, 0});
    states.push_back({PlanKind::Tuning, 0, lowered, 0});
    for (const int cents : {10, 20, 40, -20})
        states.push_back({PlanKind::DryDay, 0, {}, cents});
    return states;
}

void printMedian(const char *what, QList<qint64> nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    qInfo("median of %lld %s, 20 states on 14 courses: %.2f ms",
          static_cast<long long>(nanoseconds.size()), what,
          static_cast<double>(nanoseconds.at(nanoseconds.size() / 2)) / 1e6);
}

} // namespace

class BenchPlan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void afterAChange();
    void planAlone();
};

void BenchPlan::afterAChange()
{
    QTemporaryDir dir;
    const Subject subject = fourteenCourses();
    Study study([&] { return subject; }, dir.filePath(QStringLiteral("analysis.ini")));
    const PlanStates states = twentyStates(subject);
    PlanStates shorter = states;
    shorter.pop_back();
    QList<qint64> nanoseconds;
    int round = 0;
    QBENCHMARK
    {
        // Every round a change of the states, so nothing is reused.
        study.setPlan(++round % 2 ? states : shorter);
        QElapsedTimer timer;
        timer.start();
        const PlanTable &table = study.planTable();
        nanoseconds.append(timer.nsecsElapsed());
        QCOMPARE(table.cells.size(), std::size_t(18));
    }
    printMedian("plan tables after a change of states", nanoseconds);
}

void BenchPlan::planAlone()
{
    QTemporaryDir dir;
    const Subject subject = fourteenCourses();
    Study study([&] { return subject; }, dir.filePath(QStringLiteral("analysis.ini")));
    const StudyFigures &figures = study.figures();
    const PlanStates states = twentyStates(subject);
    QList<qint64> nanoseconds;
    QBENCHMARK
    {
        QElapsedTimer timer;
        timer.start();
        const PlanTable table = planTableOf(planOf(figures, states), figures, false);
        nanoseconds.append(timer.nsecsElapsed());
        QCOMPARE(table.headers.size(), qsizetype(23));
    }
    printMedian("plans and tables from the figures", nanoseconds);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchPlan bench;
    QStringList args = QCoreApplication::arguments();
    if (!args.contains(QStringLiteral("-iterations")))
        args << QStringLiteral("-iterations") << QStringLiteral("1");
    return QTest::qExec(&bench, args);
}

#include "bench_plan.moc"
