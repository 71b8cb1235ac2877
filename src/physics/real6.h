#pragma once

#include <array>
#include <cstdint>

/// The six-byte real in which string records keep tensions and string-set
/// files store numbers: an 8-bit exponent biased by 129 (0 meaning zero), a
/// 39-bit fraction with a hidden leading one, and a sign bit.
///
/// Byte 0 is the exponent, bytes 1 to 5 the fraction from its lowest bits up,
/// the top bit of byte 5 the sign.
class Real6
{
public:
    using Bytes = std::array<std::uint8_t, 6>;

    constexpr Real6() = default;

    /// Rounds \a value to the nearest 39-bit fraction, a tie away from zero.
    /// Results too small for the exponent become zero. Throws OverflowError for
    /// a magnitude of 2^127 or more (after rounding), an infinity or a NaN.
    explicit Real6(long double value);

    static Real6 fromBytes(const Bytes &bytes);

    const Bytes &bytes() const { return m_bytes; }

    /// The exact value; every Real6 is representable in a long double.
    long double toLongDouble() const;

    bool isZero() const { return m_bytes[0] == 0; }

    friend bool operator==(const Real6 &, const Real6 &) = default;

private:
    Bytes m_bytes{};
};

/// \a value rounded to six-byte precision, as a long double.
inline long double roundReal6(long double value)
{
    return Real6(value).toLongDouble();
}
