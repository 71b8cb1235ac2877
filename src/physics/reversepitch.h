#pragma once

/// The frequency, in Hz, at which a solid round string of \a diameter mm and
/// \a density g/cm3 reaches the working tension \a tension N at the vibrating
/// length \a length cm: the inverse of stringOb's diameter formula, with the
/// same constants in the same roles, so that a diameter computed forward
/// leads back to its own note. Diameter and density are taken in six-byte
/// precision and the result is rounded to it. Throws DivisionByZeroError for
/// a zero diameter, density or length, InvalidOperationError for a negative
/// quotient, OverflowError for a value beyond six bytes.
long double frequencyOfDiameter(long double diameter, long double density, long double tension,
                                long double length);

/// The note index nearest to \a frequency Hz at the pitch standard \a aHz Hz
/// in equal temperament (index 10 is a', higher notes have lower indexes),
/// an exact half going to the even neighbour. The result is not bounded to
/// the scale (0 to 55): the caller decides what lies outside it. Throws
/// DivisionByZeroError or InvalidOperationError for a frequency or standard
/// of zero or below.
long double nearestNoteIndex(long double frequency, long double aHz);
