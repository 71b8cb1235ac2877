// The string analysis window: its controls, table, chart, menus and exports.
#include "workbench.h"

#include "gaugecatalogue.h"
#include "materiallimits.h"
#include "tablefit.h"
#include "tensionchart.h"
#include "workbenchshared.h"
#include "workbenchhost.h"

#include "physics/errors.h"
#include "physics/numtext.h"
#include "physics/pitch.h"
#include "settings/savefile.h"
#include "settings/settingslist.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QKeyEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace analysis;

namespace {

constexpr int kLowestAHz = 300;
constexpr int kHighestAHz = 600;

QColor bandColour(Band band)
{
    switch (band) {
    case Band::Safe:
        return QColor(200, 235, 200);
    case Band::Risky:
        return QColor(255, 215, 150);
    case Band::Breaks:
        return QColor(255, 170, 170);
    case Band::Unknown:
        break;
    }
    return QColor();
}

// The whole spin-box text is checked when it is taken (Enter, leaving):
// what is no whole number in range is refused with a message naming it.
class CheckedSpinBox : public QSpinBox
{
public:
    CheckedSpinBox(WorkbenchHost &host, const QString &what, QWidget *parent)
        : QSpinBox(parent), m_host(host), m_what(what)
    {
        lineEdit()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool taking = event->type() == QEvent::FocusOut ||
                            (event->type() == QEvent::KeyPress &&
                             (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return ||
                              static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter));
        if (watched == lineEdit() && taking && !checkText())
            return event->type() == QEvent::KeyPress;
        return QSpinBox::eventFilter(watched, event);
    }

private:
    bool checkText()
    {
        bool ok = false;
        const int v = cleanText().toInt(&ok);
        if (ok && v >= minimum() && v <= maximum())
            return true;
        const int kept = value();
        refuse(m_host, QStringLiteral("%1: enter a whole number from %2 to %3.")
                           .arg(m_what)
                           .arg(minimum())
                           .arg(maximum()));
        lineEdit()->setText(QString::number(kept));
        return false;
    }

    WorkbenchHost &m_host;
    QString m_what;
};

} // namespace

Workbench::Workbench(WorkbenchHost &host, QWidget *parent) : QMainWindow(parent), m_host(host)
{
    setObjectName(QStringLiteral("Workbench"));
    setWindowTitle(QStringLiteral("Mirravo32 String Analysis"));
    // Closing the window only hides it.
    setAttribute(Qt::WA_QuitOnClose, false);
    QSettings store(Preferences::defaultFile(), QSettings::IniFormat);
    m_prefs = Preferences::load(store);
    buildControls();
    buildMenus();
    fitWindowToTable(*this, *analysisTable, 25); // a theorbo: 14 courses, 11 octave strings
    m_host.onInstrumentChanged([this] { instrumentChanged(); });
    m_host.onSetFile([this](const QString &path, bool saved) {
        m_host.guarded([&] { setFileEvent(path, saved); });
    });
    // Opened after a set was: its choices, when kept beside it.
    if (!m_host.currentSetPath().isEmpty())
        readSidecar(m_host.currentSetPath());
}

