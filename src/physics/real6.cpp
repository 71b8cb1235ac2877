// The six-byte real of the program's files: conversion from and to long double.
#include "real6.h"

#include "errors.h"

#include <cmath>

namespace {
constexpr int kBias = 129;
constexpr int kFractionBits = 39;
constexpr std::uint64_t kFractionLimit = std::uint64_t{1} << kFractionBits;
} // namespace

Real6::Real6(long double value)
{
    if (std::isnan(value) || std::isinf(value))
        throw OverflowError("Floating point overflow");
    if (value == 0.0L)
        return;

    const bool negative = std::signbit(value);
    int exponent = 0;
    // |value| = m * 2^exponent with m in [0.5, 1); the stored form is (1 + f) * 2^(e - 129).
    const long double mantissa = std::frexp(std::fabs(value), &exponent);
    // (2m - 1) * 2^39 is exact: a long double holds 64 significant bits.
    const long double scaled = std::ldexp(mantissa * 2.0L - 1.0L, kFractionBits);
    const long double whole = std::floor(scaled);
    std::uint64_t fraction = static_cast<std::uint64_t>(whole);
    if (scaled - whole >= 0.5L)
        ++fraction;
    int biased = exponent - 1 + kBias;
    if (fraction == kFractionLimit) {
        fraction = 0;
        ++biased;
    }
    if (biased > 255)
        throw OverflowError("Floating point overflow");
    if (biased <= 0)
        return; // underflow: all six bytes zero

    m_bytes[0] = static_cast<std::uint8_t>(biased);
    for (int i = 0; i < 5; ++i)
        m_bytes[1 + i] = static_cast<std::uint8_t>((fraction >> (8 * i)) & 0xFF);
    if (negative)
        m_bytes[5] |= 0x80;
}

Real6 Real6::fromBytes(const Bytes &bytes)
{
    Real6 r;
    r.m_bytes = bytes;
    return r;
}

long double Real6::toLongDouble() const
{
    if (m_bytes[0] == 0)
        return 0.0L;
    std::uint64_t fraction = 0;
    for (int i = 0; i < 5; ++i)
        fraction |= std::uint64_t{m_bytes[1 + i]} << (8 * i);
    fraction &= kFractionLimit - 1;
    const long double magnitude = std::ldexp(static_cast<long double>(kFractionLimit | fraction),
                                             m_bytes[0] - kBias - kFractionBits);
    return (m_bytes[5] & 0x80) ? -magnitude : magnitude;
}
