// The analysis's per-user preferences of a session: read when first needed,
// written after each change.
#include "userpreferences.h"

#include <QSettings>

namespace analysis {

Preferences &UserPreferences::held() const
{
    if (!m_held) {
        if (m_file.isEmpty()) {
            m_held.emplace();
        } else {
            QSettings store(m_file, QSettings::IniFormat);
            m_held = Preferences::load(store);
        }
        if (!m_catalogueFolder.isEmpty()) {
            QStringList metals;
            for (const Metal &metal : m_held->metals)
                metals << metal.name;
            m_held->imported = loadCatalogues(
                m_catalogueFolder, m_materialNames ? m_materialNames() : QStringList(), metals);
        }
    }
    return *m_held;
}

const Preferences &UserPreferences::get() const
{
    return held();
}

void UserPreferences::write()
{
    if (m_file.isEmpty())
        return;
    QSettings store(m_file, QSettings::IniFormat);
    held().save(store);
}

} // namespace analysis
