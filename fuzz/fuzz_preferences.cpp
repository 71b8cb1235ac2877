// The preferences reader: any bytes as the ini file load without throwing,
// and what they give is written and read back to the same.
#include "analysis/preferences.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

// A new file each time: QSettings keeps what it parsed of a file it saw.
QString freshFile()
{
    static int serial = 0;
    return QDir::tempPath() + QStringLiteral("/fuzz_preferences-%1-%2.ini")
                                  .arg(static_cast<qint64>(getpid()))
                                  .arg(++serial);
}

bool same(const analysis::Preferences &a, const analysis::Preferences &b)
{
    return a.limits == b.limits && a.warningRatio == b.warningRatio &&
           a.tensionUnit == b.tensionUnit && a.diameterUnit == b.diameterUnit &&
           a.catalogues == b.catalogues && a.metals == b.metals &&
           a.elasticities == b.elasticities && a.wireCatalogue == b.wireCatalogue &&
           a.bassWarnings == b.bassWarnings && a.stockNames == b.stockNames &&
           a.wireStockName == b.wireStockName;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = freshFile();
    const QString output = freshFile();
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    analysis::Preferences read;
    {
        QSettings store(input, QSettings::IniFormat);
        read = analysis::Preferences::load(store);
    }
    {
        QSettings store(output, QSettings::IniFormat);
        read.save(store);
    }
    analysis::Preferences back;
    {
        QSettings store(output, QSettings::IniFormat);
        back = analysis::Preferences::load(store);
    }
    QFile::remove(input);
    QFile::remove(output);
    if (!same(read, back))
        std::abort();
    return 0;
}
