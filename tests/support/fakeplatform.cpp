// The scripted platform of the GUI tests.
#include "fakeplatform.h"

#include "physics/errors.h"
#include "printing/printing.h"
#include "shell/shell.h"

#include <QCoreApplication>
#include <QPainter>

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace {

QString className(const std::type_info &type)
{
    int status = 0;
    const std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : type.name());
}

// What is known of the exception being handled.
FakePlatform::HandledError describe(const std::exception_ptr &error, const QString &box)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return {box, className(typeid(e)), QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return {box, QStringLiteral("an exception of unknown type"), QString()};
    }
}

} // namespace

QList<FakePlatform::BoxRecord> FakePlatform::takeBoxes()
{
    QList<BoxRecord> out;
    out.swap(boxes);
    return out;
}

QStringList FakePlatform::takeBoxTexts()
{
    QStringList out;
    for (const BoxRecord &b : takeBoxes())
        out << b.text;
    return out;
}

QList<FakePlatform::HandledError> FakePlatform::takeErrors()
{
    QList<HandledError> out;
    out.swap(errors);
    return out;
}

Platform::Answer FakePlatform::messageBox(Box kind, const QString &caption, const QString &text)
{
    boxes.append({kind, caption, text});
    if (const std::exception_ptr error = std::current_exception())
        errors.append(describe(error, text));
    if (kind != Box::QuestionWarning && kind != Box::QuestionStop)
        return Answer::Ok;
    if (answers.empty() && answerer)
        return answerer(text);
    if (answers.empty()) {
        problems << QStringLiteral("unanswered question: ") + text;
        return Answer::No;
    }
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

Platform::SaveChoice FakePlatform::askToSave(const QString &text)
{
    saveQuestions << text;
    if (!saveChoices.empty()) {
        const SaveChoice choice = saveChoices.front();
        saveChoices.pop_front();
        return choice;
    }
    if (saveAnswerer)
        return saveAnswerer(text);
    return unscriptedSaveChoice;
}

QStringList FakePlatform::takeSaveQuestions()
{
    QStringList out;
    out.swap(saveQuestions);
    return out;
}

void FakePlatform::execModal(QDialog &dialog)
{
    std::function<void(QDialog &)> script;
    if (!modalScripts.empty()) {
        script = std::move(modalScripts.front());
        modalScripts.pop_front();
    } else if (anyModal) {
        script = anyModal;
    } else {
        problems << QStringLiteral("unexpected dialog: ") + dialog.objectName();
        return;
    }
    dialog.setResult(0);
    dialog.show();
    QCoreApplication::processEvents();
    script(dialog);
    if (dialog.isVisible())
        dialog.hide();
}

std::optional<QString> FakePlatform::openFileName(const FileDialog &settings)
{
    fileDialogs.append(settings);
    if (fileNames.empty() && anyFileName)
        return anyFileName(false);
    if (fileNames.empty()) {
        problems << QStringLiteral("unexpected open dialog");
        return std::nullopt;
    }
    return takeFileName();
}

std::optional<QString> FakePlatform::saveFileName(const FileDialog &settings)
{
    fileDialogs.append(settings);
    if (fileNames.empty() && anyFileName)
        return anyFileName(true);
    if (fileNames.empty()) {
        problems << QStringLiteral("unexpected save dialog");
        return std::nullopt;
    }
    return takeFileName();
}

void FakePlatform::printPage(const PageDrawer &draw)
{
    if (!printerAvailable)
        throw PrinterError("no default printer");
    if (realPrinter) {
        printOnDefaultPrinter(appTitle(), draw);
        return;
    }
    QImage page(printerPage, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    draw(painter, page, printerPage);
    painter.end();
    lastPage = page;
    ++pagesPrinted;
}

bool FakePlatform::printDocumentChosen(const Document &document)
{
    if (!printerAvailable)
        throw PrinterError("no default printer");
    if (realPrinter)
        return printOnChosenPrinter(appTitle(), document);
    constexpr int dotsPerMetre = 5906; // 150 dpi: the page is A4
    QImage upright(printerPage, QImage::Format_RGB32);
    upright.setDotsPerMeterX(dotsPerMetre);
    upright.setDotsPerMeterY(dotsPerMetre);
    const Platform::DocumentPages pages =
        document.layOut(upright, QSizeF(printerPage) * 72.0 / 150.0);
    const QSize size = pages.landscape ? printerPage.transposed() : printerPage;
    for (int i = 0; i < pages.count; ++i) {
        QImage page(size, QImage::Format_RGB32);
        page.setDotsPerMeterX(dotsPerMetre);
        page.setDotsPerMeterY(dotsPerMetre);
        page.fill(Qt::white);
        QPainter painter(&page);
        document.drawPage(painter, page, size, i);
        painter.end();
        lastPage = page;
        ++pagesPrinted;
    }
    return true;
}

void FakePlatform::showHelp(const QString &helpFile, const QString &topic)
{
    helpRequests << helpFile + QLatin1Char('#') + topic;
}

int FakePlatform::addFont(const QString &fontFile)
{
    fontCalls << QStringLiteral("add ") + fontFile;
    return fontsAdded;
}

void FakePlatform::removeFont(const QString &fontFile)
{
    fontCalls << QStringLiteral("remove ") + fontFile;
}

void FakePlatform::start(std::uint16_t divisor)
{
    m_on = true;
    speakerCalls << QStringLiteral("start %1").arg(divisor);
}

void FakePlatform::setDivisor(std::uint16_t divisor)
{
    speakerCalls << QStringLiteral("divisor %1").arg(divisor);
}

void FakePlatform::stop()
{
    m_on = false;
    speakerCalls << QStringLiteral("stop");
}

void FakePlatform::serveEvents()
{
    ++eventsServed;
    QCoreApplication::processEvents();
}

std::optional<QString> FakePlatform::takeFileName()
{
    const bool chosen = fileNames.front().has_value();
    const QString name = chosen ? *fileNames.front() : QString();
    fileNames.pop_front();
    if (!chosen)
        return std::nullopt;
    return name;
}
