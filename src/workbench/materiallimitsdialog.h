#pragma once

#include "analysis/analysis.h"
#include "analysis/bassrows.h"

#include <QDialog>

#include <array>

class QLineEdit;
class SettingsList;
class WorkbenchHost;

/// The limits of the six materials: breaking index (Hz·m), the thickest
/// plain string (mm), Young's modulus (GPa, plus a slope times the string's
/// stress), and the warning ratio; a breaking index may also be computed from
/// a tensile strength (MPa) and the material's density.
class MaterialLimitsDialog : public QDialog
{
    Q_OBJECT

public:
    MaterialLimitsDialog(
        WorkbenchHost &host, const analysis::MaterialLimits &limits, long double warningRatio,
        const analysis::Elasticities &elasticities = analysis::defaultElasticities(),
        QWidget *parent = nullptr);

    /// What OK took; the input when the dialog was cancelled.
    const analysis::MaterialLimits &limits() const { return m_limits; }
    long double warningRatio() const { return m_warningRatio; }
    const analysis::Elasticities &elasticities() const { return m_elasticities; }
    bool taken() const { return m_taken; }

    void OkClick();
    void fromStrengthClick(int material);

private:
    /// The number in \a field, empty for an empty field; reports a field that
    /// is no number above 0 and returns false.
    bool readPositive(QLineEdit *field, const QString &what, std::optional<long double> &out);

    WorkbenchHost &m_host;
    analysis::MaterialLimits m_limits;
    long double m_warningRatio;
    analysis::Elasticities m_elasticities;
    bool m_taken = false;
    std::array<QLineEdit *, analysis::kMaterials> m_breaking{};
    std::array<QLineEdit *, analysis::kMaterials> m_thickest{};
    std::array<QLineEdit *, analysis::kMaterials> m_strength{};
    std::array<QLineEdit *, analysis::kMaterials> m_youngs{};
    std::array<QLineEdit *, analysis::kMaterials> m_youngsSlope{};
    QLineEdit *m_warning = nullptr;
};

/// The text a limit is shown with in a field: every digit that matters,
/// "." as the separator; empty for none.
QString limitText(std::optional<long double> value);
