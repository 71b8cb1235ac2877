#pragma once

#include "analysis/gauges.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class WorkbenchHost;

/// The diameters each material can be bought in: a rule (from, to, step), a
/// list of diameters typed in, or an imported string catalogue; and the
/// catalogue the wire solve takes its wires from.
class GaugeCatalogueDialog : public QDialog
{
    Q_OBJECT

public:
    GaugeCatalogueDialog(WorkbenchHost &host, const analysis::GaugeCatalogues &catalogues,
                         QWidget *parent = nullptr);

    const analysis::GaugeCatalogues &catalogues() const { return m_catalogues; }
    /// Per material the imported catalogue chosen, empty for the rule or list.
    const std::array<QString, analysis::kMaterials> &stock() const { return m_stock; }
    const QString &wireStock() const { return m_wireStock; }
    bool taken() const { return m_taken; }

    void OkClick();

private:
    WorkbenchHost &m_host;
    analysis::GaugeCatalogues m_catalogues;
    std::array<QString, analysis::kMaterials> m_stock{};
    QString m_wireStock;
    QComboBox *m_wires = nullptr;
    bool m_taken = false;
    struct Row
    {
        QCheckBox *useList = nullptr;
        QLineEdit *from = nullptr;
        QLineEdit *to = nullptr;
        QLineEdit *step = nullptr;
        QLineEdit *list = nullptr;
        QComboBox *stock = nullptr;
    };
    std::array<Row, analysis::kMaterials> m_rows{};
};
