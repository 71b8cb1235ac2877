#pragma once

#include "shell/platform.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

/// The platform of the GUI tests: nothing blocks and nothing leaves the
/// process. Every message box is recorded and answered from a queue; modal
/// dialogs and file dialogs run scripts queued by the test; the speaker
/// records its calls and the clock advances one millisecond per reading.
class FakePlatform final : public Platform
{
public:
    struct BoxRecord
    {
        Box kind;
        QString caption;
        QString text;
        bool operator==(const BoxRecord &) const = default;
    };

    /// An exception that was being handled when a box was shown: the error
    /// handler's "invalid entry", or a check that caught an error itself.
    struct HandledError
    {
        QString box;  ///< text of the box
        QString kind; ///< the exception's class
        QString what; ///< its own message
    };

    // What the test scripts.
    std::deque<Answer> answers;                              ///< for Yes/No questions
    std::deque<std::function<void(QDialog &)>> modalScripts; ///< one per modal dialog shown
    std::deque<std::optional<QString>> fileNames;            ///< for file dialogs
    /// For the question before unsaved changes are lost (askToSave).
    std::deque<SaveChoice> saveChoices;
    // When set, these answer whatever the queues above do not (random tests).
    std::function<Answer(const QString &text)> answerer;
    std::function<void(QDialog &)> anyModal;
    std::function<std::optional<QString>(bool save)> anyFileName;
    std::function<SaveChoice(const QString &text)> saveAnswerer;
    /// What askToSave answers when nothing above does: Discard, which goes on
    /// as the program did before it asked, so that a test that changes the
    /// list and then opens a set or closes a window needs no script.
    SaveChoice unscriptedSaveChoice = SaveChoice::Discard;
    int fontsAdded = 1; ///< what addFont reports
    bool printerAvailable = true;
    bool realPrinter = false; ///< print on the system's default printer instead
    QSize printerPage{1240, 1754};

    // What the test observes.
    QList<BoxRecord> boxes;
    QList<HandledError> errors; ///< one for each box shown inside an error handler
    QStringList saveQuestions;  ///< the texts askToSave was asked, scripted or not
    QStringList problems;       ///< unexpected boxes, dialogs and questions
    QStringList speakerCalls;
    QList<FileDialog> fileDialogs;
    QString clipboard;
    /// Pages printed so far, and the last of them: a long random run prints
    /// thousands of pages of several megabytes each, so only the last is kept.
    int pagesPrinted = 0;
    QImage lastPage;
    QStringList helpRequests;
    QStringList fontCalls;
    int eventsServed = 0;

    /// The boxes shown since the last call, and forgets them.
    QList<BoxRecord> takeBoxes();
    /// Texts of the boxes shown since the last call, and forgets them.
    QStringList takeBoxTexts();
    /// The errors recorded since the last call, and forgets them.
    QList<HandledError> takeErrors();

    Answer messageBox(Box kind, const QString &caption, const QString &text) override;
    SaveChoice askToSave(const QString &text) override;
    /// The texts askToSave was asked since the last call, and forgets them.
    QStringList takeSaveQuestions();
    void execModal(QDialog &dialog) override;
    std::optional<QString> openFileName(const FileDialog &settings) override;
    std::optional<QString> saveFileName(const FileDialog &settings) override;
    void setClipboardText(const QString &text) override { clipboard = text; }
    void printPage(const PageDrawer &draw) override;
    /// Without a real printer: the pages on images of printerPage at 150
    /// dpi (turned for a landscape document), counted in pagesPrinted, the
    /// last kept. With one: the print dialog, then the chosen printer.
    bool printDocumentChosen(const Document &document) override;
    void showHelp(const QString &helpFile, const QString &topic) override;
    int addFont(const QString &fontFile) override;
    void removeFont(const QString &fontFile) override;

    bool isOn() const override { return m_on; }
    void start(std::uint16_t divisor) override;
    void setDivisor(std::uint16_t divisor) override;
    void stop() override;
    std::uint32_t ticks() override { return m_now++; }
    void serveEvents() override;

private:
    std::optional<QString> takeFileName();

    bool m_on = false;
    std::uint32_t m_now = 0;
};
