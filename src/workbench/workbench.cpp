// The string analysis window: its construction, its controls and menus, and
// its undo stack with the Edit menu.
#include "workbench.h"

#include "checkedspinbox.h"
#include "planwindow.h"
#include "studyundo.h"
#include "tablefit.h"
#include "tensionchart.h"
#include "workbenchhost.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QUndoStack>
#include <QVBoxLayout>

using namespace analysis;

namespace {

// Keeps a child widget over the whole of the widget it watches.
class CoverWatched : public QObject
{
public:
    CoverWatched(QWidget *watched, QWidget *cover) : QObject(cover), m_cover(cover)
    {
        watched->installEventFilter(this);
        cover->setGeometry(watched->rect());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_cover->setGeometry(static_cast<QWidget *>(watched)->rect());
        return false;
    }

private:
    QWidget *m_cover;
};

} // namespace

Workbench::Workbench(WorkbenchHost &host, QWidget *parent)
    : QMainWindow(parent), m_host(host), m_study(host.study())
{
    setObjectName(QStringLiteral("Workbench"));
    setWindowTitle(QStringLiteral("Mirravo32 String Analysis"));
    // Closing the window only hides it.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_undo = new StudyUndo(m_study, this);
    buildControls();
    buildMenus();
    // Filled before it is first sized, so that its columns and captions count.
    showStudy();
    fitWindowToTable(*this, *analysisTable, 25); // a theorbo: 14 courses, 11 octave strings
    // Hidden, the window is brought up to date when it is shown.
    m_listening = m_study.listen([this] {
        if (isVisible())
            m_host.guarded([this] { showStudy(); });
    });
}

Workbench::~Workbench() = default;

QUndoStack &Workbench::undoStack() const
{
    return m_undo->stack();
}

