#pragma once

#include "settings/settingslist.h"
#include "shell/platform.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>

class HelpViewer;
class PrintService;
class PulseSpeaker;
class QFileDialog;
class QPluginLoader;

/// Sets up \a dialog as the string-set dialogs are: the one file-type entry
/// reads the label alone (".set", "set"), without the pattern after it.
void prepareFileDialog(QFileDialog &dialog, const Platform::FileDialog &settings, bool save);

/// The platform of the running program, on Qt: message boxes, Qt's file
/// dialogs, the system clipboard, the printers through Qt's print support
/// (in the printing module, loaded when first used), the help viewer
/// window, application fonts, and the tone generator on the default audio
/// output.
class QtPlatform final : public Platform
{
public:
    /// \a moduleDir, ending with "/", holds the printing module
    /// "libmirravo32_print.so": the program's own folder.
    explicit QtPlatform(const QString &moduleDir = programDir());
    ~QtPlatform() override;

    Answer messageBox(Box kind, const QString &caption, const QString &text) override;
    SaveChoice askToSave(const QString &text) override;
    void execModal(QDialog &dialog) override;
    std::optional<QString> openFileName(const FileDialog &settings) override;
    std::optional<QString> saveFileName(const FileDialog &settings) override;
    void setClipboardText(const QString &text) override;
    void printPage(const PageDrawer &draw) override;
    bool printDocumentChosen(const Document &document) override;
    void showHelp(const QString &helpFile, const QString &topic) override;
    int addFont(const QString &fontFile) override;
    void removeFont(const QString &fontFile) override;

    bool isOn() const override;
    void start(std::uint16_t divisor) override;
    void setDivisor(std::uint16_t divisor) override;
    void stop() override;
    std::uint32_t ticks() override;
    void idle() override;
    void serveEvents() override;

private:
    std::optional<QString> fileName(const FileDialog &settings, bool save);
    /// The printing module's entry, loaded on first use. Throws PrinterError.
    PrintService &printService();

    std::unique_ptr<PulseSpeaker> m_speaker;
    QElapsedTimer m_clock;
    QHash<QString, int> m_fonts;
    std::unique_ptr<HelpViewer> m_help;
    QString m_moduleDir;
    std::unique_ptr<QPluginLoader> m_printModule;
    QObject m_context; ///< the delayed steps die with the platform
};
