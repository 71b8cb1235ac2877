// The metals and wire dialog: the metals strings are wound with, the wire in
// stock, and when a bass string warns.
#include "metalsdialog.h"

#include "materiallimitsdialog.h"
#include "analysis/stringdesign.h"
#include "physics/errors.h"
#include "physics/numtext.h"
#include "workbench/workbenchhost.h"
#include "workbench/workbenchshared.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace analysis;

// Copies the metals, wire catalogue and warnings into the members, so the getters return the input
// unchanged until OkClick takes new values. The widgets are filled from the arguments, and the
// members stay untouched while the user edits.
MetalsDialog::MetalsDialog(WorkbenchHost &host, const std::vector<Metal> &metals,
                           const GaugeCatalogue &wires, const BassWarnings &warnings,
                           QWidget *parent)
    : QDialog(parent), m_host(host), m_metals(metals), m_wires(wires), m_warnings(warnings)
{
    setObjectName(QStringLiteral("MetalsAndWire"));
    setWindowTitle(QStringLiteral("Metals and Wire"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);

    auto *metalsBox = new QGroupBox(QStringLiteral("Metals strings are wound with"), this);
    auto *metalsLayout = new QHBoxLayout(metalsBox);
    // One row per metal, with the name in column 0 and the density in column 1. Densities are
    // shown through limitText, the same formatting the material limits dialog uses for its fields.
    m_table = new QTableWidget(static_cast<int>(metals.size()), 2, metalsBox);
    m_table->setObjectName(QStringLiteral("metalsTable"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Metal"), QStringLiteral("Density (kg/m³)")});
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (std::size_t r = 0; r < metals.size(); ++r) {
        m_table->setItem(static_cast<int>(r), 0, new QTableWidgetItem(metals[r].name));
        m_table->setItem(static_cast<int>(r), 1,
                         new QTableWidgetItem(limitText(metals[r].density)));
    }
    m_table->resizeColumnToContents(0);
    metalsLayout->addWidget(m_table, 1);
    auto *buttons = new QVBoxLayout;
    auto *add = new QPushButton(QStringLiteral("&Add"), metalsBox);
    add->setObjectName(QStringLiteral("AddMetal"));
    // Keeps the button from becoming the dialog's default when it has focus, so Enter goes to the
    // dialog's own default button rather than adding another row.
    add->setAutoDefault(false);
    auto *remove = new QPushButton(QStringLiteral("&Remove"), metalsBox);
    remove->setObjectName(QStringLiteral("RemoveMetal"));
    remove->setAutoDefault(false);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    metalsLayout->addLayout(buttons);
    layout->addWidget(metalsBox);

    auto *wireBox = new QGroupBox(QStringLiteral("Wire in stock (mm)"), this);
    auto *wireGrid = new QGridLayout(wireBox);
    // The five captions sit in row 0 of the wire grid. The fields below go in row 1 under the same
    // column indices, in the same order.
    const char *const heads[] = {"From", "To", "Step", "Use list", "List"};
    for (int c = 0; c < 5; ++c)
        wireGrid->addWidget(new QLabel(QLatin1String(heads[c]), wireBox), 0, c);
    m_from = new QLineEdit(limitText(wires.from), wireBox);
    m_from->setObjectName(QStringLiteral("wireFrom"));
    m_to = new QLineEdit(limitText(wires.to), wireBox);
    m_to->setObjectName(QStringLiteral("wireTo"));
    m_step = new QLineEdit(limitText(wires.step), wireBox);
    m_step->setObjectName(QStringLiteral("wireStep"));
    m_useList = new QCheckBox(wireBox);
    m_useList->setObjectName(QStringLiteral("wireUseList"));
    // The check box only picks which source OkClick builds the catalogue from. The list field is
    // filled from listText(wires) whatever the box says, so a list can stand beside a rule.
    m_useList->setChecked(wires.explicitList);
    m_list = new QLineEdit(listText(wires), wireBox);
    m_list->setObjectName(QStringLiteral("wireList"));
    m_list->setMinimumWidth(200);
    for (QLineEdit *e : {m_from, m_to, m_step})
        e->setMaximumWidth(70);
    wireGrid->addWidget(m_from, 1, 0);
    wireGrid->addWidget(m_to, 1, 1);
    wireGrid->addWidget(m_step, 1, 2);
    wireGrid->addWidget(m_useList, 1, 3);
    wireGrid->addWidget(m_list, 1, 4);
    layout->addWidget(wireBox);

    auto *warnBox = new QGroupBox(QStringLiteral("Warnings"), this);
    auto *warnGrid = new QGridLayout(warnBox);
    m_dull = new QLineEdit(limitText(warnings.dullCents), warnBox);
    m_dull->setObjectName(QStringLiteral("dullCents"));
    m_lowest = new QLineEdit(limitText(warnings.loadedLowest), warnBox);
    m_lowest->setObjectName(QStringLiteral("loadedLowest"));
    m_highest = new QLineEdit(limitText(warnings.loadedHighest), warnBox);
    m_highest->setObjectName(QStringLiteral("loadedHighest"));
    m_octaveBelow = new QLineEdit(limitText(warnings.octaveBelow), warnBox);
    m_octaveBelow->setObjectName(QStringLiteral("octaveBelow"));
    m_loadedBelow = new QLineEdit(limitText(warnings.loadedBelow), warnBox);
    m_loadedBelow->setObjectName(QStringLiteral("loadedBelow"));
    warnGrid->addWidget(new QLabel(QStringLiteral("Plain string dull from (cents)"), warnBox), 0,
                        0);
    warnGrid->addWidget(m_dull, 0, 1);
    warnGrid->addWidget(new QLabel(QStringLiteral("Loaded strings from (Hz·m)"), warnBox), 1, 0);
    warnGrid->addWidget(m_lowest, 1, 1);
    warnGrid->addWidget(new QLabel(QStringLiteral("to"), warnBox), 1, 2);
    warnGrid->addWidget(m_highest, 1, 3);
    warnGrid->addWidget(
        new QLabel(QStringLiteral("Plain string: octave string advised below (Hz·m)"), warnBox), 2,
        0);
    warnGrid->addWidget(m_octaveBelow, 2, 1);
    warnGrid->addWidget(
        new QLabel(QStringLiteral("Loaded or wound string advised below (Hz·m)"), warnBox), 3, 0);
    warnGrid->addWidget(m_loadedBelow, 3, 1);
    layout->addWidget(warnBox);
    // OkClick calls accept() only after every check passes. Each refusal returns early and leaves
    // the dialog open, with the cell or field to correct focused.
    layout->addWidget(okCancelButtons(*this, m_host, [this] { OkClick(); }));

    connect(add, &QPushButton::clicked, this, [this] { m_host.guarded([&] { AddMetalClick(); }); });
    connect(remove, &QPushButton::clicked, this,
            [this] { m_host.guarded([&] { RemoveMetalClick(); }); });
}

// Both cells get empty items at once, so the density can be typed in place. A row left without a
// name is refused by OkClick, not dropped.
void MetalsDialog::AddMetalClick()
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, 0, new QTableWidgetItem);
    m_table->setItem(row, 1, new QTableWidgetItem);
    m_table->setCurrentCell(row, 0);
    m_table->editItem(m_table->item(row, 0));
}

// currentRow is -1 when no row is current, and then nothing is removed. Removing the last metal is
// allowed here; OkClick refuses an empty table.
void MetalsDialog::RemoveMetalClick()
{
    const int row = m_table->currentRow();
    if (row >= 0)
        m_table->removeRow(row);
}

// Trims and parses the field. A ConversionError and a value not above 0 both end in the same
// refusal, which names \a what and focuses the field. For example, "0" and "abc" are refused and
// "0.5" is taken. \a out is written only on success.
bool MetalsDialog::readPositive(QLineEdit *field, const QString &what, long double &out)
{
    try {
        const long double value = textToNumber(field->text().trimmed());
        if (value > 0.0L) {
            out = value;
            return true;
        }
    } catch (const ConversionError &) {
    }
    refuse(m_host, QStringLiteral("%1: enter a number above 0.").arg(what));
    field->setFocus();
    return false;
}

// Builds the new metals, then the wire catalogue, then the warnings, stopping at the first
// refusal. Only when all three pass are the members replaced together and m_taken set, so a
// refused or cancelled dialog leaves the getters returning the input.
void MetalsDialog::OkClick()
{
    std::vector<Metal> metals;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        // A missing item reads as an empty string, so a null cell is refused like a blank name
        // rather than dereferenced.
        const QString name =
            m_table->item(r, 0) ? m_table->item(r, 0)->text().trimmed() : QString();
        const QString density = m_table->item(r, 1) ? m_table->item(r, 1)->text() : QString();
        if (name.isEmpty()) {
            refuse(m_host, QStringLiteral("Metals: every metal needs a name."));
            m_table->setCurrentCell(r, 0);
            return;
        }
        // value stays 0 when the text is no number, so the check below refuses it with the plain
        // "above 0" message.
        long double value = 0.0L;
        try {
            value = textToNumber(density.trimmed());
        } catch (const ConversionError &) {
        }
        // The negated test also refuses NaN. The message is chosen by the case: a value over
        // kMostMetalDensity gets the text with the upper bound, and anything else (0, negative or
        // unreadable) gets the plain one.
        if (!(value > 0.0L) || value > kMostMetalDensity) {
            refuse(
                m_host,
                value > kMostMetalDensity
                    ? QStringLiteral("Density of %1 (kg/m³): enter a number above 0 "
                                     "and at most 30000.")
                          .arg(name)
                    : QStringLiteral("Density of %1 (kg/m³): enter a number above 0.").arg(name));
            m_table->setCurrentCell(r, 1);
            return;
        }
        metals.push_back({name, value});
    }
    // This is reached only after every row passed, so an empty vector means the table had no rows
    // at all.
    if (metals.empty()) {
        refuse(m_host, QStringLiteral("Metals: keep at least one."));
        return;
    }
    GaugeCatalogue wires;
    try {
        // In list mode the parsed list is the whole catalogue. In rule mode the catalogue comes
        // from from, to and step, and the list field is parsed as well; its list is kept in
        // wires.list when it reads. An unreadable list is dropped silently in rule mode, not
        // refused.
        wires = m_useList->isChecked()
                    ? catalogueFromList(m_list->text())
                    : catalogueFromRule(m_from->text(), m_to->text(), m_step->text());
        if (!m_useList->isChecked()) {
            try {
                wires.list = catalogueFromList(m_list->text()).list;
            } catch (const AppError &) {
            }
        }
    } catch (const AppError &) {
        // The message and the focus follow the mode. The list field is focused in list mode, and
        // the From field in rule mode, even when To or Step is the bad one.
        refuse(m_host, m_useList->isChecked()
                           ? QStringLiteral("Wire list: enter diameters above 0 in mm, separated "
                                            "by blanks.")
                           : QStringLiteral("Wire in stock: enter from, to and step in mm, each "
                                            "at least 0.001, with from not above to."));
        (m_useList->isChecked() ? m_list : m_from)->setFocus();
        return;
    }
    // The five fields are read in on-screen order through short-circuit ||. Only the first bad
    // field is refused and focused, and the later ones are not read.
    BassWarnings warnings;
    if (!readPositive(m_dull, QStringLiteral("Plain string dull from (cents)"),
                      warnings.dullCents) ||
        !readPositive(m_lowest, QStringLiteral("Loaded strings from (Hz·m)"),
                      warnings.loadedLowest) ||
        !readPositive(m_highest, QStringLiteral("Loaded strings to (Hz·m)"),
                      warnings.loadedHighest) ||
        !readPositive(m_octaveBelow, QStringLiteral("Octave string advised below (Hz·m)"),
                      warnings.octaveBelow) ||
        !readPositive(m_loadedBelow, QStringLiteral("Loaded or wound string advised below (Hz·m)"),
                      warnings.loadedBelow))
        return;
    // Written as !(highest > lowest), so equal bounds are refused too. A lowest of 100 and a
    // highest of 100 fails; 100 and 101 passes.
    if (!(warnings.loadedHighest > warnings.loadedLowest)) {
        refuse(m_host, QStringLiteral("Loaded strings (Hz·m): enter a lowest above 0 and a "
                                      "highest above it."));
        m_highest->setFocus();
        return;
    }
    // Equal values pass here. Octave 50 with loaded 50 is kept; octave 40 with loaded 50 is
    // refused.
    if (!(warnings.octaveBelow >= warnings.loadedBelow)) {
        refuse(m_host, QStringLiteral("Octave string advised below (Hz·m): enter a number not "
                                      "below the one for loaded or wound strings."));
        m_octaveBelow->setFocus();
        return;
    }
    // Members are assigned only now, after every check, so the getters never hold a mix of old and
    // new values.
    m_metals = std::move(metals);
    m_wires = wires;
    m_warnings = warnings;
    m_taken = true;
    accept();
}
