// Writes the exports of a map file into a folder, for a person to open: the web site (site.zip),
// the dated topics as an iCalendar file (calendar.ics, all-day events, no alarms), the text
// outline (outline.pdf, the default outline options on A4) and a tiled print (print.pdf, A4 at
// the tile scale 1 with corner marks, as the application's printer writes it).
//   export_map IN OUTDIR
// IN is any map file the application reads; the web site of a file in another format is made
// from a native copy of it.

#include "BenchHome.h"
#include "BenchMapReader.h"
#include "app/importexport/HTMLExporter.h"
#include "app/importexport/IcsCalendarExporter.h"
#include "app/importexport/PdfOutlineGenerator.h"
#include "app/importexport/TiledMindMapRenderingView.h"
#include "app/kit/ModalPanelController.h"
#include "core/formats/MindMapFormats.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/formats/OvmxDataCache.h"
#include "core/model/MindMap.h"
#include "core/model/images/CustomImageStore.h"
#include "core/render/RenderingStartup.h"
#include "core/support/DataUtils.h"
#include "core/support/TerminationCleanup.h"
#include "platform/foundation/Error.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr qint64 MaximumInputSize = qint64(512) * 1024 * 1024;
constexpr double InputTimeLimit = 60;

// What every output is made from.
struct Input
{
    // A native map file: IN itself, or a native copy of it.
    QString nativePath;
    MindMap *map = nullptr;
    QString title;
};

// One file of the output folder; false with the reason when it was not written.
struct Output
{
    const char *name;
    std::function<bool(const Input &, const QString &path, QString *reason)> write;
};

bool writeData(const QByteArray &data, const QString &path, QString *reason)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return true;
    *reason = file.errorString();
    return false;
}

bool writeSite(const Input &input, const QString &path, QString *reason)
{
    HTMLExporter exporter;
    exporter.exportMindMap(input.nativePath, path);
    for (const QString &line : exporter.errors())
        std::fprintf(stderr, "  %s\n", qPrintable(line));
    if (!QFileInfo(path).isFile()) {
        *reason = QStringLiteral("no archive was written");
        return false;
    }
    return true;
}

bool writeCalendar(const Input &input, const QString &path, QString *reason)
{
    CalendarExportOptions options;
    options.mindMap = input.map;
    options.title = input.title;
    const QByteArray data = IcsCalendarExporter::instance().doExportToIcs(options);
    if (data.isNull()) {
        *reason = QStringLiteral("no topic has a date");
        return false;
    }
    return writeData(data, path, reason);
}

bool writeOutline(const Input &input, const QString &path, QString *reason)
{
    const QByteArray data = PdfOutlineGenerator::pdfOutlineDataWithMindMap(
        input.map, false, PdfOutlineGenerator::DefaultOptions, DefaultPageFormat);
    if (data.isEmpty()) {
        *reason = QStringLiteral("the outline could not be made");
        return false;
    }
    return writeData(data, path, reason);
}

bool writePrint(const Input &input, const QString &path, QString *reason)
{
    input.map->validateElementStates();
    const TiledMindMapRenderingView view(input.map, false,
                                         TiledMindMapRenderingView::PrintModeTiledScaled, 1.0,
                                         pageFormatToSize(DefaultPageFormat),
                                         TiledMindMapRenderingView::OptionCornerMarks);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(TiledMindMapRenderingView::PrintResolution);
        writer.setPageSize(
            QPageSize(view.pageSize(), QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!view.printPages(writer)) {
            *reason = QStringLiteral("the pages could not be painted");
            return false;
        }
    }
    return writeData(buffer.data(), path, reason);
}

const QList<Output> &outputs()
{
    static const QList<Output> list {
        {"site.zip", writeSite},
        {"calendar.ics", writeCalendar},
        {"outline.pdf", writeOutline},
        {"print.pdf", writePrint},
    };
    return list;
}

// The map of any readable file, its pictures in the store.
std::unique_ptr<MindMap> readMap(const QString &path,
                                 const std::shared_ptr<CustomImageStore> &store, bool *native)
{
    QString reason;
    QByteArray data = readRegularFile(path, MaximumInputSize, InputTimeLimit, &reason);
    if (data.isNull()) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return nullptr;
    }
    std::unique_ptr<MindMap> map = readBenchMapData(data, path, store, &reason, native);
    if (!map)
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), qPrintable(reason));
    return map;
}

} // namespace

int main(int argc, char **argv)
{
    TerminationCleanup::install();
    // Working copies go to a temporary home, never into the user's store folder.
    const BenchHome home;
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvella"));
    QApplication::setApplicationName(QStringLiteral("OrvellaExport"));
    initRendering();
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: export_map IN OUTDIR\n");
        return 2;
    }
    const QString input = QFileInfo(arguments.at(1)).absoluteFilePath();
    const QString folder = arguments.at(2);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
        return 1;
    }

    QTemporaryDir work;
    OvmxDataCache cache(work.filePath(QStringLiteral("copy")));
    bool native = false;
    std::unique_ptr<MindMap> map = readMap(input, cache.imageStore(), &native);
    if (!map)
        return 1;
    Input source {input, map.get(), QFileInfo(input).completeBaseName()};
    if (!native) {
        // The web site reads maps from files: a native copy under the same name.
        Error error;
        source.nativePath = work.filePath(source.title + QStringLiteral(".ovmx"));
        QString reason;
        if (!cache.commitMindMap(map.get(), nullptr, &error)
            || !writeData(cache.getOvmxData(&error), source.nativePath, &reason)) {
            std::fprintf(stderr, "cannot make a native copy: %s\n",
                         qPrintable(error.localizedDescription() + reason));
            return 1;
        }
    }

    int failures = 0;
    for (const Output &output : outputs()) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(output.name));
        QString reason;
        if (output.write(source, path, &reason)) {
            std::printf("%-14s %10lld bytes\n", output.name, QFileInfo(path).size());
        } else {
            std::printf("%-14s not written: %s\n", output.name, qPrintable(reason));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
