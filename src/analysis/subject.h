#pragma once

#include "analysis/analysis.h"
#include "settings/settingslist.h"

#include <QString>

#include <array>

namespace analysis {

/// What the analysis reads of the instrument: a value taken when needed.
struct Subject
{
    std::array<stringOb, kCourses> courses{};
    SettingsList settings; ///< densities and names of the materials
    QString description;
    int pitchStandard = 0; ///< a' of the list (Hz), 0 when none is chosen
    int stringLength = 0;  ///< cm
    int diapasonLength = 0;
    /// The template the instrument was started from, and the source of its
    /// lengths; empty when it was not.
    QString templateName;
    QString templateSource;
};

} // namespace analysis
