// The string analysis window: its controls, how it shows the analysis session,
// its handlers, and the exports and the printed page.
#include "workbench.h"

#include "gaugecatalogue.h"
#include "materiallimits.h"
#include "tablefit.h"
#include "tensionchart.h"
#include "workbenchshared.h"
#include "workbenchhost.h"

#include "physics/errors.h"
#include "settings/savefile.h"

#include <QAction>
#include <QBuffer>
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
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace analysis;

namespace {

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

Workbench::Workbench(WorkbenchHost &host, QWidget *parent)
    : QMainWindow(parent), m_host(host), m_study(host.study())
{
    setObjectName(QStringLiteral("Workbench"));
    setWindowTitle(QStringLiteral("Mirravo32 String Analysis"));
    // Closing the window only hides it.
    setAttribute(Qt::WA_QuitOnClose, false);
    buildControls();
    buildMenus();
    fitWindowToTable(*this, *analysisTable, 25); // a theorbo: 14 courses, 11 octave strings
    // Hidden, the window is brought up to date when it is shown.
    m_listening = m_study.listen([this] {
        if (isVisible())
            m_host.guarded([this] { showStudy(); });
    });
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

void Workbench::showProfileFields()
{
    const ProfileMode mode = m_study.choices().profile.mode;
    profileMode->setCurrentIndex(static_cast<int>(mode));
    for (std::size_t i = 0; i < m_profileFields.size(); ++i) {
        const bool shown =
            (i < 3 && mode == ProfileMode::Equal) || (i >= 3 && mode == ProfileMode::Scaled);
        m_profileFields[i]->setText(limitText(m_study.profileValue(static_cast<ProfileField>(i))));
        m_profileFields[i]->setVisible(shown);
        m_profileLabels[i]->setVisible(shown);
    }
}

void Workbench::showChoices()
{
    const Choices &c = m_study.choices();
    workAhz->setValue(m_study.analysedAt());
    repitchMode->setCurrentIndex(c.retune == Retune::KeepGauges ? 1 : 0);
    tensionUnit->setCurrentIndex(static_cast<int>(c.tensionUnit));
    diameterUnit->setCurrentIndex(static_cast<int>(c.diameterUnit));
    showProfileFields();
    // The other materials to compare with, named as the settings name them now.
    equivMaterial->clear();
    equivMaterial->addItem(QStringLiteral("(none)"));
    equivMaterial->addItems(m_study.materialNames());
    equivMaterial->setCurrentIndex(c.equivalentMaterial + 1);
    snapMode->setCurrentIndex(static_cast<int>(c.snap));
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
    showStudy();
}

void Workbench::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Densities and names may have changed in the main window meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_host.guarded([this] { m_study.instrumentChanged(); });
}

void Workbench::showStudy()
{
    m_showing = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_showing};
    showChoices();
    showTable();
}