Workbench::~Workbench() = default;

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
    repitchMode->addItems({QStringLiteral("keep tensions"), QStringLiteral("keep gauges")});
    repitchMode->setToolTip(QStringLiteral("At another a': keep the tensions (new diameters) or "
                                           "keep the strings (new tensions)."));
    controls->addWidget(repitchMode);
    controls->addSpacing(16);
    auto *tensionUnitCaption = new QLabel(QStringLiteral("&Tension"), client);
    controls->addWidget(tensionUnitCaption);
    tensionUnit = new QComboBox(client);
    tensionUnit->setObjectName(QStringLiteral("tensionUnit"));
    tensionUnit->addItems({QStringLiteral("N"), QStringLiteral("kgf"), QStringLiteral("lbf")});
    tensionUnit->setCurrentIndex(static_cast<int>(m_prefs.tensionUnit));
    controls->addWidget(tensionUnit);
    tensionUnitCaption->setBuddy(tensionUnit); // Alt and the underlined letter
    tensionUnitCaption->setMinimumWidth(tensionUnitCaption->sizeHint().width() + 4);
    auto *diameterUnitCaption = new QLabel(QStringLiteral("&Diameter"), client);
    controls->addWidget(diameterUnitCaption);
    diameterUnit = new QComboBox(client);
    diameterUnit->setObjectName(QStringLiteral("diameterUnit"));
    diameterUnit->addItems({QStringLiteral("mm"), QStringLiteral("inch"), QStringLiteral("thou")});
    diameterUnit->setCurrentIndex(static_cast<int>(m_prefs.diameterUnit));
    controls->addWidget(diameterUnit);
    diameterUnitCaption->setBuddy(diameterUnit); // Alt and the underlined letter
    diameterUnitCaption->setMinimumWidth(diameterUnitCaption->sizeHint().width() + 4);
    controls->addStretch();
    auto *limits = new QPushButton(QStringLiteral("Material Limits..."), client);
    limits->setObjectName(QStringLiteral("MaterialLimitsButton"));
    controls->addWidget(limits);

    buildProfileRow(client, layout);

    analysisTable = new QTableWidget(client);
    analysisTable->setObjectName(QStringLiteral("analysisTable"));
    analysisTable->setHorizontalHeader(new TwoLineHeader(analysisTable));
    analysisTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    analysisTable->verticalHeader()->setVisible(false);
    analysisTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(analysisTable, 3);
    analysisTotals = new QLabel(client);
    analysisTotals->setObjectName(QStringLiteral("analysisTotals"));
    analysisTotals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(analysisTotals);
    orderList = new QTableWidget(client);
    orderList->setObjectName(QStringLiteral("orderList"));
    orderList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    orderList->verticalHeader()->setVisible(false);
    orderList->setMaximumHeight(150);
    orderList->setToolTip(QStringLiteral("The strings to order: each material and gauge once, "
                                         "with the number of strings."));
    layout->addWidget(orderList, 1);
    tensionChart = new TensionChart(client);
    tensionChart->setMinimumHeight(240);
    layout->addWidget(tensionChart, 2);

    auto guard = [this](void (Workbench::*handler)()) {
        return [this, handler] { m_host.guarded([&] { (this->*handler)(); }); };
    };
    connect(workAhz, &QSpinBox::valueChanged, this, guard(&Workbench::workAhzChange));
    connect(repitchMode, &QComboBox::activated, this, guard(&Workbench::repitchModeChange));
    connect(tensionUnit, &QComboBox::activated, this, guard(&Workbench::unitChange));
    connect(diameterUnit, &QComboBox::activated, this, guard(&Workbench::unitChange));
    connect(limits, &QPushButton::clicked, this, guard(&Workbench::MaterialLimitsClick));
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
    profileMode->addItems({QStringLiteral("as the list"), QStringLiteral("equal"),
                           QStringLiteral("scaled"), QStringLiteral("custom")});
    profileMode->setToolTip(QStringLiteral(
        "Where the tensions come from: the list's, one tension for all (stopped strings, octave "
        "strings, diapasons), falling by a per cent per course from course 1, or typed per "
        "string in the table's tension column."));
    row->addWidget(profileMode);
    profileModeCaption->setBuddy(profileMode); // Alt and the underlined letter
    profileModeCaption->setMinimumWidth(profileModeCaption->sizeHint().width() + 4);
    const char *const names[6] = {"equalStopped", "equalOctave", "equalDiapason",
                                  "scaledFirst",  "scaledStep",  "scaledFloor"};
    const char *const captions[6] = {"Stopped (N)",  "Octaves (N)",         "Diapasons (N)",
                                     "Course 1 (N)", "Less per course (%)", "Floor (N)"};
    for (int i = 0; i < 6; ++i) {
        auto *caption = new QLabel(QLatin1String(captions[i]), client);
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
    snapMode->addItems({QStringLiteral("nearest"), QStringLiteral("next thicker"),
                        QStringLiteral("next thinner")});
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
    showProfileFields();
}

