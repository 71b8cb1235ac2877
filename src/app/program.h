#pragma once

#include <memory>

class Shell;
class SettingsFile;
class HintsSwitch;
class Instrument;
class TForm1;
class TList;
class TDens;
class TUDSet;
class Tabout;
class TTextView;

/// Start-up: the settings, the hints switch and the instrument, then the six
/// windows, created once in their fixed order, each handed what it reads and
/// wired to the others; everything is destroyed at the end in the reverse
/// order.
class Program
{
public:
    /// Creates the windows in order, each running its creation step under the
    /// error guard: a failed step is reported and start-up goes on.
    explicit Program(Shell &shell);
    ~Program();

    /// Shows the main window, centred on the screen.
    void showMainWindow();

    std::unique_ptr<SettingsFile> settings;
    std::unique_ptr<HintsSwitch> hints;
    std::unique_ptr<Instrument> instrument;

    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TList> list;
    std::unique_ptr<TDens> dens;
    std::unique_ptr<TUDSet> udset;
    std::unique_ptr<Tabout> about;
    std::unique_ptr<TTextView> textView;

private:
    void showList();
    void showMain();
    void showPreview();

    Shell &m_shell;
};
