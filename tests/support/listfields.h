#pragma once

/// The object names of the list window's six tension fields: stopped strings
/// of courses 1, 2 and 3 on, octave strings, diapasons and their octaves.
inline const char *const kTensionFields[6] = {"ten1", "ten2", "ten3", "tenO", "tenD", "tenOD"};