void Workbench::showProfileFields()
{
    const std::array<long double, 6> values = {m_profile.equalStopped,  m_profile.equalOctave,
                                               m_profile.equalDiapason, m_profile.scaledFirst,
                                               m_profile.scaledStep,    m_profile.scaledFloor};
    for (std::size_t i = 0; i < 6; ++i) {
        const bool shown = (i < 3 && m_profile.mode == analysis::ProfileMode::Equal) ||
                           (i >= 3 && m_profile.mode == analysis::ProfileMode::Scaled);
        m_profileFields[i]->setText(limitText(values[i]));
        m_profileFields[i]->setVisible(shown);
        m_profileLabels[i]->setVisible(shown);
    }
    profileMode->setCurrentIndex(static_cast<int>(m_profile.mode));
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
    refresh();
}

void Workbench::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Densities and names may have changed in the main window meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_host.guarded([this] { refresh(); });
}

void Workbench::instrumentChanged()
{
    // Hidden, the window is brought up to date when it is shown.
    if (isVisible())
        refresh();
}

int Workbench::retuneTarget() const
{
    return workAhz->value();
}

Retune Workbench::retune() const
{
    return repitchMode->currentIndex() == 1 ? Retune::KeepGauges : Retune::KeepTensions;
}

const std::vector<StringFigures> &Workbench::current() const
{
    return m_retuned.empty() ? m_rows : m_retuned;
}

void Workbench::refresh()
{
    const int listAHz = m_host.pitchStandard();
    if (m_ahzFollowsList && listAHz >= kLowestAHz && listAHz <= kHighestAHz) {
        m_updating = true;
        workAhz->setValue(listAHz);
        m_updating = false;
    }
    // The profile's tensions in copies of the records; the list keeps its own.
    const std::array<stringOb, kCourses> courses = withProfile(m_host.courses(), m_profile);
    Conditions conditions;
    conditions.limits = m_prefs.limits;
    conditions.warningRatio = m_prefs.warningRatio;
    m_rows = analyseStrings(courses, m_host.settings(), conditions);
    m_retuned.clear();
    if (listAHz > 0 && retuneTarget() != listAHz) {
        conditions.retuneTo = retuneTarget();
        conditions.retune = retune();
        m_retuned = analyseStrings(courses, m_host.settings(), conditions);
    }
    for (int c = 1; c <= kCourses; ++c) {
        const auto i = static_cast<std::size_t>(c - 1);
        const bool hasOctave = std::any_of(
            m_rows.begin(), m_rows.end(), [c](const auto &r) { return r.course == c && r.octave; });
        m_stringCounts[i] = m_strings[i].value_or(defaultFundamentalStrings(c, hasOctave));
    }
    m_gauges = snapRows(current(), m_prefs.catalogues, m_snap);
    showTable();
}

TableOptions Workbench::tableOptions(bool dotDecimals) const
{
    TableOptions options;
    options.tensionUnit = m_prefs.tensionUnit;
    options.diameterUnit = m_prefs.diameterUnit;
    options.warningRatio = m_prefs.warningRatio;
    options.limits = m_prefs.limits;
    options.dotDecimals = dotDecimals;
    return options;
}

Table Workbench::buildTable(bool dotDecimals) const
{
    const TableOptions options = tableOptions(dotDecimals);
    const QStringList materials = materialNames(m_host.settings());
    Table table = makeTable(m_rows, m_retuned, NoteNames(), materials, retuneTarget(), retune(),
                            options, m_stringCounts);
    std::array<std::optional<long double>, kMaterials> densities{};
    for (int m = 0; m < kMaterials; ++m) {
        try {
            densities[static_cast<std::size_t>(m)] =
                textToNumber(m_host.settings().line(SettingsList::densityLine(m)));
        } catch (const AppError &) {
        }
    }
    appendGaugeColumns(table, current(), m_gauges, m_equivalent,
                       m_equivalent >= 0 ? materials.value(m_equivalent) : QString(), densities,
                       options);
    return table;
}

