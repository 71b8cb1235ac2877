#pragma once

#include "analysis/analysis.h"
#include "analysis/bass.h"
#include "analysis/bassrows.h"
#include "analysis/gauges.h"
#include "analysis/measures.h"
#include "analysis/planstate.h"
#include "analysis/stringcatalogue.h"

#include <QString>

class QSettings;

namespace analysis {

/// What the analysis keeps per user, apart from the settings file and the
/// set files: the material limits, the warning ratio, the units, the gauge
/// catalogues, and for bass strings the metals, the materials' Young's moduli,
/// the wire catalogue and the warnings; the chart's measure, where its feel
/// near the bridge is taken and from what change neighbours are marked.
struct Preferences
{
    MaterialLimits limits = defaultMaterialLimits();
    long double warningRatio = kDefaultWarningRatio;
    TensionUnit tensionUnit = TensionUnit::Newton;
    DiameterUnit diameterUnit = DiameterUnit::Millimetre;
    GaugeCatalogues catalogues{};                ///< 0.30 to 3.00 mm by 0.02 for every material
    std::vector<Metal> metals = defaultMetals(); ///< what strings are wound with
    Elasticities elasticities = defaultElasticities();
    GaugeCatalogue wireCatalogue = defaultWireCatalogue();
    BassWarnings bassWarnings;
    Measure chartMeasure = Measure::Tension;
    long double feelDistanceCm = kDefaultFeelDistanceCm; ///< above 0
    long double jumpPercent = kDefaultJumpPercent;       ///< above 0
    /// A planned string is slack below this share of its present tension
    /// (per cent, above 0 and below 100).
    long double slackPercent = kDefaultSlackPercent;
    /// Per material, the imported catalogue its gauges come from, by name;
    /// empty: its rule or list in catalogues.
    std::array<QString, kMaterials> stockNames{};
    /// The imported catalogue whose wires the wire solve takes; empty:
    /// wireCatalogue.
    QString wireStockName;
    /// The imported catalogues, kept in a folder of their own (not in the
    /// store), sorted by name.
    std::vector<SharedCatalogue> imported;

    /// Reads what \a store holds; what it lacks, or holds in a form that is no
    /// number in range, keeps its default. Never throws.
    static Preferences load(QSettings &store);
    /// Writes everything into \a store and syncs it. Throws FileError when the
    /// store cannot be written.
    void save(QSettings &store) const;

    /// The per-user file: "analysis.ini" in the user's configuration folder
    /// of the program.
    static QString defaultFile();
};

} // namespace analysis