void Workbench::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    auto *layout = new QVBoxLayout(client);

    auto *controls = new QHBoxLayout;
    layout->addLayout(controls);
    auto *workAhzCaption = new QLabel(QStringLiteral("a' (&Hz)"), client);
    controls->addWidget(workAhzCaption);
    workAhz = new CheckedSpinBox(m_host, QStringLiteral("a' (Hz)"), client);
    workAhz->setObjectName(QStringLiteral("workAhz"));
    workAhz->setRange(kLowestAHz, kHighestAHz);
    workAhz->setKeyboardTracking(false);
    workAhz->setToolTip(QStringLiteral("Another pitch standard for the same set; the list "
                                       "window is not changed."));
    controls->addWidget(workAhz);
    workAhzCaption->setBuddy(workAhz); // Alt and the underlined letter
    workAhzCaption->setMinimumWidth(workAhzCaption->sizeHint().width() + 4);
    repitchMode = new QComboBox(client);
    repitchMode->setObjectName(QStringLiteral("repitchMode"));
    repitchMode->addItems(retuneNames());
    repitchMode->setToolTip(QStringLiteral("At another a': keep the tensions (new diameters) or "
                                           "keep the strings (new tensions)."));
    controls->addWidget(repitchMode);
    controls->addSpacing(16);
    auto *tensionUnitCaption = new QLabel(QStringLiteral("&Tension"), client);
    controls->addWidget(tensionUnitCaption);
    tensionUnit = new QComboBox(client);
    tensionUnit->setObjectName(QStringLiteral("tensionUnit"));
    tensionUnit->addItems(tensionUnitNames());
    controls->addWidget(tensionUnit);
    tensionUnitCaption->setBuddy(tensionUnit); // Alt and the underlined letter
    tensionUnitCaption->setMinimumWidth(tensionUnitCaption->sizeHint().width() + 4);
    auto *diameterUnitCaption = new QLabel(QStringLiteral("&Diameter"), client);
    controls->addWidget(diameterUnitCaption);
    diameterUnit = new QComboBox(client);
    diameterUnit->setObjectName(QStringLiteral("diameterUnit"));
    diameterUnit->addItems(diameterUnitNames());
    controls->addWidget(diameterUnit);
    diameterUnitCaption->setBuddy(diameterUnit); // Alt and the underlined letter
    diameterUnitCaption->setMinimumWidth(diameterUnitCaption->sizeHint().width() + 4);
    controls->addStretch();
    bassFigures = new QCheckBox(QStringLiteral("&Bass figures"), client);
    bassFigures->setObjectName(QStringLiteral("bassFigures"));
    bassFigures->setToolTip(QStringLiteral(
        "Every string's construction, weight, gut-equivalent, stiffness and the pitch and "
        "length it is safe to, in the table and the exports."));
    controls->addWidget(bassFigures);
    auto *limits = new QPushButton(QStringLiteral("Material Limits..."), client);
    limits->setObjectName(QStringLiteral("MaterialLimitsButton"));
    controls->addWidget(limits);

    buildProfileRow(client, layout);

    referenceNote = new QLabel(client);
    referenceNote->setObjectName(QStringLiteral("referenceNote"));
    referenceNote->setWordWrap(true);
    referenceNote->hide();
    layout->addWidget(referenceNote);

    nutLengths = new QLabel(client);
    nutLengths->setObjectName(QStringLiteral("nutLengths"));
    nutLengths->setWordWrap(true);
    nutLengths->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nutLengths->setToolTip(QStringLiteral("The lengths the analysis takes from the nut groups "
                                          "(Strings menu), where they differ from the list's."));
    nutLengths->hide();
    layout->addWidget(nutLengths);

    analysisTable = new QTableWidget(client);
    analysisTable->setObjectName(QStringLiteral("analysisTable"));
    analysisTable->setHorizontalHeader(new TwoLineHeader(analysisTable));
    analysisTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    analysisTable->verticalHeader()->setVisible(false);
    // Rows as high as their text needs: a theorbo's 25 strings on one screen.
    analysisTable->verticalHeader()->setDefaultSectionSize(analysisTable->fontMetrics().height() +
                                                           6);
    analysisTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(analysisTable, 1);
    // An instrument without notes gets a word on how to start instead of an
    // empty table; it lies over the table, which keeps its place.
    emptyNote = new QWidget(analysisTable);
    emptyNote->setObjectName(QStringLiteral("emptyNote"));
    emptyNote->setAutoFillBackground(true);
    emptyNote->setBackgroundRole(QPalette::Base);
    auto *emptyLayout = new QVBoxLayout(emptyNote);
    emptyLayout->addStretch();
    auto *emptyText = new QLabel(
        QStringLiteral("Enter notes in the list window, or start from a historical instrument."),
        emptyNote);
    emptyText->setObjectName(QStringLiteral("emptyText"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    emptyLayout->addWidget(emptyText);
    auto *startFromTemplate =
        new QPushButton(QStringLiteral("Start from a &Historical Instrument..."), emptyNote);
    startFromTemplate->setObjectName(QStringLiteral("startFromTemplate"));
    emptyLayout->addWidget(startFromTemplate, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    new CoverWatched(analysisTable, emptyNote);
    emptyNote->hide();
    connect(startFromTemplate, &QPushButton::clicked, this,
            [this] { m_host.guarded([this] { m_host.startFromTemplate(); }); });
    analysisTotals = new QLabel(client);
    analysisTotals->setObjectName(QStringLiteral("analysisTotals"));
    analysisTotals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(analysisTotals);
    orderList = new QTableWidget(client);
    orderList->setObjectName(QStringLiteral("orderList"));
    orderList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    orderList->verticalHeader()->setVisible(false);
    orderList->verticalHeader()->setDefaultSectionSize(orderList->fontMetrics().height() + 6);
    orderList->setHorizontalHeader(new TwoLineHeader(orderList));
    orderList->setToolTip(QStringLiteral("The strings to order, one line per string in course "
                                         "order, with the totals per source and in all."));
    // The order list beside the chart, so that the table has the height of
    // a theorbo's 25 strings on a screen of 1024 pixels.
    auto *below = new QHBoxLayout;
    layout->addLayout(below, 0);
    below->addWidget(orderList, 1);
    auto *chartSide = new QVBoxLayout;
    below->addLayout(chartSide, 1);
    buildChartRow(client, chartSide);
    tensionChart = new TensionChart(client);
    tensionChart->setMinimumHeight(250);
    chartSide->addWidget(tensionChart, 1);

    auto guard = [this](void (Workbench::*handler)()) {
        return [this, handler] { m_host.guarded([&] { (this->*handler)(); }); };
    };
    connect(workAhz, &QSpinBox::valueChanged, this, guard(&Workbench::workAhzChange));
    // The field is left as the window goes too: the undo, a child, outlives
    // the window's own part then.
    connect(workAhz, &QAbstractSpinBox::editingFinished, m_undo,
            [undo = m_undo] { undo->endRun(); });
    connect(repitchMode, &QComboBox::activated, this, guard(&Workbench::repitchModeChange));
    connect(tensionUnit, &QComboBox::activated, this, guard(&Workbench::unitChange));
    connect(diameterUnit, &QComboBox::activated, this, guard(&Workbench::unitChange));
    connect(limits, &QPushButton::clicked, this, guard(&Workbench::MaterialLimitsClick));
    connect(bassFigures, &QCheckBox::toggled, this, guard(&Workbench::bassFiguresChange));
    // The construction (or the material) of a string is designed on a double-click.
    connect(analysisTable, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        const Table &t = m_study.table();
        if (column == t.kindColumn || column == t.noteColumn + 3)
            m_host.guarded([&] { designString(row); });
    });
    connect(analysisTable, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem *item) { m_host.guarded([&] { tensionEdited(item); }); });
}