void Workbench::showTable()
{
    m_table = buildTable(false);
    m_totals = totalsOf(current(), m_stringCounts);
    std::vector<std::optional<long double>> gauges;
    for (const SnappedGauge &g : m_gauges)
        gauges.push_back(g.gauge);
    m_order = analysis::orderList(current(), gauges, m_stringCounts);

    // The other materials to compare with, named as the settings name them now.
    const QStringList materials = materialNames(m_host.settings());
    equivMaterial->clear();
    equivMaterial->addItem(QStringLiteral("(none)"));
    equivMaterial->addItems(materials);
    equivMaterial->setCurrentIndex(m_equivalent + 1);
    snapMode->setCurrentIndex(static_cast<int>(m_snap));

    const QSignalBlocker quiet(analysisTable);
    QFont noteFont = analysisTable->font();
    if (m_host.hasNoteFont())
        noteFont.setFamily(QStringLiteral("vardune"));
    const bool custom = m_profile.mode == ProfileMode::Custom;
    m_tensionColumn = static_cast<int>(
        m_table.headers.indexOf(QStringLiteral("Tension (%1)").arg(unitName(m_prefs.tensionUnit))));
    analysisTable->clearContents();
    analysisTable->setColumnCount(static_cast<int>(m_table.headers.size()));
    analysisTable->setHorizontalHeaderLabels(m_table.headers);
    analysisTable->setRowCount(static_cast<int>(m_table.cells.size()));
    for (int r = 0; r < analysisTable->rowCount(); ++r) {
        const auto ri = static_cast<std::size_t>(r);
        const QStringList &cells = m_table.cells[ri];
        const int statusColumn =
            static_cast<int>(m_table.headers.indexOf(QStringLiteral("Status")));
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            item->setToolTip(m_table.tooltips[ri]);
            if (c == m_table.noteColumn)
                item->setFont(noteFont);
            if (c > m_table.noteColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == statusColumn && bandColour(m_table.bands[ri]).isValid())
                item->setBackground(bandColour(m_table.bands[ri]));
            // Custom profile: the tension is typed in its cell.
            if (custom && c == m_tensionColumn && m_rows[ri].computed) {
                item->setFlags(item->flags() | Qt::ItemIsEditable);
                item->setToolTip(QStringLiteral("Type this string's tension and press Enter."));
            }
            analysisTable->setItem(r, c, item);
        }
        // The strings of a fundamental, 1 or 2, are chosen in the table.
        const StringFigures &row = m_rows[ri];
        if (!row.octave && m_table.stringsColumn >= 0) {
            auto *count = new QSpinBox(analysisTable);
            count->setObjectName(QStringLiteral("strings%1").arg(row.course));
            count->setRange(1, 2);
            count->setValue(m_stringCounts[static_cast<std::size_t>(row.course - 1)]);
            count->setFrame(false);
            count->setToolTip(QStringLiteral("Strings on this course's fundamental: 1 single, "
                                             "2 a unison pair."));
            const int course = row.course;
            connect(count, &QSpinBox::valueChanged, this,
                    [this, course](int v) { m_host.guarded([&] { stringsChange(course, v); }); });
            analysisTable->setCellWidget(r, m_table.stringsColumn, count);
        }
    }
    analysisTable->setEditTriggers(custom ? QAbstractItemView::DoubleClicked |
                                                QAbstractItemView::EditKeyPressed |
                                                QAbstractItemView::AnyKeyPressed
                                          : QAbstractItemView::NoEditTriggers);
    analysisTable->resizeColumnsToContents();
    analysisTotals->setText(totalsText());

    const std::vector<QStringList> order = orderTexts(m_order, materials, tableOptions(false));
    orderList->clearContents();
    orderList->setColumnCount(3);
    orderList->setHorizontalHeaderLabels(
        {QStringLiteral("Material"),
         QStringLiteral("Gauge (%1)").arg(unitName(m_prefs.diameterUnit)),
         QStringLiteral("Strings")});
    orderList->setRowCount(static_cast<int>(order.size()));
    for (int r = 0; r < orderList->rowCount(); ++r) {
        for (int c = 0; c < 3; ++c)
            orderList->setItem(r, c,
                               new QTableWidgetItem(order[static_cast<std::size_t>(r)].at(c)));
    }
    orderList->resizeColumnsToContents();
    tensionChart->setData(current(), m_prefs.tensionUnit, m_prefs.warningRatio);
}

