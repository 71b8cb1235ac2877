#pragma once

#include "real6.h"

#include <cstdint>

class SettingsList;

/// One string, or one course of an instrument: a fundamental string, an
/// optional octave string, and the diapason flag. Callers set the fields and
/// ask; every real result is rounded to six-byte precision. Lengths are whole
/// centimetres, tensions newtons, frequencies hertz, diameters millimetres.
class stringOb
{
public:
    std::int32_t strLen = 0;   ///< vibrating length of a stopped string, cm
    std::int32_t diapLen = 0;  ///< vibrating length of a diapason, cm
    std::int32_t aHz = 0;      ///< pitch standard (frequency of a'), Hz
    std::int32_t pitchIdx = 0; ///< note index 0 to 55, -1 for none
    std::int32_t fundMat = 0;  ///< material of the fundamental, 0 to 5, -1 for none
    std::int32_t octMat = 0;   ///< material of the octave string, 0 to 5, -1 for none
    std::uint8_t isDiap = 0;   ///< 1: the course is a diapason
    Real6 fundTen;             ///< N, fundamental of a stopped course
    Real6 octTen;              ///< N, octave string of a stopped course
    Real6 diapFundTen;         ///< N, fundamental of a diapason
    Real6 diapOctTen;          ///< N, octave string of a diapason

    friend bool operator==(const stringOb &, const stringOb &) = default;

    /// Suggested working tension (N) of course type 1 (first course), 2
    /// (second), 3 (third and lower) or 4 (octave strings) from strLen, scaled
    /// by (100 + \a adjust) percent. Another type gives 0. Throws
    /// DivisionByZeroError for a length of 0, InvalidOperationError below.
    long double tension(int courseType, int adjust) const;

    /// Frequency of pitchIdx at aHz, Hz.
    long double freq() const;

    /// Diameter of the fundamental string, mm. Throws the errors of
    /// Density(), DivisionByZeroError for a zero length or density,
    /// InvalidOperationError for a negative quotient, OverflowError.
    long double Diam(const SettingsList &settings) const;

    /// Diameter of the octave string (an octave above the note), mm.
    long double Odiam(const SettingsList &settings) const;

    /// Density (g/cm3) of fundMat, read from its settings line at each call.
    /// Throws ListIndexError or ConversionError.
    long double Density(const SettingsList &settings) const;

    /// Density (g/cm3) of octMat.
    long double ODensity(const SettingsList &settings) const;

    /// The empty state: no lengths, no standard, no note, no materials, no tensions.
    void init();

private:
    long double diameter(long double frequency, long double density, const Real6 &stopped,
                         const Real6 &diapason) const;
};
