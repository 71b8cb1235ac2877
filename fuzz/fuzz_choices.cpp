// The analysis-file reader: any bytes give choices or a FileError, and the
// choices read are written and read back to the same.
#include "analysis/choices.h"
#include "physics/errors.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    analysis::Choices choices;
    try {
        choices = analysis::Choices::fromJson(bytes);
    } catch (const FileError &) {
        return 0;
    }
    if (analysis::Choices::fromJson(choices.toJson()) != choices)
        std::abort();
    return 0;
}