QString Workbench::totalsText() const
{
    QString text = QStringLiteral("Strings: %1    Total load on the bridge: %2 %3")
                       .arg(m_totals.strings)
                       .arg(RealToText(tensionIn(m_totals.load, m_prefs.tensionUnit), 1).trimmed(),
                            unitName(m_prefs.tensionUnit));
    if (m_totals.highestRatio && m_totals.highestRow >= 0) {
        const StringFigures &r = current()[static_cast<std::size_t>(m_totals.highestRow)];
        text +=
            QStringLiteral("    Highest: %1 % of breaking, course %2 %3")
                .arg(RealToText(*m_totals.highestRatio * 100.0L, 1).trimmed())
                .arg(r.course)
                .arg(r.octave ? QStringLiteral("octave string") : QStringLiteral("fundamental"));
    }
    return text;
}

void Workbench::workAhzChange()
{
    if (m_updating)
        return;
    m_ahzFollowsList = workAhz->value() == m_host.pitchStandard();
    refresh();
}

void Workbench::repitchModeChange()
{
    refresh();
}

void Workbench::unitChange()
{
    m_prefs.tensionUnit = static_cast<TensionUnit>(tensionUnit->currentIndex());
    m_prefs.diameterUnit = static_cast<DiameterUnit>(diameterUnit->currentIndex());
    savePreferences();
    showTable();
}

void Workbench::profileModeChange()
{
    m_profile.mode = static_cast<ProfileMode>(profileMode->currentIndex());
    showProfileFields();
    refresh();
}

void Workbench::profileFieldExit(QLineEdit *field)
{
    const std::size_t i = static_cast<std::size_t>(
        std::find(m_profileFields.begin(), m_profileFields.end(), field) - m_profileFields.begin());
    if (i >= m_profileFields.size())
        return;
    long double *const targets[6] = {&m_profile.equalStopped,  &m_profile.equalOctave,
                                     &m_profile.equalDiapason, &m_profile.scaledFirst,
                                     &m_profile.scaledStep,    &m_profile.scaledFloor};
    const bool step = i == 4;
    long double value = 0.0L;
    bool ok = false;
    try {
        value = textToNumber(field->text());
        ok = step ? value >= 0.0L && value < 100.0L : value > 0.0L;
    } catch (const ConversionError &) {
    }
    if (!ok) {
        const QString caption = static_cast<QLabel *>(m_profileLabels[i])->text();
        field->setText(limitText(*targets[i])); // nothing changes
        refuse(m_host, step ? QStringLiteral("%1: enter a number from 0 to below 100.").arg(caption)
                            : QStringLiteral("%1: enter a number above 0.").arg(caption));
        return;
    }
    if (value == *targets[i])
        return;
    *targets[i] = value;
    refresh();
}

void Workbench::tensionEdited(QTableWidgetItem *item)
{
    if (m_profile.mode != ProfileMode::Custom || item->column() != m_tensionColumn)
        return;
    const auto r = static_cast<std::size_t>(item->row());
    if (r >= m_rows.size())
        return;
    const StringFigures &row = m_rows[r];
    long double typed = 0.0L;
    bool ok = false;
    try {
        typed = textToNumber(item->text());
        ok = typed > 0.0L;
    } catch (const ConversionError &) {
    }
    if (!ok) {
        {
            const QSignalBlocker quiet(analysisTable);
            item->setText(m_table.cells[r].at(m_tensionColumn));
        }
        refuse(m_host, QStringLiteral("Tension of course %1 %2: enter a number above 0.")
                           .arg(row.course)
                           .arg(row.octave ? QStringLiteral("octave string")
                                           : QStringLiteral("fundamental")));
        return;
    }
    // Typed in the unit shown; kept in newtons.
    m_profile.custom[{row.course, row.octave}] = typed / tensionIn(1.0L, m_prefs.tensionUnit);
    refresh();
}

void Workbench::gaugeChoiceChange()
{
    m_snap = static_cast<Snap>(snapMode->currentIndex());
    m_equivalent = equivMaterial->currentIndex() - 1;
    refresh();
}

void Workbench::stringsChange(int course, int strings)
{
    m_strings[static_cast<std::size_t>(course - 1)] = strings;
    m_stringCounts[static_cast<std::size_t>(course - 1)] = strings;
    refresh();
}

