// Number conversion: any text either converts or raises ConversionError; a
// converted number shows and reads back; six-byte reals keep their value.
#include "physics/errors.h"
#include "physics/numtext.h"
#include "physics/real6.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size >= 6) {
        Real6::Bytes b;
        std::memcpy(b.data(), data, 6);
        const Real6 r = Real6::fromBytes(b);
        const long double v = r.toLongDouble();
        if (!r.isZero() && Real6(v) != r)
            std::abort();
        (void)RealToText(v, data[0] % 12);
    }
    const QString text =
        QString::fromLatin1(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const long double v = textToNumber(text);
        if (std::isnan(v) || std::isinf(v))
            std::abort();
        try {
            const QString shown = RealToText(v, 4);
            (void)textToNumber(shown);
        } catch (const OverflowError &) {
        }
    } catch (const ConversionError &) {
    }
    try {
        (void)textToWholeNumber(text);
    } catch (const ConversionError &) {
    }
    return 0;
}
