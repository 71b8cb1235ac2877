// The analysis session's imported string catalogues: import, choice and export.
#include "study.h"

#include "analysis/stockcheck.h"
#include "analysis/stringcatalogue.h"
#include "physics/errors.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace analysis {

// Reads the file against the material names and the metal names from the preferences, and turns a
// FileError into a Refusal. The catalogue is copied into the catalogue folder, when one is set,
// before the preferences are edited, so a refusal at any step leaves the imported list and the
// stock choices unchanged. Returns the reading's refusals, so an import that read some rows
// succeeds and still reports the others.
QStringList Study::importCatalogue(const QString &path)
{
    QStringList metals;
    for (const Metal &metal : preferences().metals)
        metals << metal.name;
    CatalogueReading reading;
    try {
        reading = readCatalogueFile(path, materialNames(), metals);
    } catch (const FileError &e) {
        throw Refusal(QString::fromStdString(e.what()));
    }
    const QString file = QFileInfo(path).fileName();
    // A file with no readable row is refused as a whole: the first line names the file and each of
    // the reading's refusals follows on its own line.
    if (reading.catalogue.items.empty()) {
        const QStringList lines =
            QStringList{QStringLiteral("%1 has no row that could be read; nothing was imported.")
                            .arg(file)} +
            reading.refusals;
        throw Refusal(lines.join(QLatin1Char('\n')));
    }
    const QString &folder = m_preferences.catalogueFolder();
    if (!folder.isEmpty()) {
        try {
            keepCatalogue(folder, reading.catalogue);
        } catch (const FileError &) {
            throw Refusal(QStringLiteral("%1 could not be kept in %2; nothing was imported.")
                              .arg(file, QDir::toNativeSeparators(folder)));
        }
    }
    Preferences &p = m_preferences.edit();
    auto shared = std::make_shared<const StringCatalogue>(reading.catalogue);
    // A catalogue with the same name replaces the one imported before instead of being listed
    // twice.
    std::erase_if(p.imported, [&](const SharedCatalogue &c) { return c->name == shared->name; });
    p.imported.push_back(shared);
    // Keeping the list sorted by name is what gives catalogueNames() its order.
    std::sort(p.imported.begin(), p.imported.end(),
              [](const SharedCatalogue &a, const SharedCatalogue &b) { return a->name < b->name; });
    // Chosen at once for what it sells.
    for (const StockItem &item : shared->items) {
        // Every item writes the same name, so item order does not matter: the catalogue becomes
        // the wire stock if it sells any wire, and the stock of each material it sells, indexed by
        // the material's number.
        if (item.isWire())
            p.wireStockName = shared->name;
        else
            p.stockNames[static_cast<std::size_t>(item.material)] = shared->name;
    }
    changed();
    m_preferences.write();
    return reading.refusals;
}

// The names in the order the preferences hold them, which importCatalogue() keeps sorted.
QStringList Study::catalogueNames() const
{
    QStringList names;
    for (const SharedCatalogue &c : preferences().imported)
        names << c->name;
    return names;
}

// The CSV text of the named imported catalogue, or a Refusal when no catalogue has that name.
QByteArray Study::catalogueFile(const QString &name) const
{
    const SharedCatalogue c = importedCatalogue(preferences(), name);
    if (!c)
        throw Refusal(QStringLiteral("No catalogue named %1 was imported.").arg(name));
    return catalogueCsv(*c);
}

// Changes only the stock choice and keeps the gauge catalogues as they are.
void Study::setStock(const std::array<QString, kMaterials> &names, const QString &wires)
{
    setCatalogues(preferences().catalogues, names, wires);
}

void Study::setCatalogues(const GaugeCatalogues &catalogues,
                          const std::array<QString, kMaterials> &names, const QString &wires)
{
    // An empty name means no catalogue for that material or for wires; any other name must be
    // imported. Every name is checked before the preferences are edited, so one bad name changes
    // nothing.
    for (const QString &name : names) {
        if (!name.isEmpty() && !importedCatalogue(preferences(), name))
            throw Refusal(QStringLiteral("No catalogue named %1 was imported.").arg(name));
    }
    if (!wires.isEmpty() && !importedCatalogue(preferences(), wires))
        throw Refusal(QStringLiteral("No catalogue named %1 was imported.").arg(wires));
    Preferences &p = m_preferences.edit();
    // When nothing differs it returns before changed() and before writing the preferences.
    if (p.catalogues == catalogues && p.stockNames == names && p.wireStockName == wires)
        return;
    p.catalogues = catalogues;
    p.stockNames = names;
    p.wireStockName = wires;
    changed();
    m_preferences.write();
}

GaugeCatalogue Study::wireGauges() const
{
    return wireGaugesOf(preferences());
}

} // namespace analysis
