#pragma once

#include "physics/courses.h"
#include "physics/pitch.h"
#include "physics/real6.h"
#include "physics/stringob.h"

#include <QLatin1String>
#include <QtGlobal>

#include <array>

/// The index of the note \a name ("g'", "F", "B'") in the list of notes; a
/// name that is not there ends the run, as a typing slip in a test would
/// otherwise test the first note.
inline int note(const char *name)
{
    const int i = static_cast<int>(NoteNames().indexOf(QLatin1String(name)));
    if (i < 0)
        qFatal("no note %s", name);
    return i;
}

/// Fourteen course records as the list window holds them and a set file
/// keeps them at 60 cm (diapasons 100 cm) and a' = 440: no note or material
/// chosen, the tensions 30 and 25, the diapasons' 35 and 30.
inline std::array<stringOb, kCourseCount> plainCourses()
{
    std::array<stringOb, kCourseCount> courses;
    for (stringOb &c : courses) {
        c.init();
        c.strLen = 60;
        c.diapLen = 100;
        c.aHz = 440;
        c.fundTen = Real6(30.0L);
        c.octTen = Real6(25.0L);
        c.diapFundTen = Real6(35.0L);
        c.diapOctTen = Real6(30.0L);
    }
    return courses;
}

/// \a courses with course 1 made g' in gut with a gut octave string.
inline std::array<stringOb, kCourseCount> withGutTreble(std::array<stringOb, kCourseCount> courses)
{
    courses[0].pitchIdx = 12; // g'
    courses[0].fundMat = 0;
    courses[0].octMat = 0;
    return courses;
}