void Workbench::savePreferences()
{
    QSettings store(Preferences::defaultFile(), QSettings::IniFormat);
    m_prefs.save(store);
}

void Workbench::MaterialLimitsClick()
{
    MaterialLimitsDialog dialog(m_host, m_prefs.limits, m_prefs.warningRatio, this);
    m_host.platform().execModal(dialog);
    if (!dialog.taken())
        return;
    m_prefs.limits = dialog.limits();
    m_prefs.warningRatio = dialog.warningRatio();
    refresh();
    savePreferences();
}

void Workbench::GaugeCatalogueClick()
{
    GaugeCatalogueDialog dialog(m_host, m_prefs.catalogues, this);
    m_host.platform().execModal(dialog);
    if (!dialog.taken())
        return;
    m_prefs.catalogues = dialog.catalogues();
    refresh();
    savePreferences();
}

Choices Workbench::choices() const
{
    Choices c;
    c.profile = m_profile;
    c.strings = m_strings;
    if (!m_ahzFollowsList)
        c.analysedAt = retuneTarget();
    c.retune = retune();
    c.tensionUnit = m_prefs.tensionUnit;
    c.diameterUnit = m_prefs.diameterUnit;
    c.snap = m_snap;
    c.equivalentMaterial = m_equivalent;
    return c;
}

void Workbench::applyChoices(const Choices &c)
{
    m_profile = c.profile;
    m_strings = c.strings;
    m_ahzFollowsList = !c.analysedAt;
    if (c.analysedAt) {
        m_updating = true;
        workAhz->setValue(*c.analysedAt);
        m_updating = false;
    }
    repitchMode->setCurrentIndex(c.retune == Retune::KeepGauges ? 1 : 0);
    m_prefs.tensionUnit = c.tensionUnit;
    m_prefs.diameterUnit = c.diameterUnit;
    tensionUnit->setCurrentIndex(static_cast<int>(c.tensionUnit));
    diameterUnit->setCurrentIndex(static_cast<int>(c.diameterUnit));
    m_snap = c.snap;
    m_equivalent = c.equivalentMaterial;
    showProfileFields();
    refresh();
}

void Workbench::readSidecar(const QString &setPath)
{
    const QString path = sidecarPath(setPath);
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        // A set without choices of its own starts from the list as it is.
        Choices fresh;
        fresh.tensionUnit = m_prefs.tensionUnit;
        fresh.diameterUnit = m_prefs.diameterUnit;
        applyChoices(fresh);
        return;
    }
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw FileError("cannot open");
        applyChoices(Choices::fromJson(file.read(1 << 20)));
    } catch (const FileError &) {
        refuse(m_host,
               QStringLiteral("The analysis file %1 could not be read and was ignored; the set "
                              "itself was opened.")
                   .arg(QFileInfo(path).fileName()));
    }
}

void Workbench::setFileEvent(const QString &path, bool saved)
{
    if (!saved) {
        readSidecar(path);
        return;
    }
    const QString sidecar = sidecarPath(path);
    try {
        saveFileAtomically(sidecar, choices().toJson());
    } catch (const FileError &) {
        refuse(m_host,
               QStringLiteral("The analysis file %1 could not be written; the set itself was "
                              "saved.")
                   .arg(QFileInfo(sidecar).fileName()));
    }
}

std::vector<std::pair<QString, QString>> Workbench::exportHeader() const
{
    const int listAHz = m_host.pitchStandard();
    std::vector<std::pair<QString, QString>> h = {
        {QStringLiteral("Description"), m_host.description()},
        {QStringLiteral("Pitch standard a' (Hz)"),
         listAHz > 0 ? QString::number(listAHz) : QString()},
        {QStringLiteral("String length (cm)"), QString::number(m_host.stringLength())},
        {QStringLiteral("Diapason length (cm)"), QString::number(m_host.diapasonLength())},
    };
    if (!m_retuned.empty()) {
        h.push_back({QStringLiteral("Analysed at a' (Hz)"), QString::number(retuneTarget())});
        h.push_back({QStringLiteral("Retuning"), repitchMode->currentText()});
    }
    if (m_profile.mode != ProfileMode::AsList)
        h.push_back({QStringLiteral("Tension profile"), profileMode->currentText()});
    h.push_back({QStringLiteral("Gauges"), snapMode->currentText()});
    return h;
}

