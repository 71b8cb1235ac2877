// The gauge catalogue dialog: each material's gauges by a rule or a list.
#include "gaugecataloguedialog.h"

#include "materiallimitsdialog.h"
#include "physics/errors.h"
#include "settings/settingslist.h"
#include "analysis/study.h"
#include "workbench/workbenchhost.h"
#include "workbench/workbenchshared.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace analysis;

GaugeCatalogueDialog::GaugeCatalogueDialog(WorkbenchHost &host, const GaugeCatalogues &catalogues,
                                           QWidget *parent)
    : QDialog(parent), m_host(host), m_catalogues(catalogues)
{
    setObjectName(QStringLiteral("GaugeCatalogue"));
    setWindowTitle(QStringLiteral("Gauge Catalogue"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The diameters (mm) each material is sold in: "
                                                "from, to and step, or a list of your "
                                                "string maker's gauges."),
                                 this));
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    const char *const heads[] = {"Material", "From", "To", "Step", "Use list", "List"};
    for (int c = 0; c < 6; ++c)
        grid->addWidget(new QLabel(QLatin1String(heads[c]), this), 0, c);
    for (int m = 0; m < kMaterials; ++m) {
        const auto i = static_cast<std::size_t>(m);
        const GaugeCatalogue &c = catalogues[i];
        Row &row = m_rows[i];
        const QString name = materialName(host.study().subject().settings, m);
        grid->addWidget(new QLabel(name, this), m + 1, 0);
        row.from = new QLineEdit(limitText(c.from), this);
        row.from->setObjectName(QStringLiteral("gaugeFrom%1").arg(m));
        row.to = new QLineEdit(limitText(c.to), this);
        row.to->setObjectName(QStringLiteral("gaugeTo%1").arg(m));
        row.step = new QLineEdit(limitText(c.step), this);
        row.step->setObjectName(QStringLiteral("gaugeStep%1").arg(m));
        row.useList = new QCheckBox(this);
        row.useList->setObjectName(QStringLiteral("gaugeUseList%1").arg(m));
        row.useList->setChecked(c.explicitList);
        row.list = new QLineEdit(listText(c), this);
        row.list->setObjectName(QStringLiteral("gaugeList%1").arg(m));
        row.list->setMinimumWidth(240);
        for (QLineEdit *e : {row.from, row.to, row.step})
            e->setMaximumWidth(70);
        grid->addWidget(row.from, m + 1, 1);
        grid->addWidget(row.to, m + 1, 2);
        grid->addWidget(row.step, m + 1, 3);
        grid->addWidget(row.useList, m + 1, 4);
        grid->addWidget(row.list, m + 1, 5);
    }
    layout->addWidget(okCancelButtons(*this, m_host, [this] { OkClick(); }));
}

void GaugeCatalogueDialog::OkClick()
{
    GaugeCatalogues taken;
    for (int m = 0; m < kMaterials; ++m) {
        const auto i = static_cast<std::size_t>(m);
        const Row &row = m_rows[i];
        const QString name = materialName(m_host.study().subject().settings, m);
        try {
            taken[i] = row.useList->isChecked()
                           ? catalogueFromList(row.list->text())
                           : catalogueFromRule(row.from->text(), row.to->text(), row.step->text());
            if (!row.useList->isChecked()) {
                // The list typed so far is kept for when it is chosen.
                try {
                    taken[i].list = catalogueFromList(row.list->text()).list;
                } catch (const AppError &) {
                }
            }
        } catch (const AppError &) {
            refuse(m_host, row.useList->isChecked()
                               ? QStringLiteral("Gauge list of %1: enter diameters above 0 in mm, "
                                                "separated by blanks.")
                                     .arg(name)
                               : QStringLiteral(
                                     "Gauges of %1: enter from, to and step in mm, each at least "
                                     "0.001, with from not above to.")
                                     .arg(name));
            (row.useList->isChecked() ? row.list : row.from)->setFocus();
            return;
        }
    }
    m_catalogues = taken;
    m_taken = true;
    accept();
}