void Workbench::showTable()
{
    const Table &table = m_study.table();
    const std::vector<StringFigures> &rows = m_study.listRows();
    const QSignalBlocker quiet(analysisTable);
    QFont noteFont = analysisTable->font();
    if (m_host.hasNoteFont())
        noteFont.setFamily(QStringLiteral("vardune"));
    const bool custom = m_study.choices().profile.mode == ProfileMode::Custom;
    analysisTable->clearContents();
    analysisTable->setColumnCount(static_cast<int>(table.headers.size()));
    analysisTable->setHorizontalHeaderLabels(table.headers);
    analysisTable->setRowCount(static_cast<int>(table.cells.size()));
    for (int r = 0; r < analysisTable->rowCount(); ++r) {
        const auto ri = static_cast<std::size_t>(r);
        const QStringList &cells = table.cells[ri];
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            item->setFlags(item->flags() & ~Qt::ItemIsEditable); // only custom tensions are typed
            item->setToolTip(table.tooltips[ri]);
            if (c == table.noteColumn)
                item->setFont(noteFont);
            if (c > table.noteColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == table.statusColumn && bandColour(table.bands[ri]).isValid())
                item->setBackground(bandColour(table.bands[ri]));
            // Custom profile: the tension is typed in its cell.
            if (custom && c == table.tensionColumn && rows[ri].computed) {
                item->setFlags(item->flags() | Qt::ItemIsEditable);
                item->setToolTip(QStringLiteral("Type this string's tension and press Enter."));
            }
            analysisTable->setItem(r, c, item);
        }
        // The strings of a fundamental, 1 or 2, are chosen in the table.
        const StringFigures &row = rows[ri];
        if (!row.octave && table.stringsColumn >= 0) {
            auto *count = new QSpinBox(analysisTable);
            count->setObjectName(QStringLiteral("strings%1").arg(row.course));
            count->setRange(1, 2);
            count->setValue(m_study.stringCounts()[static_cast<std::size_t>(row.course - 1)]);
            count->setFrame(false);
            count->setToolTip(QStringLiteral("Strings on this course's fundamental: 1 single, "
                                             "2 a unison pair."));
            const int course = row.course;
            connect(count, &QSpinBox::valueChanged, this,
                    [this, course](int v) { m_host.guarded([&] { stringsChange(course, v); }); });
            analysisTable->setCellWidget(r, table.stringsColumn, count);
        }
    }
    analysisTable->setEditTriggers(custom ? QAbstractItemView::DoubleClicked |
                                                QAbstractItemView::EditKeyPressed |
                                                QAbstractItemView::AnyKeyPressed
                                          : QAbstractItemView::NoEditTriggers);
    analysisTable->resizeColumnsToContents();
    analysisTotals->setText(m_study.totalsText());

    const std::vector<QStringList> order = m_study.orderTexts(false);
    orderList->clearContents();
    orderList->setColumnCount(3);
    orderList->setHorizontalHeaderLabels(
        {QStringLiteral("Material"),
         QStringLiteral("Gauge (%1)").arg(unitName(m_study.choices().diameterUnit)),
         QStringLiteral("Strings")});
    orderList->setRowCount(static_cast<int>(order.size()));
    for (int r = 0; r < orderList->rowCount(); ++r) {
        for (int c = 0; c < 3; ++c)
            orderList->setItem(r, c,
                               new QTableWidgetItem(order[static_cast<std::size_t>(r)].at(c)));
    }
    orderList->resizeColumnsToContents();
    tensionChart->setData(m_study.rows(), m_study.choices().tensionUnit,
                          m_study.preferences().warningRatio);
}

void Workbench::workAhzChange()
{
    if (!m_showing)
        m_study.setAnalysedAt(workAhz->value());
}

void Workbench::repitchModeChange()
{
    m_study.setRetune(repitchMode->currentIndex() == 1 ? Retune::KeepGauges : Retune::KeepTensions);
}

void Workbench::unitChange()
{
    const auto tension = static_cast<TensionUnit>(tensionUnit->currentIndex());
    const auto diameter = static_cast<DiameterUnit>(diameterUnit->currentIndex());
    m_study.setTensionUnit(tension);
    m_study.setDiameterUnit(diameter);
}

void Workbench::profileModeChange()
{
    m_study.setProfileMode(static_cast<ProfileMode>(profileMode->currentIndex()));
}

void Workbench::profileFieldExit(QLineEdit *field)
{
    const auto i = static_cast<std::size_t>(
        std::find(m_profileFields.begin(), m_profileFields.end(), field) - m_profileFields.begin());
    if (i >= m_profileFields.size())
        return;
    const auto which = static_cast<ProfileField>(i);
    try {
        m_study.setProfileText(which, field->text());
    } catch (const Refusal &refusal) {
        field->setText(limitText(m_study.profileValue(which))); // nothing changes
        refuse(m_host, refusal.message());
    }
}

