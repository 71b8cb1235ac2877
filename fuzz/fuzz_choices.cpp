// The analysis-file reader: any bytes give the choices (with the strings'
// designs) and the reference, or a FileError, and what was read is written
// and read back to the same.
#include "analysis/analysisfile.h"
#include "physics/errors.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    analysis::AnalysisFile file;
    try {
        file = analysis::analysisFileFromJson(bytes);
    } catch (const FileError &) {
        return 0;
    }
    if (!(analysis::analysisFileFromJson(analysis::analysisFileJson(file)) == file))
        std::abort();
    return 0;
}
