// Texts of numbers: fixed-point display and file texts, and the readers of typed numbers.
#include "numtext.h"

#include "errors.h"
#include "real6.h"

#include <QLocale>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

// Powers of ten up to 10^10 are exact in a long double; a six-byte value
// (40 significant bits) times 10^d with d <= 10 still fits the 64-bit
// significand, so the scaling below is exact.
constexpr int kMaxFastDecimals = 10;
constexpr long double kPow10[kMaxFastDecimals + 1] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L,
                                                      1e6L, 1e7L, 1e8L, 1e9L, 1e10L};

QString padded(QString text)
{
    if (text.size() < 5)
        text.prepend(QString(5 - text.size(), QLatin1Char(' ')));
    return text;
}

// Digits of a non-negative whole number with the separator inserted before
// the last \a decimals digits.
QString fixedText(std::string digits, int decimals, bool negative, QChar separator)
{
    if (decimals > 0 && static_cast<int>(digits.size()) <= decimals)
        digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
    QString text;
    text.reserve(static_cast<qsizetype>(digits.size()) + 2);
    if (negative)
        text += QLatin1Char('-');
    const size_t intLen = digits.size() - static_cast<size_t>(decimals);
    text += QLatin1String(digits.data(), static_cast<qsizetype>(intLen));
    if (decimals > 0) {
        text += separator;
        text += QLatin1String(digits.data() + intLen, decimals);
    }
    return text;
}

// Exact decimal expansion of a six-byte value, rounded half away from zero.
std::string roundedDigits(long double magnitude, int decimals)
{
    if (decimals <= kMaxFastDecimals) {
        const long double scaled = std::roundl(magnitude * kPow10[decimals]);
        if (scaled < 9.0e18L)
            return std::to_string(static_cast<std::uint64_t>(scaled));
    }
    // A six-byte value has at most 167 binary places, so 170 decimal places
    // print it exactly; to_chars writes "." whatever the locale.
    const int places = 170;
    std::string text(512, '\0');
    const auto written = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                       std::chars_format::fixed, places);
    text.resize(static_cast<size_t>(written.ptr - text.data()));
    const size_t point = text.find('.');
    std::string digits =
        text.substr(0, point) + text.substr(point + 1, static_cast<size_t>(decimals));
    const bool up = text[point + 1 + static_cast<size_t>(decimals)] >= '5';
    if (up) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<size_t>(i)] == '9')
            digits[static_cast<size_t>(i--)] = '0';
        if (i < 0)
            digits.insert(0, 1, '1');
        else
            ++digits[static_cast<size_t>(i)];
    }
    const size_t firstNonZero = digits.find_first_not_of('0');
    digits.erase(0, std::min(firstNonZero, digits.size() - 1));
    return digits;
}

locale_t cLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
    return loc;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ');
}

} // namespace

QChar decimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

namespace {

// The fixed-point digits of \a value at six-byte precision, unpadded.
QString fixedDigits(long double value, int decimals, QChar separator)
{
    if (decimals < 0)
        decimals = 0;
    const long double exact = roundReal6(value);
    const bool negative = exact < 0.0L;
    const std::string digits = roundedDigits(std::fabs(exact), decimals);
    return fixedText(digits, decimals, negative, separator);
}

} // namespace

QString RealToText(long double value, int decimals)
{
    return padded(fixedDigits(value, decimals, decimalSeparator()));
}

QString RealToDotText(long double value, int decimals)
{
    return fixedDigits(value, decimals, QLatin1Char('.'));
}

long double textToNumber(const QString &text)
{
    const QChar separator = decimalSeparator();
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    std::string plain;
    plain.reserve(static_cast<size_t>(n) + 1);
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        plain += static_cast<char>(text[i++].unicode());
    int mantissaDigits = 0;
    while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
        plain += static_cast<char>(text[i++].unicode());
        ++mantissaDigits;
    }
    if (i < n && (text[i] == separator || text[i] == QLatin1Char('.'))) {
        plain += '.';
        ++i;
        while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            plain += static_cast<char>(text[i++].unicode());
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        throw ConversionError("not a valid floating point value");
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        plain += 'e';
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            plain += static_cast<char>(text[i++].unicode());
        int exponentDigits = 0;
        while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            plain += static_cast<char>(text[i++].unicode());
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            throw ConversionError("not a valid floating point value");
    }
    while (i < n && isBlank(text[i]))
        ++i;
    if (i != n)
        throw ConversionError("not a valid floating point value");
    const long double value = strtold_l(plain.c_str(), nullptr, cLocale());
    if (std::isinf(value))
        throw ConversionError("not a valid floating point value");
    return value;
}

int textToWholeNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    if (i == n)
        throw ConversionError("not a valid integer value");
    std::int64_t value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            throw ConversionError("not a valid integer value");
        value = value * 10 + (c - u'0');
        if (value > std::int64_t{2147483648})
            throw ConversionError("not a valid integer value");
    }
    if (negative)
        value = -value;
    if (value > 2147483647 || value < -2147483648LL)
        throw ConversionError("not a valid integer value");
    return static_cast<int>(value);
}
