#pragma once

/// An instrument has at most fourteen courses, course 1 the highest.
inline constexpr int kCourseCount = 14;
/// The first course (1 based) that may be a diapason; courses 1 to 6 never are.
inline constexpr int kFirstDiapasonCourse = 7;
