#pragma once

#include "analysis/analysis.h"
#include "analysis/preferences.h"
#include "analysis/table.h"

#include <QMainWindow>

#include <array>
#include <optional>

class WorkbenchHost;
class TensionChart;
class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;

/// The string analysis of the instrument in the list window: every string's
/// working index and how near it works to breaking, the totals, a chart of
/// the tensions, the same set at another a', and the exports. It follows the
/// instrument live and never changes it.
class Workbench : public QMainWindow
{
    Q_OBJECT

public:
    explicit Workbench(WorkbenchHost &host, QWidget *parent = nullptr);
    ~Workbench() override;

    /// Computes everything again from the instrument and shows it.
    void refresh();

    /// What the table shows now.
    const analysis::Table &table() const { return m_table; }
    const analysis::Totals &totals() const { return m_totals; }
    const analysis::Preferences &preferences() const { return m_prefs; }

    // Handlers.
    void workAhzChange();
    void repitchModeChange();
    void unitChange();
    void ExportCsvClick();
    void ExportPdfClick();
    void PrintAnalysisClick();
    void MaterialLimitsClick();
    void stringsChange(int course, int strings);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void instrumentChanged();
    void showTable();
    void savePreferences();
    /// The header block of the exports: description, a', lengths.
    std::vector<std::pair<QString, QString>> exportHeader() const;
    std::vector<std::pair<QString, QString>> exportTotals() const;
    QString totalsText() const;
    /// Draws the page of the PDF and the printout.
    void paintPage(class QPainter &painter, QSize page) const;
    int retuneTarget() const;

    WorkbenchHost &m_host;
    analysis::Preferences m_prefs;
    std::vector<analysis::StringFigures> m_rows;
    std::vector<analysis::StringFigures> m_retuned;
    analysis::Table m_table;
    analysis::Totals m_totals;
    /// Strings on each fundamental as the user set them; unset: the default.
    std::array<std::optional<int>, analysis::kCourses> m_strings{};
    std::array<int, analysis::kCourses> m_stringCounts{};
    bool m_ahzFollowsList = true;
    bool m_updating = false;

    QSpinBox *workAhz = nullptr;
    QComboBox *repitchMode = nullptr;
    QComboBox *tensionUnit = nullptr;
    QComboBox *diameterUnit = nullptr;
    QTableWidget *analysisTable = nullptr;
    QLabel *analysisTotals = nullptr;
    TensionChart *tensionChart = nullptr;
};
