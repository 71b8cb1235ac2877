// The analysis window sized from its table: two-line captions and a window
// as large as the table needs, within the screen.
#include "tablefit.h"

#include <QEvent>
#include <QLayout>
#include <QMargins>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

TwoLineHeader::TwoLineHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setDefaultAlignment(Qt::Alignment::fromInt(Qt::AlignCenter | Qt::TextWordWrap));
    setTextElideMode(Qt::ElideNone); // wrapped, never shortened
    setSectionsClickable(true);
}

QSize TwoLineHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    const QString text = model()->headerData(logicalIndex, orientation()).toString();
    const QFontMetrics metrics = fontMetrics();
    const int oneLine = metrics.horizontalAdvance(text);
    // The break at a blank that leaves the longer line the shortest.
    int widest = oneLine;
    for (qsizetype i = text.indexOf(QLatin1Char(' ')); i >= 0;
         i = text.indexOf(QLatin1Char(' '), i + 1))
        widest = std::min(widest, std::max(metrics.horizontalAdvance(text.left(i)),
                                           metrics.horizontalAdvance(text.mid(i + 1))));
    // One pixel to spare, so that the wrapping breaks where it was measured.
    size.setWidth(size.width() - oneLine + widest + 1);
    size.setHeight(size.height() + metrics.lineSpacing()); // every caption two lines high
    return size;
}

namespace {

class TableFit : public QObject
{
public:
    TableFit(QMainWindow &window, QTableWidget &table, int rows)
        : QObject(&window), m_window(window), m_table(table), m_rows(rows)
    {
        window.installEventFilter(this);
        // Checked once the table is whole: while it is filled, its new
        // columns have their default width until they are fitted.
        connect(table.horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
            if (!m_pending) {
                m_pending = true;
                QTimer::singleShot(0, this, [this] {
                    m_pending = false;
                    widen();
                });
            }
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Show && !m_sized) {
            m_sized = true;
            sizeForRows();
        }
        return false;
    }

private:
    // The room on the screen for the window without its frame.
    QSize room() const
    {
        const QRect screen = m_window.screen()->availableGeometry();
        const QSize frame = m_window.frameGeometry().size() - m_window.size();
        return screen.size() - frame;
    }

    int tableWidthNeeded() const
    {
        return m_table.horizontalHeader()->length() + 2 * m_table.frameWidth() +
               m_table.verticalScrollBar()->sizeHint().width();
    }

    // The window's width for a table of \a tableWidth, its height for one
    // of \a tableHeight: the table is alone on its row, one of a column.
    int windowWidthFor(int tableWidth) const
    {
        const QMargins margins = m_table.parentWidget()->layout()->contentsMargins();
        return std::max(m_window.sizeHint().width(), tableWidth + margins.left() + margins.right());
    }
    int windowHeightFor(int tableHeight) const
    {
        return m_window.sizeHint().height() - m_table.sizeHint().height() + tableHeight;
    }

    // The first showing: tall enough for the planned rows where the screen
    // allows; the columns come with the first contents (widen).
    void sizeForRows()
    {
        const int tableHeight = m_table.horizontalHeader()->sizeHint().height() +
                                m_rows * m_table.verticalHeader()->defaultSectionSize() +
                                2 * m_table.frameWidth();
        m_window.resize(QSize(windowWidthFor(tableWidthNeeded()), windowHeightFor(tableHeight))
                            .boundedTo(room()));
        // The layout may give the table less than its hint promised: what it
        // lacks is added, as far as the screen allows.
        m_window.layout()->activate();
        if (QLayout *client = m_table.parentWidget()->layout())
            client->activate();
        const int lacking = tableHeight - m_table.height();
        if (lacking > 0)
            m_window.resize(QSize(m_window.width(), m_window.height() + lacking).boundedTo(room()));
    }

    void widen()
    {
        if (!m_sized || m_window.isMaximized() || m_window.isFullScreen())
            return;
        const int wanted = std::min(windowWidthFor(tableWidthNeeded()), room().width());
        if (wanted <= m_window.width())
            return;
        m_window.resize(wanted, m_window.height());
        const QRect screen = m_window.screen()->availableGeometry();
        const int overhang = m_window.frameGeometry().right() - screen.right();
        if (overhang > 0)
            m_window.move(std::max(screen.left(), m_window.x() - overhang), m_window.y());
    }

    QMainWindow &m_window;
    QTableWidget &m_table;
    int m_rows;
    bool m_sized = false;
    bool m_pending = false;
};

} // namespace

void fitWindowToTable(QMainWindow &window, QTableWidget &table, int rows)
{
    new TableFit(window, table, rows); // the window's child
}