void Workbench::buildProfileRow(QWidget *client, QVBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    auto *profileModeCaption = new QLabel(QStringLiteral("&Profile"), client);
    row->addWidget(profileModeCaption);
    profileMode = new QComboBox(client);
    profileMode->setObjectName(QStringLiteral("profileMode"));
    profileMode->addItems(profileModeNames());
    profileMode->setToolTip(QStringLiteral(
        "Where the tensions come from: the list's, one tension for all (stopped strings, octave "
        "strings, diapasons), falling by a per cent per course from course 1, or typed per "
        "string in the table's tension column."));
    row->addWidget(profileMode);
    profileModeCaption->setBuddy(profileMode); // Alt and the underlined letter
    profileModeCaption->setMinimumWidth(profileModeCaption->sizeHint().width() + 4);
    const char *const names[kProfileFields] = {"equalStopped", "equalOctave", "equalDiapason",
                                               "scaledFirst",  "scaledStep",  "scaledFloor"};
    for (int i = 0; i < kProfileFields; ++i) {
        auto *caption = new QLabel(profileFieldCaption(static_cast<ProfileField>(i)), client);
        auto *field = new QLineEdit(client);
        field->setObjectName(QLatin1String(names[i]));
        field->setMaximumWidth(60);
        row->addWidget(caption);
        row->addWidget(field);
        m_profileLabels[static_cast<std::size_t>(i)] = caption;
        m_profileFields[static_cast<std::size_t>(i)] = field;
        connect(field, &QLineEdit::editingFinished, this,
                [this, field] { m_host.guarded([&] { profileFieldExit(field); }); });
    }
    row->addStretch();
    auto *snapModeCaption = new QLabel(QStringLiteral("&Gauges"), client);
    row->addWidget(snapModeCaption);
    snapMode = new QComboBox(client);
    snapMode->setObjectName(QStringLiteral("snapMode"));
    snapMode->addItems(snapNames());
    snapMode->setToolTip(QStringLiteral("Which gauge of the catalogue a string takes."));
    row->addWidget(snapMode);
    snapModeCaption->setBuddy(snapMode); // Alt and the underlined letter
    snapModeCaption->setMinimumWidth(snapModeCaption->sizeHint().width() + 4);
    row->addWidget(new QLabel(QStringLiteral("Same string in"), client));
    equivMaterial = new QComboBox(client);
    equivMaterial->setObjectName(QStringLiteral("equivMaterial"));
    equivMaterial->setToolTip(QStringLiteral("The diameter of each string in another material "
                                             "at the same tension: d x √(ρ / ρ other)."));
    row->addWidget(equivMaterial);
    auto *catalogue = new QPushButton(QStringLiteral("Gauge Catalogue..."), client);
    catalogue->setObjectName(QStringLiteral("GaugeCatalogueButton"));
    row->addWidget(catalogue);
    auto guard = [this](void (Workbench::*handler)()) {
        return [this, handler] { m_host.guarded([&] { (this->*handler)(); }); };
    };
    connect(profileMode, &QComboBox::activated, this, guard(&Workbench::profileModeChange));
    connect(snapMode, &QComboBox::activated, this, guard(&Workbench::gaugeChoiceChange));
    connect(equivMaterial, &QComboBox::activated, this, guard(&Workbench::gaugeChoiceChange));
    connect(catalogue, &QPushButton::clicked, this, guard(&Workbench::GaugeCatalogueClick));
    // Only the fields of the profile chosen take room.
    showProfileFields();
}

