// The gauge catalogue dialog: each material's gauges by a rule, a list or an
// imported string catalogue.
#include "gaugecataloguedialog.h"

#include "materiallimitsdialog.h"
#include "physics/errors.h"
#include "settings/settingslist.h"
#include "analysis/study.h"
#include "workbench/workbenchhost.h"
#include "workbench/workbenchshared.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace analysis;

GaugeCatalogueDialog::GaugeCatalogueDialog(WorkbenchHost &host, const GaugeCatalogues &catalogues,
                                           QWidget *parent)
    : QDialog(parent), m_host(host), m_catalogues(catalogues),
      m_stock(host.study().preferences().stockNames),
      m_wireStock(host.study().preferences().wireStockName)
{
    setObjectName(QStringLiteral("GaugeCatalogue"));
    setWindowTitle(QStringLiteral("Gauge Catalogue"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The diameters (mm) each material is sold in: "
                                                "from, to and step, a list of your "
                                                "string maker's gauges, or a catalogue "
                                                "imported from the Strings menu."),
                                 this));
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    const char *const heads[] = {"Material", "From", "To", "Step", "Use list", "List", "Catalogue"};
    const QStringList imported = host.study().catalogueNames();
    // The first entry is the rule or list of the row.
    const auto stockBox = [this, &imported](const QString &name, const QString &chosen) {
        auto *box = new QComboBox(this);
        box->setObjectName(name);
        box->addItem(QStringLiteral("(rule or list)"));
        box->addItems(imported);
        box->setCurrentIndex(std::max(0, static_cast<int>(imported.indexOf(chosen)) + 1));
        return box;
    };
    for (int c = 0; c < 7; ++c)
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
        row.stock = stockBox(QStringLiteral("gaugeStock%1").arg(m), m_stock[i]);
        grid->addWidget(row.stock, m + 1, 6);
    }
    grid->addWidget(new QLabel(QStringLiteral("Wires for Solve wire"), this), kMaterials + 1, 0, 1,
                    6);
    m_wires = stockBox(QStringLiteral("wireStock"), m_wireStock);
    m_wires->setItemText(0, QStringLiteral("(Metals and Wire list)"));
    grid->addWidget(m_wires, kMaterials + 1, 6);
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
    for (std::size_t m = 0; m < m_rows.size(); ++m)
        m_stock[m] =
            m_rows[m].stock->currentIndex() > 0 ? m_rows[m].stock->currentText() : QString();
    m_wireStock = m_wires->currentIndex() > 0 ? m_wires->currentText() : QString();
    m_taken = true;
    accept();
}
