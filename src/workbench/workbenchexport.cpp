// The string analysis window's exports (CSV, PDF, the chart, string
// catalogues), its printed pages, and the import of string catalogues.
#include "workbench.h"

#include "bandcolours.h"
#include "printpainter.h"
#include "tensionchart.h"
#include "workbenchhost.h"
#include "workbenchshared.h"

#include "physics/errors.h"
#include "settings/savefile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QTableWidget>

#include <functional>

using namespace analysis;

namespace {

Platform::FileDialog exportDialog(const QString &folder, const QString &name,
                                  const QString &extension)
{
    QString directory = folder;
    if (directory.size() > 1 && directory.endsWith(QLatin1Char('/')))
        directory.chop(1);
    return {name, extension.toUpper(), extension, directory};
}

} // namespace

std::optional<QString> askExportPath(WorkbenchHost &host, const QString &extension,
                                     const QString &typeLabel,
                                     const std::function<bool(const QString &)> &accepts,
                                     const QString &name)
{
    Platform &platform = host.platform();
    // Beside the set when there is one: where its maker keeps its papers.
    const QString set = host.currentSetPath();
    const QString folder = set.isEmpty() ? host.documentsFolder() : QFileInfo(set).absolutePath();
    Platform::FileDialog dialog = exportDialog(
        folder,
        name.isEmpty() ? exportFileName(set, host.study().subject().description, extension) : name,
        extension);
    dialog.typeLabel = typeLabel;
    const std::optional<QString> path = platform.saveFileName(dialog);
    if (!path || (accepts && !accepts(*path)))
        return std::nullopt;
    if (QFileInfo::exists(*path) &&
        platform.messageBox(Platform::Box::QuestionWarning, QString(),
                            QStringLiteral("Filename already in use. Overwrite?")) !=
            Platform::Answer::Yes)
        return std::nullopt;
    return path;
}

void writeExport(WorkbenchHost &host, const QString &path, const std::function<QByteArray()> &bytes)
{
    Platform &platform = host.platform();
    try {
        saveFileAtomically(path, bytes());
    } catch (const FileError &) {
        AlertSound(platform.sound());
        platform.messageBox(Platform::Box::Error, QString(),
                            QStringLiteral("The file %1 could not be written; nothing was "
                                           "changed.")
                                .arg(QFileInfo(path).fileName()));
    }
}

// Asks for a file name, asks before replacing a file, then writes the bytes.
static void exportFile(WorkbenchHost &host, const QString &extension,
                       const std::function<QByteArray()> &bytes, const QString &name = {})
{
    if (const std::optional<QString> path =
            askExportPath(host, extension, extension.toUpper(), {}, name))
        writeExport(host, *path, bytes);
}

void Workbench::ExportCsvClick()
{
    exportFile(m_host, QStringLiteral("csv"), [this] { return m_study.csv(); });
}

void Workbench::ExportPdfClick()
{
    exportFile(m_host, QStringLiteral("pdf"), [this] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setResolution(300);
            writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
            writer.setTitle(QStringLiteral("Mirravo32 String Analysis"));
            writer.setCreator(QStringLiteral("Mirravo32"));
            const PrintPages pages = layoutPrintPages(
                m_study.printInput(), writer.pageLayout().paintRect(QPageLayout::Point).size(),
                printTextWidth(writer, m_host.hasNoteFont()));
            writer.setPageOrientation(pages.landscape ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
            QPainter painter;
            if (!painter.begin(&writer))
                throw FileError("cannot draw the PDF page");
            const QSize page = writer.pageLayout().paintRectPixels(writer.resolution()).size();
            for (std::size_t i = 0; i < pages.pages.size(); ++i) {
                if (i > 0)
                    writer.newPage();
                paintPage(painter, pages, i, page);
            }
            painter.end();
        }
        return bytes;
    });
}

