// The settings list with the file it is kept in: read, created, saved.
#include "settingsfile.h"

bool SettingsFile::exists() const
{
    return settingsFileExists(m_path);
}

void SettingsFile::load()
{
    m_list.load(m_path);
}

void SettingsFile::save() const
{
    m_list.save(m_path);
}

void SettingsFile::setDefaults()
{
    m_list = SettingsList::defaults();
}
