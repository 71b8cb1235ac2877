// The pop-up hints switch, kept in the settings' hints line.
#include "hintsswitch.h"

#include "settings/settingsfile.h"

HintsSwitch::HintsSwitch(SettingsFile &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{}

void HintsSwitch::set(bool on)
{
    m_settings.list().setLine(SettingsList::kHintsLine,
                              on ? QStringLiteral("1") : QStringLiteral("0"));
    m_on = on;
    m_applied = true;
    emit switched(on);
}

void HintsSwitch::HintsOn()
{
    set(true);
}

void HintsSwitch::HintsOff()
{
    set(false);
}

void HintsSwitch::toggle()
{
    if (m_on)
        HintsOff();
    else
        HintsOn();
    m_settings.save();
}

void HintsSwitch::applyStored()
{
    if (m_settings.list().line(SettingsList::kHintsLine) == QStringLiteral("1"))
        HintsOn();
    else
        HintsOff();
}