std::vector<std::pair<QString, QString>> Workbench::exportTail(bool dotDecimals) const
{
    const TableOptions options = tableOptions(dotDecimals);
    auto num = [&](long double v, int decimals) {
        return dotDecimals ? RealToDotText(v, decimals) : RealToText(v, decimals).trimmed();
    };
    std::vector<std::pair<QString, QString>> t = {
        {QStringLiteral("Strings"), QString::number(m_totals.strings)},
        {QStringLiteral("Total load (%1)").arg(unitName(m_prefs.tensionUnit)),
         num(tensionIn(m_totals.load, m_prefs.tensionUnit), 1)},
    };
    if (m_totals.highestRatio)
        t.push_back(
            {QStringLiteral("Highest % of breaking"), num(*m_totals.highestRatio * 100.0L, 1)});
    // The order list: material and gauge, then the number of strings.
    t.push_back({QString(), QString()});
    t.push_back({QStringLiteral("Order list"),
                 QStringLiteral("Gauge (%1), strings").arg(unitName(m_prefs.diameterUnit))});
    for (const QStringList &line : orderTexts(m_order, materialNames(m_host.settings()), options))
        t.push_back({line.at(0), line.at(1).isEmpty()
                                     ? line.at(2)
                                     : line.at(1) + QStringLiteral(" x ") + line.at(2)});
    return t;
}

namespace {

Platform::FileDialog exportDialog(const QString &folder, const QString &name,
                                  const QString &extension)
{
    QString directory = folder;
    if (directory.size() > 1 && directory.endsWith(QLatin1Char('/')))
        directory.chop(1);
    return {name, extension.toUpper(), extension, directory};
}

} // namespace

// Asks for a file name, asks before replacing a file, then writes the bytes
// atomically: a failed write is reported and leaves any previous file whole.
static void exportFile(WorkbenchHost &host, const QString &extension,
                       const std::function<QByteArray()> &bytes)
{
    Platform &platform = host.platform();
    const std::optional<QString> path = platform.saveFileName(exportDialog(
        host.documentsFolder(),
        exportFileName(host.currentSetPath(), host.description(), extension), extension));
    if (!path)
        return;
    if (QFileInfo::exists(*path) &&
        platform.messageBox(Platform::Box::QuestionWarning, QString(),
                            QStringLiteral("Filename already in use. Overwrite?")) !=
            Platform::Answer::Yes)
        return;
    try {
        saveFileAtomically(*path, bytes());
    } catch (const FileError &) {
        AlertSound(platform.sound());
        platform.messageBox(Platform::Box::Error, QString(),
                            QStringLiteral("The file %1 could not be written; nothing was "
                                           "changed.")
                                .arg(QFileInfo(*path).fileName()));
    }
}

void Workbench::ExportCsvClick()
{
    const Table table = buildTable(true);
    exportFile(m_host, QStringLiteral("csv"),
               [&] { return toCsv(exportHeader(), table, exportTail(true)); });
}

void Workbench::ExportPdfClick()
{
    exportFile(m_host, QStringLiteral("pdf"), [this] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setResolution(300);
            writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
            writer.setTitle(QStringLiteral("Mirravo32 String Analysis"));
            writer.setCreator(QStringLiteral("Mirravo32"));
            QPainter painter;
            if (!painter.begin(&writer))
                throw FileError("cannot draw the PDF page");
            paintPage(painter, writer.pageLayout().paintRectPixels(writer.resolution()).size());
            painter.end();
        }
        return bytes;
    });
}

void Workbench::PrintAnalysisClick()
{
    m_host.platform().printPageChosen(
        [this](QPainter &painter, QPaintDevice &, QSize page) { paintPage(painter, page); });
}

