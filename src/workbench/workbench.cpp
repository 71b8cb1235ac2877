// The string analysis window: its controls, how it shows the analysis session,
// its handlers, and the exports and the printed page.
#include "workbench.h"

#include "gaugecataloguedialog.h"
#include "materiallimitsdialog.h"
#include "metalsdialog.h"
#include "stringdesigndialog.h"
#include "studyundo.h"
#include "printpainter.h"
#include "tablefit.h"
#include "tensionchart.h"
#include "workbenchshared.h"
#include "workbenchhost.h"

#include "physics/errors.h"
#include "physics/pitch.h"
#include "settings/savefile.h"

#include <QAction>
#include <QCheckBox>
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
#include <QSet>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QUndoStack>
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

// A warning beside the bands (thick, dull, a loaded string outside its
// window) shows in a colour of its own, unless the string is risky or breaks.
QColor statusColour(const Table &table, std::size_t row)
{
    const Band band = table.bands[row];
    if (row < table.warned.size() && table.warned[row] && band != Band::Risky &&
        band != Band::Breaks)
        return QColor(255, 240, 140);
    return bandColour(band);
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
    analysisTotals = new QLabel(client);
    analysisTotals->setObjectName(QStringLiteral("analysisTotals"));
    analysisTotals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(analysisTotals);
    orderList = new QTableWidget(client);
    orderList->setObjectName(QStringLiteral("orderList"));
    orderList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    orderList->verticalHeader()->setVisible(false);
    orderList->verticalHeader()->setDefaultSectionSize(orderList->fontMetrics().height() + 6);
    orderList->setToolTip(QStringLiteral("The strings to order: each material and gauge once, "
                                         "with the number of strings."));
    // The order list beside the chart, so that the table has the height of
    // a theorbo's 25 strings on a screen of 1024 pixels.
    auto *below = new QHBoxLayout;
    layout->addLayout(below, 0);
    below->addWidget(orderList, 1);
    tensionChart = new TensionChart(client);
    tensionChart->setMinimumHeight(250);
    below->addWidget(tensionChart, 2);

    auto guard = [this](void (Workbench::*handler)()) {
        return [this, handler] { m_host.guarded([&] { (this->*handler)(); }); };
    };
    connect(workAhz, &QSpinBox::valueChanged, this, guard(&Workbench::workAhzChange));
    connect(workAhz, &QAbstractSpinBox::editingFinished, this, [this] { m_undo->endRun(); });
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
    bassFigures->setChecked(c.bassFigures);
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

namespace {

// What the widths of the columns depend on: each column's caption and the
// different forms of its texts, every digit alike (digits are of one
// width). The columns are measured again only when this changes.
QString widthKey(const QStringList &headers, const std::vector<QStringList> &cells)
{
    QString key;
    for (qsizetype c = 0; c < headers.size(); ++c) {
        QStringList forms;
        for (const QStringList &row : cells) {
            QString form = row.value(c);
            for (QChar &ch : form) {
                if (ch.isDigit())
                    ch = QLatin1Char('0');
            }
            if (!forms.contains(form))
                forms << form;
        }
        forms.sort();
        key += headers.at(c) + QChar(0x1e) + forms.join(QChar(0x1f)) + QChar(0x1d);
    }
    return key;
}

// The form of \a text as wide as it is drawn: every digit alike.
QString formOf(QString text)
{
    for (QChar &ch : text) {
        if (ch.isDigit())
            ch = QLatin1Char('0');
    }
    return text;
}

// Measures again only the columns that show a form of text not seen since
// they were laid out, and lets none of them shrink meanwhile: a number that
// goes to and fro (a sign, a digit more) is measured once, not at each step.
void growColumns(QTableWidget *table, const std::vector<QStringList> &cells,
                 std::vector<QSet<QString>> &seen)
{
    seen.resize(static_cast<std::size_t>(table->columnCount()));
    for (int c = 0; c < table->columnCount(); ++c) {
        QSet<QString> &forms = seen[static_cast<std::size_t>(c)];
        const bool first = forms.isEmpty();
        bool fresh = first;
        for (const QStringList &row : cells) {
            const QString form = formOf(row.value(c));
            if (!forms.contains(form)) {
                forms.insert(form);
                fresh = true;
            }
        }
        if (!fresh)
            continue;
        const int before = table->columnWidth(c);
        table->resizeColumnToContents(c);
        if (!first && table->columnWidth(c) < before)
            table->setColumnWidth(c, before);
    }
}

void showText(QTableWidgetItem *item, const QString &text)
{
    if (item->text() != text)
        item->setText(text);
}

void showToolTip(QTableWidgetItem *item, const QString &text)
{
    if (item->toolTip() != text)
        item->setToolTip(text);
}

void showBackground(QTableWidgetItem *item, const QColor &colour)
{
    const QBrush brush = colour.isValid() ? QBrush(colour) : QBrush();
    if (item->background() != brush)
        item->setBackground(brush);
}

} // namespace

void Workbench::showTable()
{
    const Table &table = m_study.table();
    const std::vector<StringFigures> &rows = m_study.listRows();
    const QSignalBlocker quiet(analysisTable);
    const bool custom = m_study.choices().profile.mode == ProfileMode::Custom;
    // The same columns and strings as shown: the items and the strings' spin
    // boxes stay, only what they show changes.
    QString shape =
        table.headers.join(QChar(0x1f)) + (custom ? QStringLiteral("|custom") : QString());
    for (const StringFigures &row : rows)
        shape += QStringLiteral("|%1%2%3").arg(row.course).arg(row.octave).arg(row.computed);
    const bool sameShape = shape == m_tableShape;
    if (!sameShape) {
        m_tableShape = shape;
        m_seenForms.clear();
        analysisTable->clearContents();
        analysisTable->setColumnCount(static_cast<int>(table.headers.size()));
        analysisTable->setHorizontalHeaderLabels(table.headers);
        analysisTable->setRowCount(static_cast<int>(table.cells.size()));
    }
    QFont noteFont = analysisTable->font();
    if (m_host.hasNoteFont())
        noteFont.setFamily(QStringLiteral("vardune"));
    const QString typeHere = QStringLiteral("Type this string's tension and press Enter.");
    for (int r = 0; r < analysisTable->rowCount(); ++r) {
        const auto ri = static_cast<std::size_t>(r);
        const QStringList &cells = table.cells[ri];
        // Custom profile: the tension is typed in its cell.
        const int typed = custom && rows[ri].computed ? table.tensionColumn : -1;
        for (int c = 0; c < cells.size(); ++c) {
            QTableWidgetItem *item = analysisTable->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                if (c == table.noteColumn)
                    item->setFont(noteFont);
                if (c > table.noteColumn)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // Only a tension of the custom profile is typed in the table.
                item->setFlags(c == typed ? item->flags() | Qt::ItemIsEditable
                                          : item->flags() & ~Qt::ItemIsEditable);
                analysisTable->setItem(r, c, item);
            }
            showText(item, cells.at(c));
            showToolTip(item, c == typed ? typeHere : table.tooltips[ri]);
            if (c == table.statusColumn)
                showBackground(item, statusColour(table, ri));
        }
        // The strings of a fundamental, 1 or 2, are chosen in the table.
        const StringFigures &row = rows[ri];
        if (!row.octave && table.stringsColumn >= 0) {
            const int strings = m_study.stringCounts()[static_cast<std::size_t>(row.course - 1)];
            auto *count =
                static_cast<QSpinBox *>(analysisTable->cellWidget(r, table.stringsColumn));
            if (!count) {
                count = new QSpinBox(analysisTable);
                count->setObjectName(QStringLiteral("strings%1").arg(row.course));
                count->setRange(1, 2);
                count->setValue(strings);
                count->setFrame(false);
                count->setToolTip(QStringLiteral("Strings on this course's fundamental: 1 single, "
                                                 "2 a unison pair."));
                const int course = row.course;
                connect(count, &QSpinBox::valueChanged, this, [this, course](int v) {
                    m_host.guarded([&] { stringsChange(course, v); });
                });
                analysisTable->setCellWidget(r, table.stringsColumn, count);
            } else if (count->value() != strings) {
                const QSignalBlocker still(count);
                count->setValue(strings);
            }
        }
    }
    analysisTable->setEditTriggers(custom ? QAbstractItemView::DoubleClicked |
                                                QAbstractItemView::EditKeyPressed |
                                                QAbstractItemView::AnyKeyPressed
                                          : QAbstractItemView::NoEditTriggers);
    growColumns(analysisTable, table.cells, m_seenForms);
    analysisTotals->setText(m_study.totalsText());

    const std::vector<QStringList> order = m_study.orderTexts(false);
    const QStringList orderHeaders = {
        QStringLiteral("Material"),
        QStringLiteral("Gauge (%1)").arg(unitName(m_study.choices().diameterUnit)),
        QStringLiteral("Strings")};
    if (orderList->rowCount() != static_cast<int>(order.size()) ||
        orderList->horizontalHeaderItem(1) == nullptr ||
        orderList->horizontalHeaderItem(1)->text() != orderHeaders.at(1)) {
        orderList->clearContents();
        orderList->setColumnCount(3);
        orderList->setHorizontalHeaderLabels(orderHeaders);
        orderList->setRowCount(static_cast<int>(order.size()));
        m_orderWidths.clear();
    }
    for (int r = 0; r < orderList->rowCount(); ++r) {
        for (int c = 0; c < 3; ++c) {
            const QString &text = order[static_cast<std::size_t>(r)].at(c);
            if (QTableWidgetItem *item = orderList->item(r, c))
                showText(item, text);
            else
                orderList->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    if (const QString widths = widthKey(orderHeaders, order); widths != m_orderWidths) {
        m_orderWidths = widths;
        orderList->resizeColumnsToContents();
    }
    std::vector<std::optional<long double>> referenceTensions;
    if (m_study.reference()) {
        for (const StringComparison &c : m_study.comparison())
            referenceTensions.push_back(c.referenceTension);
    }
    tensionChart->setData(m_study.rows(), m_study.choices().tensionUnit,
                          m_study.preferences().warningRatio, referenceTensions);
    showReference();
}

void Workbench::workAhzChange()
{
    // The a' stepped or typed in one go, until the field is left, is one step.
    const StudyUndo::Step step(m_undo, workAhz);
    if (!m_showing)
        m_study.setAnalysedAt(workAhz->value());
}

void Workbench::bassFiguresChange()
{
    if (!m_showing)
        m_study.setBassFigures(bassFigures->isChecked());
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
    MaterialLimitsDialog dialog(m_host, prefs.limits, prefs.warningRatio, prefs.elasticities, this);
    m_host.platform().execModal(dialog);
    if (!dialog.taken())
        return;
    m_study.setLimits(dialog.limits(), dialog.warningRatio());
    m_study.setBassPreferences(prefs.metals, dialog.elasticities(), prefs.bassWarnings);
}

void Workbench::MetalsAndWireClick()
{
    const Preferences &prefs = m_study.preferences();
    MetalsDialog dialog(m_host, prefs.metals, prefs.wireCatalogue, prefs.bassWarnings, this);
    m_host.platform().execModal(dialog);
    if (!dialog.taken())
        return;
    m_study.setWireCatalogue(dialog.wires());
    m_study.setBassPreferences(dialog.metals(), m_study.preferences().elasticities,
                               dialog.warnings());
}

void Workbench::DesignStringClick()
{
    const int row = analysisTable->currentRow();
    if (row < 0) {
        refuse(m_host, QStringLiteral("Choose a string in the table first."));
        return;
    }
    designString(row);
}

void Workbench::designString(int row)
{
    const std::vector<StringFigures> &rows = m_study.rows();
    const std::vector<StringFigures> &plain = m_study.plainRows();
    if (row < 0 || row >= static_cast<int>(rows.size()) || row >= static_cast<int>(plain.size()))
        return;
    // Copies: the session computes its rows anew as soon as anything changes,
    // the window's activation under the dialog included.
    const StringFigures now = rows[static_cast<std::size_t>(row)];
    const StringFigures asPlain = plain[static_cast<std::size_t>(row)];
    if (!asPlain.computed) {
        refuse(
            m_host,
            QStringLiteral("Course %1 cannot be computed: see the list window.").arg(now.course));
        return;
    }
    const StringDesignContext context = designContext(m_study, now, asPlain);
    StringDesignDialog dialog(m_host, m_study.design(now.course, now.octave), context, this);
    m_host.platform().execModal(dialog);
    if (!dialog.taken())
        return;
    try {
        m_study.setDesign(now.course, now.octave, dialog.design());
    } catch (const Refusal &refusal) {
        refuse(m_host, refusal.message());
    }
}

void Workbench::CompareWithClick()
{
    const QString current = m_host.currentSetPath();
    const QString folder =
        current.isEmpty() ? m_host.documentsFolder() : QFileInfo(current).absolutePath();
    const std::optional<QString> path = m_host.platform().openFileName(
        {QStringLiteral("*.set"), QStringLiteral("SET"), QStringLiteral("set"), folder});
    if (!path)
        return;
    try {
        const QStringList warnings = m_study.compareWith(*path);
        for (const QString &warning : warnings)
            m_host.platform().messageBox(Platform::Box::Warning, QString(), warning);
    } catch (const Refusal &refusal) {
        refuse(m_host, refusal.message());
    }
}

void Workbench::PinReferenceClick()
{
    m_study.pinReference();
}

void Workbench::ClearReferenceClick()
{
    m_study.clearReference();
}

void Workbench::showReference()
{
    const std::optional<Reference> &reference = m_study.reference();
    referenceNote->setVisible(reference.has_value());
    if (!reference)
        return;
    const QString pinned =
        reference->pinnedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    QString text = reference->path.isEmpty()
                       ? QStringLiteral("Compared with the stringing pinned at %1.").arg(pinned)
                       : QStringLiteral("Compared with %1, read at %2.")
                             .arg(QFileInfo(reference->path).fileName(), pinned);
    const QString file = referenceFileMessage(*reference, m_study.referenceFile());
    if (!file.isEmpty())
        text += QLatin1Char(' ') + file;
    if (referenceNote->text() != text)
        referenceNote->setText(text);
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
            const PrintPages pages = layoutPrintPages(
                m_study.printInput(), writer.pageLayout().paintRect(QPageLayout::Point).size(),
                printTextWidth(writer, m_host.hasNoteFont()));
            writer.setPageOrientation(pages.landscape ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
            QPainter painter;
            if (!painter.begin(&writer))
                throw FileError("cannot draw the PDF page");
            const QSize page = writer.pageLayout().paintRectPixels(writer.resolution()).size();
            for (std::size_t i = 0; i < pages.pages.size(); ++i) {
                if (i > 0)
                    writer.newPage();
                paintPage(painter, pages, i, page);
            }
            painter.end();
        }
        return bytes;
    });
}

