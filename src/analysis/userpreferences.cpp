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