void Workbench::tensionEdited(QTableWidgetItem *item)
{
    const Table &table = m_study.table();
    if (m_showing || item->column() != table.tensionColumn)
        return;
    const auto r = static_cast<std::size_t>(item->row());
    try {
        m_study.setCustomTension(item->row(), item->text());
    } catch (const Refusal &refusal) {
        if (r < table.cells.size()) {
            const QSignalBlocker quiet(analysisTable);
            item->setText(table.cells[r].at(table.tensionColumn));
        }
        refuse(m_host, refusal.message());
    }
}

void Workbench::gaugeChoiceChange()
{
    // Both read before either is taken: taking one shows the session again.
    const auto snap = static_cast<Snap>(snapMode->currentIndex());
    const int equivalent = equivMaterial->currentIndex() - 1;
    m_study.setSnap(snap);
    m_study.setEquivalentMaterial(equivalent);
}

void Workbench::stringsChange(int course, int strings)
{
    if (!m_showing)
        m_study.setStrings(course, strings);
}

void Workbench::MaterialLimitsClick()
{
    const Preferences &prefs = m_study.preferences();
    MaterialLimitsDialog dialog(m_host, prefs.limits, prefs.warningRatio, this);
    m_host.platform().execModal(dialog);
    if (!dialog.taken())
        return;
    m_study.setLimits(dialog.limits(), dialog.warningRatio());
}

void Workbench::GaugeCatalogueClick()
{
    GaugeCatalogueDialog dialog(m_host, m_study.preferences().catalogues, this);
    m_host.platform().execModal(dialog);
    if (!dialog.taken())
        return;
    m_study.setCatalogues(dialog.catalogues());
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
        exportFileName(host.currentSetPath(), host.study().subject().description, extension),
        extension));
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
    exportFile(m_host, QStringLiteral("csv"), [this] { return m_study.csv(); });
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
    for (const auto &[name, value] : m_study.exportHeader())
        line(name + QStringLiteral(": ") + value, sized(0.012));
    y += h / 100;

    // The table, its font made small enough for the widest column set to fit.
    QFont cellFont = sized(0.0105);
    QFont noteFont = cellFont;
    if (m_host.hasNoteFont())
        noteFont.setFamily(QStringLiteral("vardune"));
    const Table &table = m_study.table();
    const int columns = static_cast<int>(table.headers.size());
    std::vector<int> widths(static_cast<std::size_t>(columns), 0);
    for (int attempt = 0; attempt < 6; ++attempt) {
        const QFontMetrics fm(cellFont, painter.device());
        QFont headFont = cellFont;
        headFont.setBold(true);
        const QFontMetrics headMetrics(headFont, painter.device());
        int total = 0;
        for (int c = 0; c < columns; ++c) {
            int width = headMetrics.horizontalAdvance(table.headers.at(c));
            for (const QStringList &row : table.cells)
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
    auto drawRow = [&](const QStringList &cells, bool head, Band band) {
        int x = 0;
        for (int c = 0; c < columns; ++c) {
            // The status cell in its band's colour, as in the window.
            if (!head && c == table.statusColumn && bandColour(band).isValid())
                painter.fillRect(QRect(x, y, widths[static_cast<std::size_t>(c)], rowHeight),
                                 bandColour(band));
            QFont f = head ? cellFont : (c == table.noteColumn ? noteFont : cellFont);
            f.setBold(head);
            painter.setFont(f);
            const int cw = widths[static_cast<std::size_t>(c)];
            painter.drawText(QRect(x, y, cw, rowHeight), Qt::AlignCenter, cells.at(c));
            x += cw;
        }
        y += rowHeight;
    };
    drawRow(table.headers, true, Band::Unknown);
    painter.drawLine(0, y, w, y);
    for (std::size_t r = 0; r < table.cells.size(); ++r)
        drawRow(table.cells[r], false, table.bands[r]);
    painter.drawLine(0, y, w, y);
    y += h / 100;
    line(m_study.totalsText(), sized(0.011));
    QStringList order;
    for (const QStringList &l : m_study.orderTexts(false))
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
