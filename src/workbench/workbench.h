#pragma once

#include "analysis/analysis.h"
#include "analysis/gauges.h"
#include "analysis/preferences.h"
#include "analysis/profile.h"
#include "analysis/table.h"

#include <QMainWindow>

#include <array>
#include <optional>

class WorkbenchHost;
class TensionChart;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

/// The string analysis of the instrument in the list window: every string's
/// working index and how near it works to breaking, the totals, a chart of
/// the tensions, the same set at another a', tension profiles, the gauges one
/// can buy with an order list, and the exports. It follows the instrument
/// live and never changes it.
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
    const std::vector<analysis::OrderLine> &order() const { return m_order; }
    const analysis::Preferences &preferences() const { return m_prefs; }
    /// The choices kept beside a set file.
    analysis::Choices choices() const;
    void applyChoices(const analysis::Choices &choices);

    // Handlers.
    void workAhzChange();
    void repitchModeChange();
    void unitChange();
    void profileModeChange();
    void profileFieldExit(QLineEdit *field);
    void gaugeChoiceChange();
    void ExportCsvClick();
    void ExportPdfClick();
    void PrintAnalysisClick();
    void MaterialLimitsClick();
    void GaugeCatalogueClick();
    void stringsChange(int course, int strings);
    void tensionEdited(QTableWidgetItem *item);
    /// A set file was saved (\a saved) or opened at \a path: the choices go
    /// beside it, or come from beside it.
    void setFileEvent(const QString &path, bool saved);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildControls();
    void buildProfileRow(QWidget *client, class QVBoxLayout *layout);
    void buildMenus();
    void instrumentChanged();
    void showTable();
    void showProfileFields();
    void savePreferences();
    analysis::TableOptions tableOptions(bool dotDecimals) const;
    analysis::Table buildTable(bool dotDecimals) const;
    analysis::Retune retune() const;
    const std::vector<analysis::StringFigures> &current() const;
    /// The header block of the exports: description, a', lengths, profile.
    std::vector<std::pair<QString, QString>> exportHeader() const;
    QString totalsText() const;
    /// Draws the page of the PDF and the printout.
    void paintPage(class QPainter &painter, QSize page) const;
    int retuneTarget() const;
    void readSidecar(const QString &setPath);

    WorkbenchHost &m_host;
    analysis::Preferences m_prefs;
    analysis::Profile m_profile;
    analysis::Snap m_snap = analysis::Snap::Nearest;
    int m_equivalent = -1;
    std::vector<analysis::StringFigures> m_rows;
    std::vector<analysis::StringFigures> m_retuned;
    std::vector<analysis::SnappedGauge> m_gauges;
    std::vector<analysis::OrderLine> m_order;
    analysis::Table m_table;
    analysis::Totals m_totals;
    /// Strings on each fundamental as the user set them; unset: the default.
    std::array<std::optional<int>, analysis::kCourses> m_strings{};
    std::array<int, analysis::kCourses> m_stringCounts{};
    bool m_ahzFollowsList = true;
    bool m_updating = false;
    int m_tensionColumn = -1;

    QSpinBox *workAhz = nullptr;
    QComboBox *repitchMode = nullptr;
    QComboBox *tensionUnit = nullptr;
    QComboBox *diameterUnit = nullptr;
    QComboBox *profileMode = nullptr;
    QComboBox *snapMode = nullptr;
    QComboBox *equivMaterial = nullptr;
    std::array<QLineEdit *, 6> m_profileFields{}; ///< equal x 3, scaled x 3
    std::array<QWidget *, 6> m_profileLabels{};
    QTableWidget *analysisTable = nullptr;
    QLabel *analysisTotals = nullptr;
    QTableWidget *orderList = nullptr;
    TensionChart *tensionChart = nullptr;
};
