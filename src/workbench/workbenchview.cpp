// How the string analysis window shows the session: its choices, the table
// and its totals, the order list, the chart, the reference's note and the
// nut groups' lengths.
#include "workbench.h"

#include "bandcolours.h"
#include "materiallimitsdialog.h"
#include "tensionchart.h"
#include "workbenchhost.h"
#include "physics/pitch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSet>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

using namespace analysis;

void Workbench::showStudy()
{
    m_showing = true;
    const auto done = qScopeGuard([this] { m_showing = false; });
    showChoices();
    showTable();
    showEmptyNote();
}

void Workbench::showEmptyNote()
{
    const auto &courses = m_study.subject().courses;
    const bool noNote = std::none_of(courses.begin(), courses.end(), [](const stringOb &c) {
        return c.pitchIdx >= 0 && c.pitchIdx < NoteNames().size();
    });
    emptyNote->setVisible(noNote);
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
    const Preferences &p = m_study.preferences();
    chartSeries->setCurrentIndex(static_cast<int>(p.chartMeasure));
    feelDistance->setText(limitText(p.feelDistanceCm));
    jumpThreshold->setText(limitText(p.jumpPercent));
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
    // The strings between which the chart's measure jumps: their Course cell
    // coloured and their tooltip saying so; the texts stay as they are.
    const MeasureChart chart = measureChart(m_study);
    const std::vector<StringFigures> &analysed = m_study.rows();
    for (int r = 0; r < analysisTable->rowCount(); ++r) {
        const auto ri = static_cast<std::size_t>(r);
        const QStringList &cells = table.cells[ri];
        // Custom profile: the tension is typed in its cell.
        const int typed = custom && rows[ri].computed ? table.tensionColumn : -1;
        const QString jump = jumpText(chart, analysed, r);
        const QString tip =
            jump.isEmpty() ? table.tooltips[ri] : table.tooltips[ri] + QLatin1Char('\n') + jump;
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
            showToolTip(item, c == typed ? typeHere : tip);
            if (c == table.statusColumn)
                showBackground(item, statusColour(table, ri));
            else if (c == 0)
                showBackground(item, jump.isEmpty() ? QColor() : jumpFill());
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
    const QStringList orderHeaders = m_study.orderHeaders();
    const auto lines = static_cast<int>(m_study.order().size());
    if (orderList->rowCount() != static_cast<int>(order.size()) ||
        orderList->columnCount() != orderHeaders.size() ||
        orderList->horizontalHeaderItem(OrderGauge) == nullptr ||
        orderList->horizontalHeaderItem(OrderGauge)->text() != orderHeaders.at(OrderGauge) ||
        orderList->horizontalHeaderItem(OrderTension)->text() != orderHeaders.at(OrderTension)) {
        orderList->clearContents();
        orderList->setColumnCount(static_cast<int>(orderHeaders.size()));
        orderList->setHorizontalHeaderLabels(orderHeaders);
        orderList->setRowCount(static_cast<int>(order.size()));
        // What to buy takes the room the others leave: the gauge and the
        // count stay in view, a long construction is cut short (its tooltip
        // holds it whole).
        orderList->horizontalHeader()->setSectionResizeMode(OrderBuy, QHeaderView::Stretch);
        m_orderWidths.clear();
    }
    for (int r = 0; r < orderList->rowCount(); ++r) {
        for (int c = 0; c < orderList->columnCount(); ++c) {
            const QString &text = order[static_cast<std::size_t>(r)].at(c);
            QTableWidgetItem *item = orderList->item(r, c);
            if (item) {
                showText(item, text);
            } else {
                item = new QTableWidgetItem(text);
                if (c == OrderLength || c == OrderGauge || c == OrderTension || c == OrderCount)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                orderList->setItem(r, c, item);
            }
            if (c == OrderBuy)
                showToolTip(item, text);
            if (item->font().bold() != (r >= lines)) {
                QFont font = item->font();
                font.setBold(r >= lines); // the totals
                item->setFont(font);
            }
        }
    }
    if (const QString widths = widthKey(orderHeaders, order); widths != m_orderWidths) {
        m_orderWidths = widths;
        for (int c = 0; c < orderList->columnCount(); ++c) {
            if (c != OrderBuy)
                orderList->resizeColumnToContents(c);
        }
    }
    tensionChart->setData(analysed, chart, m_study.preferences().warningRatio);
    showReference();
    showNutLengths();
}

void Workbench::showNutLengths()
{
    const QString text = m_study.nutLengthsText();
    nutLengths->setVisible(!text.isEmpty());
    if (nutLengths->text() != text)
        nutLengths->setText(text);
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
