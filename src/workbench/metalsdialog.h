#pragma once

#include "analysis/bass.h"
#include "analysis/bassrows.h"
#include "analysis/gauges.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLineEdit;
class QTableWidget;
class WorkbenchHost;

/// What bass strings are made of and warned by: the metals table (name and
/// density in kg/m³, extendable), the wire in stock (a rule or a list, as the
/// gauge catalogues), and the warnings of dull and loaded strings.
class MetalsDialog : public QDialog
{
    Q_OBJECT

public:
    MetalsDialog(WorkbenchHost &host, const std::vector<analysis::Metal> &metals,
                 const analysis::GaugeCatalogue &wires, const analysis::BassWarnings &warnings,
                 QWidget *parent = nullptr);

    /// What OK took; the input when the dialog was cancelled.
    const std::vector<analysis::Metal> &metals() const { return m_metals; }
    const analysis::GaugeCatalogue &wires() const { return m_wires; }
    const analysis::BassWarnings &warnings() const { return m_warnings; }
    bool taken() const { return m_taken; }

    void OkClick();
    void AddMetalClick();
    void RemoveMetalClick();

private:
    bool readPositive(QLineEdit *field, const QString &what, long double &out);

    WorkbenchHost &m_host;
    std::vector<analysis::Metal> m_metals;
    analysis::GaugeCatalogue m_wires;
    analysis::BassWarnings m_warnings;
    bool m_taken = false;
    QTableWidget *m_table = nullptr;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_step = nullptr;
    QCheckBox *m_useList = nullptr;
    QLineEdit *m_list = nullptr;
    QLineEdit *m_dull = nullptr;
    QLineEdit *m_lowest = nullptr;
    QLineEdit *m_highest = nullptr;
    QLineEdit *m_octaveBelow = nullptr;
    QLineEdit *m_loadedBelow = nullptr;
};
