#pragma once

#include "analysis/study.h"
#include "instrument/notifier.h"

#include <QMainWindow>
#include <QSet>

#include <array>
#include <vector>

class WorkbenchHost;
class PlanWindow;
class TensionChart;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;
class QUndoStack;
class QWidget;

/// The string analysis of the instrument in the list window, a view of the
/// analysis session (analysis::Study): every string's working index and how
/// near it works to breaking, the totals, a chart of the tensions, the same
/// set at another a', tension profiles, the gauges one can buy with an order
/// list, and the exports. Its handlers hand the user's choices to the
/// session; it shows the session whenever the session changes.
class Workbench : public QMainWindow
{
    Q_OBJECT

public:
    explicit Workbench(WorkbenchHost &host, QWidget *parent = nullptr);
    ~Workbench() override;

    // Handlers.
    void workAhzChange();
    void repitchModeChange();
    void bassFiguresChange();
    void unitChange();
    void profileModeChange();
    void profileFieldExit(QLineEdit *field);
    void gaugeChoiceChange();
    void ExportCsvClick();
    void ExportPdfClick();
    /// The chart as a PNG or SVG file, by the name's suffix.
    void ExportChartClick();
    void chartSeriesChange();
    /// The feel's distance or the jumps' threshold was typed.
    void chartFieldExit(QLineEdit *field);
    void PrintAnalysisClick();
    void MaterialLimitsClick();
    void GaugeCatalogueClick();
    void MetalsAndWireClick();
    void ImportCatalogueClick();
    void ExportCatalogueClick();
    void NutGroupsClick();
    /// The Plan a Change window, made when first asked for.
    void PlanChangeClick();
    /// How the string of the table's current row is made.
    void DesignStringClick();
    void CompareWithClick();
    void PinReferenceClick();
    void ClearReferenceClick();
    void designString(int row);
    /// The analysis's own undo stack.
    QUndoStack &undoStack() const;
    void stringsChange(int course, int strings);
    void tensionEdited(QTableWidgetItem *item);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildControls();
    void buildProfileRow(QWidget *client, class QVBoxLayout *layout);
    /// The chart's choices above it.
    void buildChartRow(QWidget *client, class QVBoxLayout *layout);
    void buildMenus();
    /// Every control shows the session.
    void showStudy();
    void showChoices();
    void showProfileFields();
    void showTable();
    void showReference();
    /// Over the table while no course has a note: how to start.
    void showEmptyNote();
    /// The line above the table: the nut groups' lengths beside the list's.
    void showNutLengths();
    /// Draws page \a index of \a pages (the PDF's or the printout's) on a
    /// printable area of \a page device pixels, the chart where it is laid out.
    void paintPage(class QPainter &painter, const analysis::PrintPages &pages, std::size_t index,
                   QSize page) const;
    /// Draws the session's chart, laid out at \a size pixels, into \a target
    /// of \a painter: a chart of its own, captioned, as the window shows it.
    void drawChart(class QPainter &painter, QSize size, const QRectF &target) const;

    WorkbenchHost &m_host;
    analysis::Study &m_study;
    Subscription m_listening;
    class StudyUndo *m_undo = nullptr;
    bool m_showing = false; // controls being set from the session
    // What the tables were last laid out for: their columns and strings, and
    // their texts with every digit alike (the columns' widths).
    QString m_tableShape;
    std::vector<QSet<QString>> m_seenForms; // per column, since laid out
    QString m_orderWidths;

    QSpinBox *workAhz = nullptr;
    QComboBox *repitchMode = nullptr;
    QComboBox *tensionUnit = nullptr;
    QComboBox *diameterUnit = nullptr;
    QComboBox *profileMode = nullptr;
    QComboBox *snapMode = nullptr;
    QComboBox *equivMaterial = nullptr;
    QCheckBox *bassFigures = nullptr;
    class QMenu *m_stringsMenu = nullptr;
    std::array<QLineEdit *, analysis::kProfileFields> m_profileFields{};
    std::array<QWidget *, analysis::kProfileFields> m_profileLabels{};
    QTableWidget *analysisTable = nullptr;
    QLabel *analysisTotals = nullptr;
    QLabel *referenceNote = nullptr;
    QWidget *emptyNote = nullptr;
    QLabel *nutLengths = nullptr;
    QTableWidget *orderList = nullptr;
    QComboBox *chartSeries = nullptr;
    QLineEdit *feelDistance = nullptr;
    QLineEdit *jumpThreshold = nullptr;
    TensionChart *tensionChart = nullptr;
    PlanWindow *m_planWindow = nullptr;
};
