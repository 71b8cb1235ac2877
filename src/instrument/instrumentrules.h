#pragma once

#include "physics/courses.h"
#include "settings/settingslist.h"

#include <QtGlobal>

// The small rules the instrument's files share.
namespace instrumentrules {

/// A selection of a list with \a count items: -1 or beyond the items is none.
inline int selectionIn(int index, qsizetype count)
{
    return index >= 0 && index < count ? index : -1;
}

/// One of the six materials.
inline bool isMaterial(int index)
{
    return index >= 0 && index < SettingsList::kMaterialCount;
}

/// Courses 7 to 14 (index 6 to 13) have a diapason box.
inline bool hasDiapasonBox(int index)
{
    return index + 1 >= kFirstDiapasonCourse;
}

} // namespace instrumentrules
