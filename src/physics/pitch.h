#pragma once

#include <QString>
#include <QStringList>

/// The descending chromatic scale of the note lists: index 0 is "g''", 10 is
/// "a'" (the pitch standard itself), 55 is "C'". "+" is a sharp, "-" a flat.
inline constexpr int kNoteCount = 56;
/// Index of "g'", the note the main window starts with.
inline constexpr int kDefaultNoteIndex = 12;
/// Index of "a'", the note of the pitch standard.
inline constexpr int kPitchStandardNoteIndex = 10;
/// Index of "440" in PitchStandards(), the standard both windows start with.
inline constexpr int kDefaultPitchStandardIndex = 2;

const QStringList &NoteNames();

/// The pitch standards offered for a', in list order: "494" ... "392".
const QStringList &PitchStandards();

/// Frequency in Hz of note \a index at pitch standard \a aHz (Hz), equal
/// temperament, evaluated through logarithms and rounded to six-byte
/// precision. Any integer index is accepted. Throws DivisionByZeroError for
/// \a aHz 0 and InvalidOperationError for a negative standard.
long double pitchFrequency(int aHz, int index);