void Workbench::paintPage(QPainter &painter, QSize page) const
{
    const int w = page.width();
    const int h = page.height();
    painter.save();
    QFont font = painter.font();
    font.setFamily(QStringLiteral("DejaVu Sans"));
    // Sizes in parts of the page, whatever the device's resolution.
    auto sized = [&](double fraction, bool bold = false) {
        QFont f = font;
        f.setPixelSize(std::max(1, static_cast<int>(h * fraction)));
        f.setBold(bold);
        return f;
    };
    int y = 0;
    auto line = [&](const QString &text, const QFont &f) {
        painter.setFont(f);
        const int lineHeight = QFontMetrics(f, painter.device()).height();
        painter.drawText(QRect(0, y, w, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += lineHeight;
    };
    line(QStringLiteral("Mirravo32 String Analysis"), sized(0.022, true));
    y += h / 120;
    for (const auto &[name, value] : exportHeader())
        line(name + QStringLiteral(": ") + value, sized(0.012));
    y += h / 100;

    // The table, its font made small enough for the widest column set to fit.
    QFont cellFont = sized(0.0105);
    QFont noteFont = cellFont;
    if (m_host.hasNoteFont())
        noteFont.setFamily(QStringLiteral("vardune"));
    const int columns = static_cast<int>(m_table.headers.size());
    std::vector<int> widths(static_cast<std::size_t>(columns), 0);
    for (int attempt = 0; attempt < 6; ++attempt) {
        const QFontMetrics fm(cellFont, painter.device());
        QFont headFont = cellFont;
        headFont.setBold(true);
        const QFontMetrics headMetrics(headFont, painter.device());
        int total = 0;
        for (int c = 0; c < columns; ++c) {
            int width = headMetrics.horizontalAdvance(m_table.headers.at(c));
            for (const QStringList &row : m_table.cells)
                width = std::max(width, fm.horizontalAdvance(row.at(c)));
            widths[static_cast<std::size_t>(c)] = width + fm.averageCharWidth() * 2;
            total += widths[static_cast<std::size_t>(c)];
        }
        if (total <= w)
            break;
        cellFont.setPixelSize(std::max(1, cellFont.pixelSize() * w / total));
        noteFont.setPixelSize(cellFont.pixelSize());
    }
    const int rowHeight = QFontMetrics(cellFont, painter.device()).height() * 5 / 4;
    const int statusColumn = static_cast<int>(m_table.headers.indexOf(QStringLiteral("Status")));
    auto drawRow = [&](const QStringList &cells, bool head, Band band) {
        int x = 0;
        for (int c = 0; c < columns; ++c) {
            // The status cell in its band's colour, as in the window.
            if (!head && c == statusColumn && bandColour(band).isValid())
                painter.fillRect(QRect(x, y, widths[static_cast<std::size_t>(c)], rowHeight),
                                 bandColour(band));
            QFont f = head ? cellFont : (c == m_table.noteColumn ? noteFont : cellFont);
            f.setBold(head);
            painter.setFont(f);
            const int cw = widths[static_cast<std::size_t>(c)];
            painter.drawText(QRect(x, y, cw, rowHeight), Qt::AlignCenter, cells.at(c));
            x += cw;
        }
        y += rowHeight;
    };
    drawRow(m_table.headers, true, Band::Unknown);
    painter.drawLine(0, y, w, y);
    for (std::size_t r = 0; r < m_table.cells.size(); ++r)
        drawRow(m_table.cells[r], false, m_table.bands[r]);
    painter.drawLine(0, y, w, y);
    y += h / 100;
    line(totalsText(), sized(0.011));
    QStringList order;
    for (const QStringList &l :
         orderTexts(m_order, materialNames(m_host.settings()), tableOptions(false)))
        order << (l.at(1).isEmpty()
                      ? l.at(0) + QStringLiteral(": ") + l.at(2)
                      : l.at(0) + QLatin1Char(' ') + l.at(1) + QStringLiteral(" x ") + l.at(2));
    line(QStringLiteral("Order list: ") + order.join(QStringLiteral("; ")), sized(0.0095));
    y += h / 80;

    // The chart below, as large as the page leaves.
    const int chartHeight = std::min(h - y, h * 2 / 5);
    if (chartHeight > h / 10)
        tensionChart->render(&painter, QRectF(0, y, w, chartHeight));
    painter.restore();
}
