#pragma once

// The PDF files a printing test reads back: the words of each page with
// where they stand, and the file the PDF queue writes for a job.

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

/// A word of a PDF page and its top-left corner, in points from the sheet's
/// top-left.
struct PdfWord
{
    QString text;
    double x = 0;
    double y = 0;
};

/// The words of each page of \a pdf, in reading order (pdftotext).
inline QList<QList<PdfWord>> pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<QList<PdfWord>> pages;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == QStringLiteral("<page ")) {
            pages.append(QList<PdfWord>());
            continue;
        }
        QString text = m.captured(3);
        text.replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        if (!pages.isEmpty())
            pages.last().append({text, m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return pages;
}

/// The PDF files the queue has written so far (scripts/cups-pdf.sh's folders).
inline QStringList pdfQueueFiles()
{
    QStringList files;
    for (const QString &folder :
         {QDir::homePath() + QStringLiteral("/PDF"), QStringLiteral("/root/PDF"),
          QStringLiteral("/var/spool/cups-pdf/ANONYMOUS")}) {
        for (const QFileInfo &fi :
             QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
            files << fi.filePath();
    }
    return files;
}

/// The PDF that appears beside \a before, waiting for it up to 30 s; empty
/// when none comes.
inline QString waitForPdf(const QStringList &before)
{
    for (int i = 0; i < 300; ++i) {
        for (const QString &file : pdfQueueFiles()) {
            if (!before.contains(file) && QFileInfo(file).size() > 0) {
                QTest::qWait(500); // let the writer finish
                return file;
            }
        }
        QTest::qWait(100);
    }
    return {};
}

/// In initTestCase of a test that prints for real: without a default
/// printer it is skipped, or fails where MIRRAVO_REQUIRE_PRINTER says the
/// printing system is installed.
#define MIRRAVO_REQUIRE_DEFAULT_PRINTER()                                                          \
    do {                                                                                           \
        if (QPrinterInfo::defaultPrinter().isNull()) {                                             \
            if (qEnvironmentVariableIsSet("MIRRAVO_REQUIRE_PRINTER"))                              \
                QFAIL("no default printer; scripts/cups-pdf.sh start makes one");                  \
            QSKIP("no default printer");                                                           \
        }                                                                                          \
    } while (false)
