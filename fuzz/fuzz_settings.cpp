// The settings-file reader: any bytes split into lines, written back and read
// again to the same lines.
#include "settings/settingslist.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList lines = SettingsList::parse(bytes);
    // Lines can hold no line break and no NUL, and a round trip keeps them.
    for (const QString &line : lines) {
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')) ||
            line.contains(QChar(u'\0')))
            std::abort();
    }
    if (SettingsList::parse(SettingsList::serialize(lines)) != lines)
        std::abort();
    return 0;
}
