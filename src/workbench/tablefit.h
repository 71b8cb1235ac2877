#pragma once

#include <QHeaderView>

class QMainWindow;
class QTableWidget;

/// A horizontal header whose captions take two lines where that makes the
/// column narrower ("Working index" over "(Hz·m)"), so that a wide table
/// needs fewer pixels; the texts themselves are not changed.
class TwoLineHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit TwoLineHeader(QWidget *parent = nullptr);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

/// Sizes \a window from \a table's contents: the first time it is shown,
/// tall enough for \a rows rows and wide enough for every column; later, as
/// wide again whenever columns are added (another a', a material to compare
/// with). Never beyond the available part of its screen, where a window
/// that grows moves left to stay on it.
void fitWindowToTable(QMainWindow &window, QTableWidget &table, int rows);
