#pragma once

#include "shell/sound.h"

#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QPainter;
class QPaintDevice;

/// Everything that blocks or reaches outside the program: message boxes, file
/// dialogs, the speaker and the tick counter, the clipboard, the printer, the
/// help viewer and font registration. The running program uses the Qt one;
/// tests use a scripted fake.
class Platform : public Speaker, public TickSource, public EventPump
{
public:
    enum class Box
    {
        Warning,         ///< warning icon, OK
        Plain,           ///< no icon, OK
        Error,           ///< error icon, OK
        QuestionWarning, ///< warning icon, Yes and No
        QuestionStop,    ///< stop icon, Yes and No
    };
    enum class Answer
    {
        Ok,
        Yes,
        No
    };
    /// The answer to the question asked before unsaved changes are lost.
    enum class SaveChoice
    {
        Save,
        Discard,
        Cancel
    };

    struct FileDialog
    {
        QString presetName;       ///< the name the dialog starts with: "*.set", "theorbo.csv"
        QString typeLabel;        ///< the one file-type entry
        QString defaultExtension; ///< added to a name typed without one; lists its files
        QString directory;        ///< starting directory
    };

    /// What one printed page is drawn with: the painter on the page and the
    /// page's printable size in device pixels.
    using PageDrawer = std::function<void(QPainter &, QPaintDevice &, QSize)>;

    /// How many pages a document has and whether they lie turned (landscape).
    struct DocumentPages
    {
        int count = 1;
        bool landscape = false;
    };

    /// A document of one or more pages, laid out once the printer and its
    /// paper are known, then drawn page by page.
    struct Document
    {
        /// Lays the pages out for \a printer (for text widths) and the
        /// printable area of its paper upright (portrait), in points.
        std::function<DocumentPages(QPaintDevice &printer, QSizeF upright)> layOut;
        /// Draws page \a index (from 0) with the painter on it; \a page is
        /// its printable size in device pixels.
        std::function<void(QPainter &, QPaintDevice &, QSize page, int index)> drawPage;
    };

    ~Platform() override = default;

    /// Shows a modal box and returns the button pressed. \a caption empty
    /// means the program's title.
    virtual Answer messageBox(Box kind, const QString &caption, const QString &text) = 0;

    /// Asks \a text ("Save changes to ...?") in a modal box with the
    /// program's title, a warning icon and the buttons Save, Discard and
    /// Cancel; Escape or closing the box is Cancel.
    virtual SaveChoice askToSave(const QString &text) = 0;

    /// Shows one of the program's own dialogs modally; returns when it closes.
    virtual void execModal(QDialog &dialog) = 0;

    /// The chosen file, or nothing when the dialog was cancelled.
    virtual std::optional<QString> openFileName(const FileDialog &settings) = 0;
    virtual std::optional<QString> saveFileName(const FileDialog &settings) = 0;

    /// Replaces the clipboard's content with plain text. Throws on failure.
    virtual void setClipboardText(const QString &text) = 0;

    /// Prints one page on the current default printer, without a dialog.
    /// Throws PrinterError when there is no printer or the job is refused.
    virtual void printPage(const PageDrawer &draw) = 0;

    /// Prints \a document in one job on a printer the user chooses in the
    /// printer dialog, its pages turned as its layout asks; false when the
    /// dialog was cancelled. Throws PrinterError as printPage.
    virtual bool printDocumentChosen(const Document &document) = 0;

    /// Opens the help file at the topic with the given jump name.
    virtual void showHelp(const QString &helpFile, const QString &topic) = 0;

    /// Registers a font file for this run; returns the number of fonts added.
    virtual int addFont(const QString &fontFile) = 0;
    /// Withdraws a font file registered by addFont.
    virtual void removeFont(const QString &fontFile) = 0;

    SoundDevices sound() { return {*this, *this, *this}; }
};
