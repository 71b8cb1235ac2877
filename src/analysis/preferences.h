#pragma once

#include "analysis/analysis.h"

#include <QString>

class QSettings;

namespace analysis {

/// What the analysis keeps per user, apart from the settings file and the
/// set files: the material limits, the warning ratio and the units.
struct Preferences
{
    MaterialLimits limits = defaultMaterialLimits();
    long double warningRatio = kDefaultWarningRatio;
    TensionUnit tensionUnit = TensionUnit::Newton;
    DiameterUnit diameterUnit = DiameterUnit::Millimetre;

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
