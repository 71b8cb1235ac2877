// The analysis-file reader: any bytes give choices (with the strings'
// designs) and a reference, or a FileError, and what was read is written and
// read back to the same.
#include "analysis/choices.h"
#include "analysis/reference.h"
#include "physics/errors.h"

#include <QJsonDocument>
#include <QJsonObject>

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
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    if (!root.contains(QStringLiteral("reference")))
        return 0;
    analysis::Reference reference;
    try {
        reference = analysis::referenceFromJson(root.value(QStringLiteral("reference")).toObject());
    } catch (const FileError &) {
        return 0;
    }
    if (!(analysis::referenceFromJson(analysis::toJson(reference)) == reference))
        std::abort();
    return 0;
}
