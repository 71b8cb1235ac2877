#pragma once

#include "shell/platform.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>

#include <memory>

class PulseSpeaker;

/// Prints one page on the current default printer through Qt's print
/// support, without a dialog. Throws PrinterError.
void printOnDefaultPrinter(const Platform::PageDrawer &draw);
class HelpViewer;
class QFileDialog;

/// Sets up \a dialog as the string-set dialogs are: the one file-type entry
/// reads the label alone (".set", "set"), without the pattern after it.
void prepareFileDialog(QFileDialog &dialog, const Platform::FileDialog &settings, bool save);

/// The platform of the running program, on Qt: message boxes, Qt's file
/// dialogs, the system clipboard, the default printer through Qt's print
/// support, the help viewer window, application fonts, and the tone
/// generator on the default audio output.
class QtPlatform final : public Platform
{
public:
    QtPlatform();
    ~QtPlatform() override;

    Answer messageBox(Box kind, const QString &caption, const QString &text) override;
    void execModal(QDialog &dialog) override;
    std::optional<QString> openFileName(const FileDialog &settings) override;
    std::optional<QString> saveFileName(const FileDialog &settings) override;
    void setClipboardText(const QString &text) override;
    void printPage(const PageDrawer &draw) override;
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

    std::unique_ptr<PulseSpeaker> m_speaker;
    QElapsedTimer m_clock;
    QHash<QString, int> m_fonts;
    std::unique_ptr<HelpViewer> m_help;
};
