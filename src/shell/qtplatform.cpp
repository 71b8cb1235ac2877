// The platform on Qt: message boxes, file dialogs, clipboard, printer, help,
// sound and modal dialogs.
#include "qtplatform.h"

#include "physics/errors.h"
#include "printing/printservice.h"
#include "settings/settingslist.h"
#include "shell/helpviewer.h"
#include "shell/pulsespeaker.h"
#include "shell/shell.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPluginLoader>
#include <QPushButton>
#include <QTimer>

#include <thread>

namespace {
// How long after start-up the sound server is connected, ahead of the
// first tone: the program's first window does not wait for it.
constexpr int kSpeakerConnectDelayMs = 300;
} // namespace

QtPlatform::QtPlatform(const QString &moduleDir)
    : m_speaker(std::make_unique<PulseSpeaker>()), m_moduleDir(moduleDir)
{
    m_clock.start();
    QTimer::singleShot(kSpeakerConnectDelayMs, &m_context, [this] { m_speaker->connect(); });
}

QtPlatform::~QtPlatform() = default;

Platform::Answer QtPlatform::messageBox(Box kind, const QString &caption, const QString &text)
{
    QMessageBox box;
    box.setWindowTitle(caption.isEmpty() ? appTitle() : caption);
    box.setText(text);
    switch (kind) {
    case Box::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Box::Plain:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Box::Error:
    case Box::QuestionStop:
        box.setIcon(QMessageBox::Critical);
        break;
    case Box::QuestionWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    }
    const bool question = kind == Box::QuestionWarning || kind == Box::QuestionStop;
    box.setStandardButtons(question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    const int result = box.exec();
    if (!question)
        return Answer::Ok;
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Platform::SaveChoice QtPlatform::askToSave(const QString &text)
{
    QMessageBox box;
    box.setWindowTitle(appTitle());
    box.setText(text);
    box.setIcon(QMessageBox::Warning);
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // The same words and keys on every desktop (some call Discard "Close
    // without Saving").
    box.button(QMessageBox::Save)->setText(QStringLiteral("&Save"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("&Discard"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    const QAbstractButton *pressed = box.clickedButton();
    if (pressed == box.button(QMessageBox::Save))
        return SaveChoice::Save;
    if (pressed == box.button(QMessageBox::Discard))
        return SaveChoice::Discard;
    return SaveChoice::Cancel;
}

void QtPlatform::execModal(QDialog &dialog)
{
    dialog.exec();
}

void prepareFileDialog(QFileDialog &dialog, const Platform::FileDialog &settings, bool save)
{
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setDirectory(settings.directory);
    dialog.setNameFilter(
        QStringLiteral("%1 (*.%2)").arg(settings.typeLabel, settings.defaultExtension));
    dialog.setDefaultSuffix(settings.defaultExtension);
    dialog.selectFile(settings.presetName);
}

std::optional<QString> QtPlatform::fileName(const FileDialog &settings, bool save)
{
    QFileDialog dialog;
    prepareFileDialog(dialog, settings, save);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtPlatform::openFileName(const FileDialog &settings)
{
    return fileName(settings, false);
}

std::optional<QString> QtPlatform::saveFileName(const FileDialog &settings)
{
    return fileName(settings, true);
}

void QtPlatform::setClipboardText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw AppError("no clipboard");
    clipboard->setText(text, QClipboard::Clipboard);
}

PrintService &QtPlatform::printService()
{
    if (!m_printModule) {
        m_printModule =
            std::make_unique<QPluginLoader>(m_moduleDir + QStringLiteral("libmirravo32_print.so"));
        // Qt's print support keeps its printers' state until the program ends.
        m_printModule->setLoadHints(QLibrary::PreventUnloadHint);
    }
    auto *service = qobject_cast<PrintService *>(m_printModule->instance());
    if (!service)
        throw PrinterError("cannot load the printing module: " +
                           m_printModule->errorString().toStdString());
    return *service;
}

void QtPlatform::printPage(const PageDrawer &draw)
{
    printService().printOnDefault(appTitle(), draw);
}

bool QtPlatform::printDocumentChosen(const Document &document)
{
    return printService().printOnChosen(appTitle(), document);
}

void QtPlatform::showHelp(const QString &helpFile, const QString &topic)
{
    if (!m_help)
        m_help = std::make_unique<HelpViewer>();
    m_help->open(helpFile, topic);
}

int QtPlatform::addFont(const QString &fontFile)
{
    // The bare name is looked up next to the program, not in the working directory.
    const int id = QFontDatabase::addApplicationFont(programDir() + fontFile);
    if (id < 0)
        return 0;
    m_fonts.insert(fontFile, id);
    return static_cast<int>(QFontDatabase::applicationFontFamilies(id).size());
}

void QtPlatform::removeFont(const QString &fontFile)
{
    const auto it = m_fonts.find(fontFile);
    if (it == m_fonts.end())
        return;
    QFontDatabase::removeApplicationFont(it.value());
    m_fonts.erase(it);
}

bool QtPlatform::isOn() const
{
    return m_speaker->isOn();
}

void QtPlatform::start(std::uint16_t divisor)
{
    m_speaker->start(divisor);
}

void QtPlatform::setDivisor(std::uint16_t divisor)
{
    m_speaker->setDivisor(divisor);
}

void QtPlatform::stop()
{
    m_speaker->stop();
}

std::uint32_t QtPlatform::ticks()
{
    return static_cast<std::uint32_t>(m_clock.elapsed());
}

void QtPlatform::idle()
{
    std::this_thread::sleep_for(std::chrono::microseconds(500));
}

void QtPlatform::serveEvents()
{
    QCoreApplication::processEvents();
}
