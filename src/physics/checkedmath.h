#pragma once

#include "errors.h"

#include <cmath>

// Floating point does not trap here, so every operation that can fail is
// checked and raises the error of its kind.

inline long double checkedLog(long double x)
{
    if (x == 0.0L)
        throw DivisionByZeroError("Floating point division by zero");
    if (x < 0.0L || std::isnan(x))
        throw InvalidOperationError("Invalid floating point operation");
    return std::log(x);
}

inline long double checkedExp(long double x)
{
    const long double r = std::exp(x);
    if (std::isinf(r))
        throw OverflowError("Floating point overflow");
    return r;
}

inline long double checkedDivide(long double a, long double b)
{
    if (b == 0.0L)
        throw DivisionByZeroError("Floating point division by zero");
    return a / b;
}

inline long double checkedSqrt(long double x)
{
    if (x < 0.0L || std::isnan(x))
        throw InvalidOperationError("Invalid floating point operation");
    return std::sqrt(x);
}

/// 1/9.81, pi and the other constants as the nearest long double to the exact value.
inline constexpr long double kInvG =
    0.101936799184505606523955147808358817533129459734964322120285423037716615698267074413863404689092762487257900101936799184505606523955L;
inline constexpr long double kPi = 3.141592653589793238462643383279502884197L;
inline constexpr long double kOneTwelfth = 0.083333333333333333333333333333333333333L;
