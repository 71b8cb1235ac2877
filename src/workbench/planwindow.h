#pragma once

#include "analysis/planstate.h"
#include "instrument/notifier.h"

#include <QMainWindow>

#include <vector>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;
class WorkbenchHost;
namespace analysis {
class Study;
}

/// Plan a Change: the strings of the analysis session, each kept at its
/// gauge, at other a's, other tunings or on a dry day, one column per state
/// with the verdict in its colour, the figure behind it and the string to buy
/// where one is needed. A view of the session's plan: the states typed or
/// added go into the session, and the table follows every change of it.
class PlanWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit PlanWindow(WorkbenchHost &host, QWidget *parent = nullptr);
    ~PlanWindow() override;

    // Handlers.
    /// The states were typed: "392, 415, 466", tunings by name, "dry 20".
    void planStatesExit();
    void AddTuningClick();
    void TuningFromSetClick();
    void AddDryDayClick();
    void slackPercentExit();
    /// The plan as a CSV or PDF file, by the name's suffix.
    void ExportPlanClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    /// The templates' tunings, read when first needed.
    const std::vector<analysis::PlanTuning> &templateTunings();
    void showPlan();
    QByteArray planPdf() const;

    WorkbenchHost &m_host;
    analysis::Study &m_study;
    Subscription m_listening;
    std::vector<analysis::PlanTuning> m_tunings;
    bool m_tuningsRead = false;

    QLineEdit *planStates = nullptr;
    QComboBox *planTuning = nullptr;
    QSpinBox *dryCents = nullptr;
    QLineEdit *slackPercent = nullptr;
    QTableWidget *planTable = nullptr;
};
