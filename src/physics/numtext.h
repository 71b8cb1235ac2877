#pragma once

#include <QString>

/// Text of a real for display: \a value rounded to six-byte precision, then in
/// fixed point with exactly \a decimals digits after the separator (none and
/// no separator when \a decimals is 0), the last digit rounded half away from
/// zero on the exact binary value, "-" before a negative value, and padded on
/// the left with blanks to five characters; a longer text is not cut. The
/// separator is the current locale's. Throws OverflowError when the value does
/// not fit six bytes.
QString RealToText(long double value, int decimals);

/// The digits of RealToText(\a value, \a decimals) with "." as the separator
/// whatever the locale, and no padding: for files read by other programs.
QString RealToDotText(long double value, int decimals);

/// The number in \a text: optional blanks before and after, an optional sign,
/// digits with the locale's decimal separator or ".", an optional exponent.
/// Anything else, the empty text included, throws ConversionError.
long double textToNumber(const QString &text);

/// The whole number in \a text: optional leading blanks, an optional sign and
/// decimal digits, within the signed 32-bit range. Throws ConversionError.
int textToWholeNumber(const QString &text);

/// The current locale's decimal separator (one character).
QChar decimalSeparator();
