#pragma once

#include <QObject>

class SettingsFile;

/// The pop-up hints of the main and the list window, switched together and
/// kept in the hints line of the settings. Both windows observe it: each
/// sets its check mark and its controls' hints when it reports a switch.
class HintsSwitch : public QObject
{
    Q_OBJECT

public:
    explicit HintsSwitch(SettingsFile &settings, QObject *parent = nullptr);

    /// The state the check marks show; on before anything is applied, as
    /// the main window's item is checked in its design.
    bool isOn() const { return m_on; }
    /// True once a switch has been reported (the stored flag applied or a
    /// toggle), so that a window built later shows it.
    bool isApplied() const { return m_applied; }

    /// The hints line becomes "1" (or "0"), then both windows follow.
    /// Throws ListIndexError, with nothing switched, when the settings have
    /// no hints line. Neither writes the settings file.
    void HintsOn();
    void HintsOff();
    /// The menu commands of both windows: switches by the check mark, then
    /// saves the whole settings list. Throws FileError when it cannot be
    /// written (the hints are switched by then).
    void toggle();
    /// Start-up: on when the hints line is exactly "1", otherwise off.
    /// Nothing is saved.
    void applyStored();

signals:
    void switched(bool on);

private:
    void set(bool on);

    SettingsFile &m_settings;
    bool m_on = true;
    bool m_applied = false;
};
