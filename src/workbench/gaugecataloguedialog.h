#pragma once

#include "analysis/gauges.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class WorkbenchHost;

/// The diameters each material can be bought in: a rule (from, to, step) or
/// a list of diameters typed in.
class GaugeCatalogueDialog : public QDialog
{
    Q_OBJECT

public:
    GaugeCatalogueDialog(WorkbenchHost &host, const analysis::GaugeCatalogues &catalogues,
                         QWidget *parent = nullptr);

    const analysis::GaugeCatalogues &catalogues() const { return m_catalogues; }
    bool taken() const { return m_taken; }

    void OkClick();

private:
    WorkbenchHost &m_host;
    analysis::GaugeCatalogues m_catalogues;
    bool m_taken = false;
    struct Row
    {
        QCheckBox *useList = nullptr;
        QLineEdit *from = nullptr;
        QLineEdit *to = nullptr;
        QLineEdit *step = nullptr;
        QLineEdit *list = nullptr;
    };
    std::array<Row, analysis::kMaterials> m_rows{};
};
