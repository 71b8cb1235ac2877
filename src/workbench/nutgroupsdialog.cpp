// The nut groups dialog: the courses' nuts and their vibrating lengths.
#include "nutgroupsdialog.h"

#include "analysis/study.h"
#include "physics/errors.h"
#include "physics/numtext.h"
#include "workbench/workbenchhost.h"
#include "workbench/workbenchshared.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace analysis;

namespace {

// Column indices of the nut group table. They are used both when filling it in showGroups and when
// reading it in OkClick.
enum Column
{
    NameColumn,
    LengthColumn,
    CoursesColumn,
};

// Returns an empty string for a cell without an item, so the readers need no null checks.
QString cellText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// \a groups fills the table and is what groups() returns until OK. \a listGroups is kept for As
// the List. \a check is the caller's last test before OK takes the table.
NutGroupsDialog::NutGroupsDialog(WorkbenchHost &host, const NutGroups &groups, NutGroups listGroups,
                                 std::function<void(const NutGroups &)> check, QWidget *parent)
    : QDialog(parent), m_host(host), m_groups(groups), m_listGroups(std::move(listGroups)),
      m_check(std::move(check))
{
    setObjectName(QStringLiteral("NutGroups"));
    setWindowTitle(QStringLiteral("Nut Groups and Lengths"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(
        QStringLiteral("Each course's strings sound from its nut: the fingerboard's, a bass "
                       "rider, an extension's or a stepped nut. Type the vibrating length in mm "
                       "and the courses as 1-11 or 12, 13."),
        this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto *row = new QHBoxLayout;
    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("nutGroupTable"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Length (mm)"), QStringLiteral("Courses")});
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setMinimumWidth(420);
    row->addWidget(m_table, 1);
    auto *buttons = new QVBoxLayout;
    m_add = new QPushButton(QStringLiteral("&Add"), this);
    m_add->setObjectName(QStringLiteral("AddNutGroup"));
    m_add->setAutoDefault(false);
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    m_remove->setObjectName(QStringLiteral("RemoveNutGroup"));
    m_remove->setAutoDefault(false);
    m_remove->setToolTip(QStringLiteral("The fingerboard's group stays."));
    auto *asList = new QPushButton(QStringLiteral("As the &List"), this);
    asList->setObjectName(QStringLiteral("NutGroupsAsList"));
    asList->setAutoDefault(false);
    asList->setToolTip(QStringLiteral("The list's string and diapason lengths, the courses as "
                                      "its diapason boxes say."));
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addWidget(asList);
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row);
    layout->addWidget(okCancelButtons(*this, m_host, [this] { OkClick(); }));

    // The table is filled before the signals below are connected, so showGroups' own
    // setCurrentCell does not reach the currentCellChanged handler. showGroups calls enableButtons
    // itself instead.
    showGroups(groups);
    connect(m_add, &QPushButton::clicked, this,
            [this] { m_host.guarded([&] { AddNutGroupClick(); }); });
    connect(m_remove, &QPushButton::clicked, this,
            [this] { m_host.guarded([&] { RemoveNutGroupClick(); }); });
    connect(asList, &QPushButton::clicked, this,
            [this] { m_host.guarded([&] { AsListClick(); }); });
    // Remove depends on which row is current, so every change of the current cell re-runs
    // enableButtons.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this] { enableButtons(); });
}

void NutGroupsDialog::showGroups(const NutGroups &groups)
{
    // Clears the table and rebuilds it from \a groups. Lengths are kept in tenths of a millimetre
    // and shown in mm, so 6300 tenths shows as 630.0.
    m_table->setRowCount(0);
    for (const NutGroup &group : groups) {
        const int r = m_table->rowCount();
        m_table->insertRow(r);
        m_table->setItem(r, NameColumn, new QTableWidgetItem(group.name));
        m_table->setItem(r, LengthColumn,
                         new QTableWidgetItem(RealToDotText(group.tenths / 10.0L, 1)));
        m_table->setItem(r, CoursesColumn, new QTableWidgetItem(coursesText(group.courses)));
    }
    m_table->resizeColumnToContents(NameColumn);
    // Row 0 is the fingerboard's group. Making it current leaves Remove disabled from the start.
    m_table->setCurrentCell(0, NameColumn);
    enableButtons();
}

void NutGroupsDialog::enableButtons()
{
    // Add stays enabled while there are fewer than kMostNutGroups rows. Remove is enabled only
    // when the current row is past row 0; -1, meaning no current row, also disables it.
    m_add->setEnabled(m_table->rowCount() < kMostNutGroups);
    m_remove->setEnabled(m_table->currentRow() > 0);
}

void NutGroupsDialog::pointAt(int row, int column)
{
    m_table->setCurrentCell(row, column);
    m_table->setFocus();
}

void NutGroupsDialog::AddNutGroupClick()
{
    const int row = m_table->rowCount();
    // The limit is checked here as well as in enableButtons, since this method is public and can
    // be called directly.
    if (row >= kMostNutGroups)
        return;
    m_table->insertRow(row);
    // As long as the fingerboard's to start with; the user types its own.
    m_table->setItem(row, NameColumn, new QTableWidgetItem);
    // Copies row 0's length text as typed, without checking it. A blank fingerboard length gives a
    // blank length here too.
    m_table->setItem(row, LengthColumn, new QTableWidgetItem(cellText(m_table, 0, LengthColumn)));
    m_table->setItem(row, CoursesColumn, new QTableWidgetItem);
    m_table->setCurrentCell(row, NameColumn);
    m_table->editItem(m_table->item(row, NameColumn));
    enableButtons();
}

void NutGroupsDialog::RemoveNutGroupClick()
{
    const int row = m_table->currentRow();
    // Row 0, the fingerboard's, and -1, no current row, both leave the table unchanged.
    if (row <= 0)
        return;
    m_table->removeRow(row);
    enableButtons();
}

void NutGroupsDialog::AsListClick()
{
    // Replaces every row with the list's groups, including edits not yet taken. Nothing is taken
    // until OK.
    showGroups(m_listGroups);
}

// Reads the rows top to bottom and refuses the first bad length or courses text, pointing at that
// cell. A blank name is allowed, but a refusal then calls the row "nut group N", with N counting
// from 1.
void NutGroupsDialog::OkClick()
{
    NutGroups groups;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        NutGroup group;
        group.name = cellText(m_table, r, NameColumn).trimmed();
        const QString named =
            group.name.isEmpty() ? QStringLiteral("nut group %1").arg(r + 1) : group.name;
        // mm stays 0 on unreadable text. That rounds to 0 tenths and is refused by the range check
        // below.
        long double mm = 0.0L;
        try {
            mm = textToNumber(cellText(m_table, r, LengthColumn));
        } catch (const ConversionError &) {
        }
        // To a tenth of a millimetre, as the groups keep it.
        const long double tenths = std::round(mm * 10.0L);
        // The range is 1 to kLongestNutTenths tenths. A length of 0.04 mm rounds to 0 and is
        // refused, while 0.06 mm rounds to 1 tenth and passes. Negatives and NaN fail the negated
        // test as well.
        if (!(tenths >= 1.0L && tenths <= kLongestNutTenths)) {
            refuse(m_host, nutLengthRefusal(named));
            pointAt(r, LengthColumn);
            return;
        }
        group.tenths = static_cast<int>(tenths);
        // coursesFromText returns no value for text it cannot read, and the refusal then points at
        // the Courses cell.
        const std::optional<std::vector<int>> courses =
            coursesFromText(cellText(m_table, r, CoursesColumn));
        if (!courses) {
            refuse(m_host, nutCoursesRefusal(named));
            pointAt(r, CoursesColumn);
            return;
        }
        group.courses = *courses;
        groups.push_back(std::move(group));
    }
    // Only per-row checks happen above; rules across groups are left to m_check. Its Refusal
    // message is shown as is, and the dialog stays open.
    try {
        m_check(groups);
    } catch (const Refusal &refusal) {
        refuse(m_host, refusal.message());
        return;
    }
    // m_groups changes only after m_check has passed.
    m_groups = std::move(groups);
    m_taken = true;
    accept();
}
