// Number conversion: any text either converts or raises ConversionError; a
// converted number shows and reads back to itself within the shown decimals;
// six-byte reals keep their value.
#include "physics/errors.h"
#include "physics/numtext.h"
#include "physics/real6.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The shown text of \a value with \a decimals digits reads back as the value
// rounded to six bytes, within half a unit of the last shown digit. A value
// beyond the six-byte range is the only one that may not show.
void checkShownReadsBack(long double value, int decimals)
{
    long double stored = 0;
    try {
        stored = roundReal6(value);
    } catch (const OverflowError &) {
        if (std::fabs(value) < std::ldexp(1.0L, 126))
            std::abort(); // refused a value well inside the range
        return;
    }
    QString shown;
    try {
        shown = RealToText(value, decimals);
    } catch (const AppError &) {
        std::abort(); // a storable value must show
    }
    long double back = 0;
    try {
        back = textToNumber(shown);
    } catch (const AppError &) {
        std::abort(); // our own text must read back
    }
    const long double halfUnit = 0.5L * std::pow(10.0L, -decimals);
    if (std::fabs(back - stored) > halfUnit + std::fabs(stored) * 1e-15L)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size >= 6) {
        Real6::Bytes b;
        std::memcpy(b.data(), data, 6);
        const Real6 r = Real6::fromBytes(b);
        const long double v = r.toLongDouble();
        if (!r.isZero() && Real6(v) != r)
            std::abort();
        checkShownReadsBack(v, data[0] % 12);
    }
    const QString text =
        QString::fromLatin1(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const long double v = textToNumber(text);
        if (std::isnan(v) || std::isinf(v))
            std::abort();
        checkShownReadsBack(v, 4);
    } catch (const ConversionError &) {
    }
    try {
        (void)textToWholeNumber(text);
    } catch (const ConversionError &) {
    }
    return 0;
}
