// The material limits dialog: breaking indexes, largest diameters, the warning
// ratio.
#include "materiallimitsdialog.h"

#include "physics/errors.h"
#include "physics/numtext.h"
#include "settings/settingslist.h"
#include "analysis/study.h"
#include "workbench/workbenchhost.h"
#include "workbench/workbenchshared.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace analysis;

QString limitText(std::optional<long double> value)
{
    if (!value)
        return QString();
    QString text = RealToDotText(*value, 4);
    while (text.contains(QLatin1Char('.')) &&
           (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

MaterialLimitsDialog::MaterialLimitsDialog(WorkbenchHost &host,
                                           const analysis::MaterialLimits &limits,
                                           long double warningRatio,
                                           const analysis::Elasticities &elasticities,
                                           QWidget *parent)
    : QDialog(parent), m_host(host), m_limits(limits), m_warningRatio(warningRatio),
      m_elasticities(elasticities)
{
    setObjectName(QStringLiteral("MaterialLimits"));
    setWindowTitle(QStringLiteral("Material Limits"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    const char *const heads[] = {
        "Material", "Breaking index (Hz·m)", "Thickest plain (mm)", "Strength (MPa)",
        "",         "Young's modulus (GPa)", "+ x stress"};
    for (int c = 0; c < 7; ++c)
        grid->addWidget(new QLabel(QString::fromUtf8(heads[c]), this), 0, c);
    for (int m = 0; m < kMaterials; ++m) {
        const auto i = static_cast<std::size_t>(m);
        grid->addWidget(new QLabel(materialName(host.study().subject().settings, m), this), m + 1,
                        0);
        m_breaking[i] = new QLineEdit(limitText(limits[i].breakingIndex), this);
        m_breaking[i]->setObjectName(QStringLiteral("breakingIndex%1").arg(m));
        m_thickest[i] = new QLineEdit(limitText(limits[i].maxDiameter), this);
        m_thickest[i]->setObjectName(QStringLiteral("maxDiameter%1").arg(m));
        m_strength[i] = new QLineEdit(this);
        m_strength[i]->setObjectName(QStringLiteral("strength%1").arg(m));
        auto *compute = new QPushButton(QStringLiteral("To index"), this);
        compute->setObjectName(QStringLiteral("fromStrength%1").arg(m));
        compute->setAutoDefault(false);
        compute->setToolTip(QStringLiteral("The breaking index from the strength and the "
                                           "material's density: ½·√(σ/ρ)"));
        connect(compute, &QPushButton::clicked, this,
                [this, m] { m_host.guarded([&] { fromStrengthClick(m); }); });
        grid->addWidget(m_breaking[i], m + 1, 1);
        grid->addWidget(m_thickest[i], m + 1, 2);
        grid->addWidget(m_strength[i], m + 1, 3);
        grid->addWidget(compute, m + 1, 4);
        const Elasticity &e = elasticities[i];
        m_youngs[i] = new QLineEdit(limitText(e.baseGPa), this);
        m_youngs[i]->setObjectName(QStringLiteral("youngs%1").arg(m));
        m_youngs[i]->setToolTip(QStringLiteral("For the stiffness of its strings; empty: not "
                                               "known, no stiffness shown."));
        m_youngsSlope[i] = new QLineEdit(e.slope > 0.0L ? limitText(e.slope) : QString(), this);
        m_youngsSlope[i]->setObjectName(QStringLiteral("youngsSlope%1").arg(m));
        m_youngsSlope[i]->setToolTip(QStringLiteral("How much stiffer the material grows with "
                                                    "the string's stress σ: E + slope·σ (nylon "
                                                    "39)."));
        grid->addWidget(m_youngs[i], m + 1, 5);
        grid->addWidget(m_youngsSlope[i], m + 1, 6);
    }
    auto *warningRow = new QHBoxLayout;
    warningRow->addWidget(new QLabel(QStringLiteral("Warning from ratio"), this));
    m_warning = new QLineEdit(limitText(warningRatio), this);
    m_warning->setObjectName(QStringLiteral("warningRatio"));
    m_warning->setToolTip(QStringLiteral("A string is \"risky\" from this ratio of its breaking "
                                         "stress, (f·L / breaking index)², up to 1."));
    warningRow->addWidget(m_warning);
    warningRow->addStretch();
    layout->addLayout(warningRow);
    layout->addWidget(okCancelButtons(*this, m_host, [this] { OkClick(); }));
}

bool MaterialLimitsDialog::readPositive(QLineEdit *field, const QString &what,
                                        std::optional<long double> &out)
{
    const QString text = field->text().trimmed();
    if (text.isEmpty()) {
        out.reset();
        return true;
    }
    try {
        const long double value = textToNumber(text);
        if (value > 0.0L) {
            out = value;
            return true;
        }
    } catch (const ConversionError &) {
    }
    refuse(m_host, QStringLiteral("%1: enter a number above 0, or leave it empty.").arg(what));
    field->setFocus();
    return false;
}

void MaterialLimitsDialog::OkClick()
{
    analysis::MaterialLimits taken;
    for (int m = 0; m < kMaterials; ++m) {
        const auto i = static_cast<std::size_t>(m);
        const QString name = materialName(m_host.study().subject().settings, m);
        if (!readPositive(m_breaking[i], QStringLiteral("Breaking index of %1").arg(name),
                          taken[i].breakingIndex) ||
            !readPositive(m_thickest[i], QStringLiteral("Thickest plain string of %1").arg(name),
                          taken[i].maxDiameter))
            return;
    }
    analysis::Elasticities moduli;
    for (int m = 0; m < kMaterials; ++m) {
        const auto i = static_cast<std::size_t>(m);
        const QString name = materialName(m_host.study().subject().settings, m);
        std::optional<long double> slope;
        if (!readPositive(m_youngs[i], QStringLiteral("Young's modulus of %1").arg(name),
                          moduli[i].baseGPa) ||
            !readPositive(m_youngsSlope[i], QStringLiteral("Stiffening of %1").arg(name), slope))
            return;
        moduli[i].slope = slope.value_or(0.0L);
    }
    std::optional<long double> warning;
    if (!readPositive(m_warning, QStringLiteral("Warning ratio"), warning))
        return;
    if (!warning || *warning >= 1.0L) {
        refuse(m_host, QStringLiteral("Warning ratio: enter a number above 0 and below 1."));
        m_warning->setFocus();
        return;
    }
    m_limits = taken;
    m_warningRatio = *warning;
    m_elasticities = moduli;
    m_taken = true;
    accept();
}

void MaterialLimitsDialog::fromStrengthClick(int material)
{
    const auto i = static_cast<std::size_t>(material);
    const QString name = materialName(m_host.study().subject().settings, material);
    std::optional<long double> strength;
    if (!readPositive(m_strength[i], QStringLiteral("Strength of %1").arg(name), strength) ||
        !strength)
        return;
    // The density the material has now, from its settings line.
    const long double density = m_host.study()
                                    .subject()
                                    .settings.materialDensities()
                                    .at(static_cast<std::size_t>(material))
                                    .value_or(0.0L);
    if (!(density > 0.0L)) {
        refuse(m_host,
               QStringLiteral("The density of %1 is no number above 0: set it first.").arg(name));
        return;
    }
    m_breaking[i]->setText(limitText(breakingIndexFromStrength(*strength, density)));
}