void Workbench::ExportChartClick()
{
    const auto svg = [](const QString &path) {
        return QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0;
    };
    const auto png = [](const QString &path) {
        return QFileInfo(path).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
    };
    const std::optional<QString> path = askExportPath(
        m_host, QStringLiteral("png"), QStringLiteral("PNG or SVG"), [&](const QString &name) {
            if (svg(name) || png(name))
                return true;
            refuse(m_host, QStringLiteral("Export Chart: name the file .png or .svg."));
            return false;
        });
    if (!path)
        return;
    // Drawn into memory first, so that only a whole file is written; as
    // large as the window's chart.
    writeExport(m_host, *path, [&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const QSize size = tensionChart->size();
        const QRectF whole(QPointF(0, 0), size);
        if (svg(*path)) {
            QSvgGenerator generator;
            generator.setOutputDevice(&buffer);
            generator.setSize(size);
            generator.setViewBox(whole);
            generator.setTitle(QStringLiteral("Mirravo32 String Analysis"));
            QPainter painter;
            if (!painter.begin(&generator))
                throw FileError("cannot draw the chart");
            drawChart(painter, size, whole);
            painter.end();
        } else {
            QImage image(size, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            drawChart(painter, size, whole);
            painter.end();
            if (!image.save(&buffer, "PNG"))
                throw FileError("cannot encode the chart");
        }
        return bytes;
    });
}

void Workbench::PrintAnalysisClick()
{
    PrintPages pages;
    m_host.platform().printDocumentChosen(
        {[&](QPaintDevice &printer, QSizeF upright) {
             pages = layoutPrintPages(m_study.printInput(), upright,
                                      printTextWidth(printer, m_host.hasNoteFont()));
             return Platform::DocumentPages{static_cast<int>(pages.pages.size()), pages.landscape};
         },
         [&](QPainter &painter, QPaintDevice &, QSize page, int index) {
             paintPage(painter, pages, static_cast<std::size_t>(index), page);
         }});
}

void Workbench::paintPage(QPainter &painter, const PrintPages &pages, std::size_t index,
                          QSize page) const
{
    const PrintPage &laidOut = pages.pages.at(index);
    const double scale = printScale(page, pages.size);
    paintPrintPage(painter, laidOut, scale, m_host.hasNoteFont(), bandColour);
    if (!laidOut.chart)
        return;
    // A chart of its own, a pixel to a point, so that its texts print at
    // about the size of the page's whatever the window's chart measures.
    const QRectF place = *laidOut.chart;
    drawChart(painter, place.size().toSize(),
              QRectF(place.x() * scale, place.y() * scale, place.width() * scale,
                     place.height() * scale));
}

void Workbench::drawChart(QPainter &painter, QSize size, const QRectF &target) const
{
    TensionChart chart;
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.resize(size);
    chart.setCaptioned(true);
    // As the window shows it, the reference's outlines included.
    chart.showStudy(m_study);
    chart.show();
    chart.render(&painter, target, QRect(), Qt::IgnoreAspectRatio);
}

void Workbench::ImportCatalogueClick()
{
    // The shipped examples lie beside the program, in catalogues/.
    const QString shipped =
        QFileInfo(m_host.helpFile()).absolutePath() + QStringLiteral("/catalogues");
    const QString folder = !m_host.helpFile().isEmpty() && QFileInfo(shipped).isDir()
                               ? shipped
                               : m_host.documentsFolder();
    Platform &platform = m_host.platform();
    const std::optional<QString> path = platform.openFileName(
        {QStringLiteral("*.csv"), QStringLiteral("CSV"), QStringLiteral("csv"), folder});
    if (!path)
        return;
    try {
        const QStringList refusals = m_study.importCatalogue(*path);
        if (!refusals.isEmpty())
            platform.messageBox(
                Platform::Box::Warning, QString(),
                QStringLiteral("%1 was imported without these rows:\n%2")
                    .arg(QFileInfo(*path).fileName(), refusals.join(QLatin1Char('\n'))));
    } catch (const Refusal &refusal) {
        refuse(m_host, refusal.message());
    }
}

void Workbench::ExportCatalogueClick()
{
    // The catalogue of the string chosen in the table, else the first chosen
    // for any material, else the first imported.
    const Preferences &p = m_study.preferences();
    QString name;
    const int row = analysisTable->currentRow();
    const std::vector<StringFigures> &rows = m_study.rows();
    if (row >= 0 && row < static_cast<int>(rows.size())) {
        const int m = rows[static_cast<std::size_t>(row)].material;
        if (m >= 0 && m < kMaterials)
            name = p.stockNames[static_cast<std::size_t>(m)];
    }
    for (const QString &chosen : p.stockNames) {
        if (name.isEmpty())
            name = chosen;
    }
    const QStringList imported = m_study.catalogueNames();
    if (name.isEmpty() || !imported.contains(name))
        name = imported.value(0);
    if (name.isEmpty()) {
        refuse(m_host, QStringLiteral("No string catalogue has been imported yet: import one "
                                      "with Strings > Import Catalogue."));
        return;
    }
    exportFile(
        m_host, QStringLiteral("csv"), [this, name] { return m_study.catalogueFile(name); },
        name + QStringLiteral(".csv"));
}
