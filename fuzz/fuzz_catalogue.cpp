// The string catalogue reader: any bytes give rows and refusals, or a
// FileError, and what was read is written and read back to the same.
#include "analysis/stringcatalogue.h"
#include "physics/errors.h"
#include "settings/settingslist.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    static const QStringList materials = SettingsList::defaults().materialNames();
    static const QStringList metals = {QStringLiteral("copper"), QStringLiteral("silver")};
    analysis::CatalogueReading read;
    try {
        read = analysis::readCatalogue(bytes, QStringLiteral("fuzz.csv"), materials, metals);
    } catch (const FileError &) {
        return 0;
    }
    analysis::CatalogueReading again = analysis::readCatalogue(
        analysis::catalogueCsv(read.catalogue), QStringLiteral("fuzz.csv"), materials, metals);
    if (!again.refusals.isEmpty() || again.catalogue.items.size() != read.catalogue.items.size())
        std::abort();
    // The lines are the written file's; everything else reads back the same.
    for (std::size_t i = 0; i < again.catalogue.items.size(); ++i)
        again.catalogue.items[i].line = read.catalogue.items[i].line;
    if (!(again.catalogue == read.catalogue))
        std::abort();
    return 0;
}