void Workbench::buildChartRow(QWidget *client, QVBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    auto *caption = new QLabel(QStringLiteral("Cha&rt"), client);
    row->addWidget(caption);
    chartSeries = new QComboBox(client);
    chartSeries->setObjectName(QStringLiteral("chartSeries"));
    chartSeries->addItems(measureNames());
    chartSeries->setToolTip(QStringLiteral(
        "What the chart shows of every string. Neighbours between which it changes by more "
        "than the jumps' per cent are bracketed, and marked in the table's Course column."));
    row->addWidget(chartSeries);
    caption->setBuddy(chartSeries); // Alt and the underlined letter
    caption->setMinimumWidth(caption->sizeHint().width() + 4);
    const std::pair<QLineEdit **, const char *> fields[] = {{&feelDistance, "feelDistance"},
                                                            {&jumpThreshold, "jumpThreshold"}};
    const QString captions[] = {QStringLiteral("Feel at (cm)"), QStringLiteral("Jumps above (%)")};
    const QString tips[] = {
        QStringLiteral("How far from the bridge the feel near the bridge is taken."),
        QStringLiteral("The change between neighbouring courses, in per cent of the smaller "
                       "value, above which they are marked.")};
    for (std::size_t i = 0; i < 2; ++i) {
        auto *field = new QLineEdit(client);
        field->setObjectName(QLatin1String(fields[i].second));
        field->setMaximumWidth(50);
        field->setToolTip(tips[i]);
        *fields[i].first = field;
        row->addWidget(new QLabel(captions[i], client));
        row->addWidget(field);
        connect(field, &QLineEdit::editingFinished, this,
                [this, field] { m_host.guarded([&] { chartFieldExit(field); }); });
    }
    row->addStretch();
    connect(chartSeries, &QComboBox::activated, this,
            [this] { m_host.guarded([this] { chartSeriesChange(); }); });
}

