// The Plan a Change window: the session's strings at the states planned, and the plan's export.
#include "planwindow.h"

#include "bandcolours.h"
#include "materiallimitsdialog.h"
#include "printpainter.h"
#include "workbenchhost.h"
#include "workbenchshared.h"

#include "analysis/planpage.h"
#include "analysis/study.h"
#include "physics/errors.h"
#include "templates/instrumenttemplate.h"

#include <QBuffer>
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
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace analysis;

namespace {

// Slack and too low are no breaking band: they take the colour of a warning.
QColor verdictColour(Verdict verdict)
{
    // Every other verdict takes its band's colour. showPlan paints a cell only when the colour
    // returned isValid().
    if (verdict == Verdict::Slack || verdict == Verdict::BelowAcoustic)
        return warningColour();
    return bandColour(verdictBand(verdict));
}

} // namespace

// Builds the states line, the row of add controls, the read-only plan table and the menus. The
// table itself is filled only on show and on study changes while the window is visible, not here.
PlanWindow::PlanWindow(WorkbenchHost &host, QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_host(host), m_study(host.study())
{
    setObjectName(QStringLiteral("PlanWindow"));
    setWindowTitle(QStringLiteral("Plan a Change"));
    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);

    auto *statesRow = new QHBoxLayout;
    auto *statesCaption = new QLabel(QStringLiteral("&States"), client);
    planStates = new QLineEdit(client);
    planStates->setObjectName(QStringLiteral("planStates"));
    planStates->setToolTip(QStringLiteral("a' in Hz (392, 415, 466), tunings by name, and dry "
                                          "days (dry 20: plain gut 20 cents sharp), separated "
                                          "by commas"));
    // The buddy lets the &States caption's accelerator move the focus to the states field.
    statesCaption->setBuddy(planStates);
    statesRow->addWidget(statesCaption);
    statesRow->addWidget(planStates, 1);
    layout->addLayout(statesRow);

    auto *addRow = new QHBoxLayout;
    planTuning = new QComboBox(client);
    planTuning->setObjectName(QStringLiteral("planTuning"));
    planTuning->setMinimumContentsLength(24);
    auto *addTuning = new QPushButton(QStringLiteral("Add &Tuning"), client);
    addTuning->setObjectName(QStringLiteral("AddTuning"));
    auto *fromSet = new QPushButton(QStringLiteral("Tuning from S&et..."), client);
    fromSet->setObjectName(QStringLiteral("TuningFromSet"));
    dryCents = new QSpinBox(client);
    dryCents->setObjectName(QStringLiteral("dryCents"));
    // Dry-day cents are kept within 1 to kMostDryCents and start at 20, the value in the states
    // tooltip's "dry 20" example.
    dryCents->setRange(1, kMostDryCents);
    dryCents->setValue(20);
    dryCents->setSuffix(QStringLiteral(" cents"));
    auto *addDry = new QPushButton(QStringLiteral("Add &Dry Day"), client);
    addDry->setObjectName(QStringLiteral("AddDryDay"));
    auto *slackCaption = new QLabel(QStringLiteral("S&lack below (%)"), client);
    slackPercent = new QLineEdit(client);
    slackPercent->setObjectName(QStringLiteral("slackPercent"));
    slackPercent->setMaximumWidth(60);
    slackCaption->setBuddy(slackPercent);
    addRow->addWidget(planTuning);
    addRow->addWidget(addTuning);
    addRow->addWidget(fromSet);
    addRow->addSpacing(12);
    addRow->addWidget(dryCents);
    addRow->addWidget(addDry);
    addRow->addSpacing(12);
    addRow->addWidget(slackCaption);
    addRow->addWidget(slackPercent);
    addRow->addStretch();
    layout->addLayout(addRow);

    planTable = new QTableWidget(client);
    planTable->setObjectName(QStringLiteral("planTable"));
    // The table is only a read-out: showPlan rebuilds every cell, so any edit made there would be
    // lost.
    planTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    planTable->verticalHeader()->hide();
    layout->addWidget(planTable, 1);
    setCentralWidget(client);

    auto *file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction *exportPlan = file->addAction(QStringLiteral("&Export Plan..."));
    exportPlan->setObjectName(QStringLiteral("ExportPlan"));
    connect(exportPlan, &QAction::triggered, this,
            [this] { m_host.guarded([this] { ExportPlanClick(); }); });
    file->addSeparator();
    QAction *close = file->addAction(QStringLiteral("Cl&ose"));
    close->setObjectName(QStringLiteral("ClosePlan"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    // Close only hides the window. The window and its study listener stay alive, and showEvent
    // refills the table on the next show.
    connect(close, &QAction::triggered, this, &QWidget::hide);
    auto *help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction *helpItem = help->addAction(QStringLiteral("Plan a Change &Help"));
    helpItem->setObjectName(QStringLiteral("PlanHelp"));
    helpItem->setShortcut(QKeySequence(Qt::Key_F1));
    connect(helpItem, &QAction::triggered, this, [this] {
        m_host.guarded(
            [this] { m_host.platform().showHelp(m_host.helpFile(), QStringLiteral("planner")); });
    });

    // The text fields commit on editingFinished, when Enter is pressed or the focus leaves, and
    // each handler runs through m_host.guarded.
    connect(planStates, &QLineEdit::editingFinished, this,
            [this] { m_host.guarded([this] { planStatesExit(); }); });
    connect(slackPercent, &QLineEdit::editingFinished, this,
            [this] { m_host.guarded([this] { slackPercentExit(); }); });
    connect(addTuning, &QPushButton::clicked, this,
            [this] { m_host.guarded([this] { AddTuningClick(); }); });
    connect(fromSet, &QPushButton::clicked, this,
            [this] { m_host.guarded([this] { TuningFromSetClick(); }); });
    connect(addDry, &QPushButton::clicked, this,
            [this] { m_host.guarded([this] { AddDryDayClick(); }); });
    // Study changes redraw the plan only while the window is visible; a hidden window catches up
    // in showEvent. The listener's handle is kept in m_listening.
    m_listening = m_study.listen([this] {
        if (isVisible())
            showPlan();
    });
    resize(760, 420);
}

PlanWindow::~PlanWindow() = default;

// Loads the templates on first use and caches each template's name with its courses' notes in
// order. m_tuningsRead is set before loading, so a load that throws is not retried. The cached
// order is the index space of the planTuning combo box.
const std::vector<PlanTuning> &PlanWindow::templateTunings()
{
    if (!m_tuningsRead) {
        m_tuningsRead = true;
        for (const InstrumentTemplate &t : loadTemplates(m_host.templateFolders()).templates) {
            PlanTuning tuning{t.name, {}};
            for (const TemplateCourse &course : t.courses)
                tuning.notes.push_back(course.note);
            m_tunings.push_back(std::move(tuning));
        }
    }
    return m_tunings;
}

void PlanWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The combo box is filled once, on the first show, from the cached tunings, so its indices
    // match templateTunings() as AddTuningClick expects.
    if (planTuning->count() == 0) {
        for (const PlanTuning &tuning : templateTunings())
            planTuning->addItem(tuning.name);
    }
    showPlan();
}

void PlanWindow::planStatesExit()
{
    // Unchanged text is ignored, so leaving the field without editing never re-parses it. On a
    // refusal the field is reset to the study's current plan text before the message is shown.
    if (planStates->text() == planStatesText(m_study.choices().plan))
        return;
    try {
        m_study.setPlanText(planStates->text(), templateTunings());
    } catch (const Refusal &refusal) {
        planStates->setText(planStatesText(m_study.choices().plan)); // nothing changes
        refuse(m_host, refusal.message());
    }
}

void PlanWindow::AddTuningClick()
{
    const int i = planTuning->currentIndex();
    // The index is checked against the cached tunings, not only against the combo box. Both -1,
    // from an empty combo, and an index past the end are refused.
    if (i < 0 || static_cast<std::size_t>(i) >= templateTunings().size()) {
        refuse(m_host, QStringLiteral("Choose a template's tuning first."));
        return;
    }
    PlanState state;
    state.kind = PlanKind::Tuning;
    state.tuning = templateTunings()[static_cast<std::size_t>(i)];
    try {
        m_study.addPlanState(state);
    } catch (const Refusal &refusal) {
        refuse(m_host, refusal.message());
    }
}

void PlanWindow::TuningFromSetClick()
{
    // The file dialog opens in the current set's folder, or in the documents folder when no set is
    // open. A cancelled dialog returns no path, and nothing happens.
    Platform::FileDialog dialog;
    dialog.presetName = QStringLiteral("*.set");
    dialog.typeLabel = QStringLiteral("Set");
    dialog.defaultExtension = QStringLiteral("set");
    const QString set = m_host.currentSetPath();
    dialog.directory = set.isEmpty() ? m_host.documentsFolder() : QFileInfo(set).absolutePath();
    const std::optional<QString> path = m_host.platform().openFileName(dialog);
    if (!path)
        return;
    // Reading the set and adding its tuning share one try. A set that cannot be read and a state
    // the study refuses both end in a refusal message.
    try {
        PlanState state;
        state.kind = PlanKind::Tuning;
        state.tuning = m_study.tuningOfSet(*path);
        m_study.addPlanState(state);
    } catch (const Refusal &refusal) {
        refuse(m_host, refusal.message());
    }
}

void PlanWindow::AddDryDayClick()
{
    // The cents come from the spin box, so they are already within 1 to kMostDryCents. Unlike the
    // tuning handlers, this one catches no Refusal.
    PlanState state;
    state.kind = PlanKind::DryDay;
    state.cents = dryCents->value();
    m_study.addPlanState(state);
}

void PlanWindow::slackPercentExit()
{
    // The study parses the text itself. On a refusal the field shows the study's current value
    // again through limitText.
    try {
        m_study.setSlackPercent(slackPercent->text());
    } catch (const Refusal &refusal) {
        slackPercent->setText(limitText(m_study.preferences().slackPercent)); // nothing changes
        refuse(m_host, refusal.message());
    }
}

void PlanWindow::showPlan()
{
    // This runs on every study change, so a field with focus keeps what the user is typing.
    // planStates is still refilled when it has focus but is empty.
    const QString states = planStatesText(m_study.choices().plan);
    if (!planStates->hasFocus() || planStates->text().isEmpty())
        planStates->setText(states);
    if (!slackPercent->hasFocus())
        slackPercent->setText(limitText(m_study.preferences().slackPercent));
    const PlanTable &table = m_study.planTable();
    planTable->setColumnCount(static_cast<int>(table.headers.size()));
    planTable->setHorizontalHeaderLabels(table.headers);
    planTable->setRowCount(static_cast<int>(table.cells.size()));
    // Column 2, the notes, uses the "vardune" family only when m_host.hasNoteFont(); otherwise it
    // keeps the table's own font.
    QFont noteFont = planTable->font();
    if (m_host.hasNoteFont())
        noteFont.setFamily(QStringLiteral("vardune"));
    for (std::size_t r = 0; r < table.cells.size(); ++r) {
        for (qsizetype c = 0; c < table.headers.size(); ++c) {
            auto *item = new QTableWidgetItem;
            if (c == 2)
                item->setFont(noteFont);
            // Columns before kStateColumn are plain text. Each later column is one planned state,
            // whose cell joins the base text, the figure after a blank and the buy after ": ".
            // Text A, figure B and buy C give "A B: C", and an empty figure gives "A: C".
            if (c < PlanTable::kStateColumn) {
                item->setText(table.cells[r].at(c));
            } else {
                // figures, buys, tooltips and verdicts are indexed by state, not by column, hence
                // the subtraction of kStateColumn.
                const auto s = static_cast<std::size_t>(c - PlanTable::kStateColumn);
                QString text = table.cells[r].at(c);
                const QString &figure = table.figures[r].at(static_cast<qsizetype>(s));
                const QString &buy = table.buys[r].at(static_cast<qsizetype>(s));
                if (!figure.isEmpty())
                    text += QLatin1Char(' ') + figure;
                if (!buy.isEmpty())
                    text += QStringLiteral(": ") + buy;
                item->setText(text);
                item->setToolTip(table.tooltips[r].at(static_cast<qsizetype>(s)));
                const QColor colour = verdictColour(table.verdicts[r][s]);
                if (colour.isValid())
                    item->setBackground(colour);
            }
            // setItem hands each new item to the table, which deletes the item that was in that
            // cell before.
            planTable->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    planTable->resizeColumnsToContents();
}

// Renders into an in-memory buffer, and the caller writes the bytes. Pages are laid out against
// the portrait A4 paint rect in points. The writer is then turned to landscape, and printScale
// fits the laid-out size into the landscape page in pixels at 300 dpi.
QByteArray PlanWindow::planPdf() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(QStringLiteral("Mirravo32 Plan of a Change"));
        writer.setCreator(QStringLiteral("Mirravo32"));
        const PrintPages pages = layoutPlanPages(
            m_study.planTable(), QStringLiteral("Plan of a Change"), m_study.exportHeader(),
            writer.pageLayout().paintRect(QPageLayout::Point).size(),
            printTextWidth(writer, m_host.hasNoteFont()));
        writer.setPageOrientation(QPageLayout::Landscape);
        QPainter painter;
        // A painter that cannot begin on the writer throws FileError instead of returning partial
        // bytes.
        if (!painter.begin(&writer))
            throw FileError("cannot draw the PDF page");
        const QSize page = writer.pageLayout().paintRectPixels(writer.resolution()).size();
        const double scale = printScale(page, pages.size);
        for (std::size_t i = 0; i < pages.pages.size(); ++i) {
            // newPage comes before every page but the first, since the writer already starts on a
            // page.
            if (i > 0)
                writer.newPage();
            paintPrintPage(painter, pages.pages[i], scale, m_host.hasNoteFont(), bandColour);
        }
        painter.end();
    }
    return bytes;
}

void PlanWindow::ExportPlanClick()
{
    // The suffix is lower-cased, so names ending in .CSV or .Pdf are accepted too.
    const auto suffix = [](const QString &path) { return QFileInfo(path).suffix().toLower(); };
    // The name check refuses anything but .csv or .pdf and returns false, which keeps the file
    // dialog asking. The suggested name is built from the current set path and the subject's
    // description, with plan.csv passed to exportFileName.
    const std::optional<QString> path = askExportPath(
        m_host, QStringLiteral("csv"), QStringLiteral("CSV or PDF"),
        [&](const QString &name) {
            if (suffix(name) == QLatin1String("csv") || suffix(name) == QLatin1String("pdf"))
                return true;
            refuse(m_host, QStringLiteral("Export Plan: name the file .csv or .pdf."));
            return false;
        },
        exportFileName(m_host.currentSetPath(), m_study.subject().description,
                       QStringLiteral("plan.csv")));
    if (!path)
        return;
    // The suffix picks the output: .pdf goes to planPdf, and every other accepted path, which the
    // check limits to .csv, goes to the study's CSV.
    if (suffix(*path) == QLatin1String("pdf"))
        writeExport(m_host, *path, [this] { return planPdf(); });
    else
        writeExport(m_host, *path, [this] { return m_study.planCsv(); });
}
