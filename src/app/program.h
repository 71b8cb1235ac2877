#pragma once

#include <functional>
#include <memory>

class Shell;
class SettingsFile;
class HintsSwitch;
class Instrument;
class SetDocument;
class TForm1;
class TList;
class TDens;
class TUDSet;
class Tabout;
class TTextView;
class TemplateCommands;
class WorkbenchLink;
class WorkbenchModule;
class QWidget;

/// A window made the first time it is needed: the modal dialogs and the
/// print preview, which nothing shows at start-up, cost the start-up nothing.
template <class W> class OnDemand
{
public:
    void setMaker(std::function<std::unique_ptr<W>()> make) { m_make = std::move(make); }
    /// The window, made now if it was not yet.
    W *get()
    {
        if (!m_window)
            m_window = m_make();
        return m_window.get();
    }
    W *operator->() { return get(); }
    W &operator*() { return *get(); }
    bool isMade() const { return m_window != nullptr; }
    void reset() { m_window.reset(); }

private:
    std::function<std::unique_ptr<W>()> m_make;
    std::unique_ptr<W> m_window;
};

/// Start-up: the settings, the hints switch and the instrument, then the six
/// windows, created once in their fixed order, each handed what it reads and
/// wired to the others; everything is destroyed at the end in the reverse
/// order. The three modal dialogs and the print preview are made, with their
/// creation step, the first time they are shown; the stored hints are
/// applied last, once both windows that show them exist.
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
    /// The set as a document: the instrument, its analysis, unsaved work.
    std::unique_ptr<SetDocument> document;
    /// New from Template and Save as Template; their dialogs are made when
    /// first used.
    std::unique_ptr<TemplateCommands> templates;

    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TList> list;
    OnDemand<TDens> dens;
    OnDemand<TUDSet> udset;
    OnDemand<Tabout> about;
    OnDemand<TTextView> textView;
    /// The string analysis, made (its module loaded) the first time it is asked for.
    std::unique_ptr<WorkbenchLink> workbenchLink;
    std::unique_ptr<QWidget> workbench;

    /// Shows the string analysis, loading its module the first time.
    void showWorkbench();

private:
    void showList();
    void showMain();
    void showPreview();

    Shell &m_shell;
    std::unique_ptr<WorkbenchModule> m_module;
};