void Workbench::buildMenus()
{
    auto *file = menuBar()->addMenu(QStringLiteral("&File"));
    auto add = [this, file](const char *name, const QString &text, void (Workbench::*handler)(),
                            const QKeySequence &shortcut = {}) {
        QAction *a = file->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(shortcut);
        connect(a, &QAction::triggered, this,
                [this, handler] { m_host.guarded([&] { (this->*handler)(); }); });
        return a;
    };
    add("ExportCsv", QStringLiteral("Export &CSV..."), &Workbench::ExportCsvClick);
    add("ExportPdf", QStringLiteral("Export P&DF..."), &Workbench::ExportPdfClick);
    add("ExportChart", QStringLiteral("Export C&hart..."), &Workbench::ExportChartClick);
    add("PrintAnalysis", QStringLiteral("&Print..."), &Workbench::PrintAnalysisClick,
        QKeySequence(Qt::CTRL | Qt::Key_P));
    file->addSeparator();
    add("MaterialLimits1", QStringLiteral("Material &Limits..."), &Workbench::MaterialLimitsClick);
    add("GaugeCatalogue1", QStringLiteral("&Gauge Catalogue..."), &Workbench::GaugeCatalogueClick);
    file->addSeparator();
    QAction *close = file->addAction(QStringLiteral("Cl&ose"));
    close->setObjectName(QStringLiteral("CloseAnalysis"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(close, &QAction::triggered, this, &QWidget::hide);

    auto *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("AnalysisEditMenu"));
    QAction *undo = m_undo->stack().createUndoAction(this, QStringLiteral("&Undo"));
    undo->setObjectName(QStringLiteral("UndoAnalysis"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction *redo = m_undo->stack().createRedoAction(this, QStringLiteral("&Redo"));
    redo->setObjectName(QStringLiteral("RedoAnalysis"));
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addAction(undo);
    edit->addAction(redo);

    auto *strings = menuBar()->addMenu(QStringLiteral("&Strings"));
    strings->setObjectName(QStringLiteral("StringsMenu"));
    QAction *design = strings->addAction(QStringLiteral("&Design String..."));
    design->setObjectName(QStringLiteral("DesignString"));
    design->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(design, &QAction::triggered, this,
            [this] { m_host.guarded([this] { DesignStringClick(); }); });
    QAction *metals = strings->addAction(QStringLiteral("Metals and &Wire..."));
    metals->setObjectName(QStringLiteral("MetalsAndWire1"));
    connect(metals, &QAction::triggered, this,
            [this] { m_host.guarded([this] { MetalsAndWireClick(); }); });
    QAction *nuts = strings->addAction(QStringLiteral("&Nut Groups and Lengths..."));
    nuts->setObjectName(QStringLiteral("NutGroups"));
    connect(nuts, &QAction::triggered, this,
            [this] { m_host.guarded([this] { NutGroupsClick(); }); });
    QAction *plan = strings->addAction(QStringLiteral("&Plan a Change..."));
    plan->setObjectName(QStringLiteral("PlanChange"));
    connect(plan, &QAction::triggered, this,
            [this] { m_host.guarded([this] { PlanChangeClick(); }); });
    strings->addSeparator();
    QAction *importCatalogue = strings->addAction(QStringLiteral("&Import Catalogue..."));
    importCatalogue->setObjectName(QStringLiteral("ImportCatalogue"));
    connect(importCatalogue, &QAction::triggered, this,
            [this] { m_host.guarded([this] { ImportCatalogueClick(); }); });
    QAction *exportCatalogue = strings->addAction(QStringLiteral("&Export Catalogue..."));
    exportCatalogue->setObjectName(QStringLiteral("ExportCatalogue"));
    connect(exportCatalogue, &QAction::triggered, this,
            [this] { m_host.guarded([this] { ExportCatalogueClick(); }); });
    m_stringsMenu = strings;

    auto *compare = menuBar()->addMenu(QStringLiteral("&Compare"));
    compare->setObjectName(QStringLiteral("CompareMenu"));
    auto addCompare = [this, compare](const char *name, const QString &text,
                                      void (Workbench::*handler)()) {
        QAction *a = compare->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this,
                [this, handler] { m_host.guarded([&] { (this->*handler)(); }); });
    };
    addCompare("CompareWith", QStringLiteral("Compare &With..."), &Workbench::CompareWithClick);
    addCompare("PinReference", QStringLiteral("&Pin as Reference"), &Workbench::PinReferenceClick);
    addCompare("ClearReference", QStringLiteral("&Clear Reference"),
               &Workbench::ClearReferenceClick);

    auto *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("AnalysisHelpMenu"));
    QAction *helpItem = help->addAction(QStringLiteral("String Analysis &Help"));
    helpItem->setObjectName(QStringLiteral("AnalysisHelp"));
    helpItem->setShortcut(QKeySequence(Qt::Key_F1));
    connect(helpItem, &QAction::triggered, this, [this] {
        m_host.guarded(
            [this] { m_host.platform().showHelp(m_host.helpFile(), QStringLiteral("analysis")); });
    });
}

void Workbench::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    showStudy();
}

void Workbench::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    // The plan is of this window's session: it goes with it.
    if (m_planWindow && !event->spontaneous())
        m_planWindow->hide();
}

void Workbench::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Densities and names may have changed in the main window meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_host.guarded([this] {
            m_study.instrumentChanged();
            m_study.checkReferenceFile(); // its file may have changed meanwhile
        });
}