void Workbench::PrintAnalysisClick()
{
    PrintPages pages;
    m_host.platform().printDocumentChosen(
        {[&](QPaintDevice &printer, QSizeF upright) {
             pages = layoutPrintPages(m_study.printInput(), upright,
                                      printTextWidth(printer, m_host.hasNoteFont()));
             return Platform::DocumentPages{static_cast<int>(pages.pages.size()), pages.landscape};
         },
         [&](QPainter &painter, QPaintDevice &, QSize page, int index) {
             paintPage(painter, pages, static_cast<std::size_t>(index), page);
         }});
}

void Workbench::paintPage(QPainter &painter, const PrintPages &pages, std::size_t index,
                          QSize page) const
{
    const PrintPage &laidOut = pages.pages.at(index);
    const double scale = printScale(page, pages.size);
    paintPrintPage(painter, laidOut, scale, m_host.hasNoteFont(), bandColour);
    if (!laidOut.chart)
        return;
    // A chart of its own, a pixel to a point, so that its texts print at
    // about the size of the page's whatever the window's chart measures.
    const QRectF place = *laidOut.chart;
    TensionChart chart;
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.resize(place.size().toSize());
    chart.setData(m_study.rows(), m_study.choices().tensionUnit,
                  m_study.preferences().warningRatio);
    chart.show();
    chart.render(
        &painter,
        QRectF(place.x() * scale, place.y() * scale, place.width() * scale, place.height() * scale),
        QRect(), Qt::IgnoreAspectRatio);
}
