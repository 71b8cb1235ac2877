#pragma once

#include "analysis/nutgroups.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTableWidget;
class WorkbenchHost;

/// The nuts the courses stop at: a table of groups (name, vibrating length
/// in mm to 0.1 mm, the courses typed as "1-11" or "12, 13"), the
/// fingerboard's first and kept, at most four. OK takes the table when the
/// caller's check passes; a refusal is told naming the field and the dialog
/// stays open.
class NutGroupsDialog : public QDialog
{
    Q_OBJECT

public:
    /// Shows \a groups; "As the List" shows \a listGroups. \a check throws
    /// analysis::Refusal for groups that cannot be taken.
    NutGroupsDialog(WorkbenchHost &host, const analysis::NutGroups &groups,
                    analysis::NutGroups listGroups,
                    std::function<void(const analysis::NutGroups &)> check,
                    QWidget *parent = nullptr);

    /// What OK took; the input when the dialog was cancelled.
    const analysis::NutGroups &groups() const { return m_groups; }
    bool taken() const { return m_taken; }

    void OkClick();
    void AddNutGroupClick();
    void RemoveNutGroupClick();
    void AsListClick();

private:
    void showGroups(const analysis::NutGroups &groups);
    /// Add while there is room, Remove for a group after the fingerboard's.
    void enableButtons();
    /// Points at the cell of row \a row, column \a column after a refusal.
    void pointAt(int row, int column);

    WorkbenchHost &m_host;
    analysis::NutGroups m_groups;
    analysis::NutGroups m_listGroups;
    std::function<void(const analysis::NutGroups &)> m_check;
    bool m_taken = false;
    QTableWidget *m_table = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
};
