/*
 * Turns a mind map file into a thumbnail image or a PDF for programs that run outside the main
 * application. Both paths read the file under the same size and time limits, unpack it, load it
 * into a temporary MindMap, render it and release the map before the storage whose image store it
 * was built on. Thumbnails accept several formats and are limited to one at a time per provider;
 * previews take native documents only and use no lock. Process-wide settings are made once, before
 * the first rendering.
 */
#include "core/render/ThumbnailProvider.h"

#include "core/formats/DataMindMapStorage.h"
#include "core/formats/MindMapFormats.h"
#include "core/model/MindMap.h"
#include "core/model/images/CustomImageStore.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/OffscreenRenderer.h"
#include "core/render/PaintFlags.h"
#include "core/render/RenderingStartup.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StyleSheet.h"
#include "core/styles/StyleSheetOptions.h"
#include "core/support/DataUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/UserDefaults.h"

#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>

#include <cmath>

namespace {

constexpr int MaximumThumbnailSide = 4096;

} // namespace

void setupExtensionProcess(HostProgram program, const QString &cacheFolderName)
{
    // The first call decides the program and the folder name; the arguments of later calls are
    // ignored. Callers on other threads wait until the first one has finished.
    static std::once_flag once;
    std::call_once(once, [&] {
        setHostProgram(program);
        // Settings changed here (the light colour mode) stay in this process.
        UserDefaults::useInMemoryStandardUserDefaults();
        initRendering();
        StyleManager::styleManager().options().setColorMode(1);
        const QString caches
            = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        // The folders are made when a document is unpacked, and go again with it.
        if (!caches.isEmpty() && !cacheFolderName.isEmpty())
            DataMindMapProvider::initDataMindMapProvider(caches + QLatin1Char('/')
                                                         + cacheFolderName);
    });
}

// The callers tell a refusal by isNull, not isEmpty, so null has to stay reserved for failure.
QByteArray readExtensionInputFile(const QString &path, QString *reason)
{
    return readRegularFile(path, extensionMaximumFileSize, extensionReadTimeLimit, reason);
}

// Takes over the map; a null map is accepted. The sheet is fetched first because the map can't be
// asked once it is gone, and the shared pointer keeps it alive until it is unregistered. Sheets
// that are not custom stay registered for the next map.
void releaseExtensionMap(std::unique_ptr<MindMap> map)
{
    if (!map)
        return;
    std::shared_ptr<StyleSheet> sheet = map->styleSheet();
    map.reset();
    if (sheet && sheet->isCustomStyle())
        StyleManager::styleManager().unregisterStyle(sheet);
}

ThumbnailProvider::ThumbnailProvider()
{
    initRendering();
}

// Expects the suffix without its dot, as QFileInfo::suffix gives it: "Plan.v2.OPML" arrives as
// "OPML" and matches.
qint32 ThumbnailProvider::extensionToFormatType(const QString &extension)
{
    if (extension.compare(QLatin1String("ovmx"), Qt::CaseInsensitive) == 0)
        return ImportFormatNativeXML;
    if (extension.compare(QLatin1String("mm"), Qt::CaseInsensitive) == 0)
        return ImportFormatFreemind;
    if (extension.compare(QLatin1String("opml"), Qt::CaseInsensitive) == 0)
        return ImportFormatOPML;
    return ImportFormatUnknown;
}

QImage ThumbnailProvider::provideThumbnail(const QString &path, const QSize &maximumSize,
                                           double scale, QString *reason)
{
    // Held until the function returns, so it covers reading and loading as well as drawing.
    std::unique_lock<std::mutex> lock(m_lock, std::try_to_lock);
    if (!lock.owns_lock()) {
        if (reason)
            *reason = QStringLiteral("another thumbnail is being drawn");
        return {};
    }
    // A request for 256 by 256 at scale 1.5 becomes 384 by 384 pixels. The comparisons are negated
    // so that NaN fails too, and the check comes before the conversion to int and before the file
    // is touched.
    const double width = std::round(maximumSize.width() * scale);
    const double height = std::round(maximumSize.height() * scale);
    if (!(width >= 1) || !(height >= 1) || width > MaximumThumbnailSide
        || height > MaximumThumbnailSide) {
        if (reason)
            *reason = QStringLiteral("unsupported thumbnail size");
        return {};
    }
    const qint32 format = extensionToFormatType(QFileInfo(path).suffix());
    if (format == ImportFormatUnknown) {
        if (reason)
            *reason = QStringLiteral("not a mind map file: %1").arg(path);
        return {};
    }
    const QByteArray data = readExtensionInputFile(path, reason);
    // The reader was handed the caller's reason, so none is set here.
    if (data.isNull())
        return {};

    // Declared ahead of the map so that on an early exit the map is destroyed first.
    std::unique_ptr<DataMindMapStorage> storage;
    std::unique_ptr<MindMap> map;
    // The other formats are parsed straight from the file's bytes; a native file is replaced below
    // by the document taken out of its storage.
    QByteArray document = data;
    if (format == ImportFormatNativeXML) {
        storage = std::make_unique<DataMindMapStorage>(data, DataMindMapProvider::instance());
        map = std::make_unique<MindMap>(storage->imageStore());
        document = storage->mindMapData();
    } else {
        map = std::make_unique<MindMap>(CustomImageStore::nullImageStore());
    }
    QImage image;
    Error error;
    if (!document.isEmpty() && map->readFromData(document, QString(), format, &error)) {
        // Drawn as the map view draws at low zoom: a big map's letters, a pixel high at this
        // size, become bars and need no layout.
        image = MindMapPainter::createThumbnailImage(map.get(), QSize(int(width), int(height)),
                                                     paintFlagHighResThumbnail
                                                         | thumbnailOptionNoFrame
                                                         | paintFlagLevelOfDetail);
        if (image.isNull() && reason)
            *reason = QStringLiteral("the thumbnail could not be drawn");
    } else if (reason) {
        *reason = QStringLiteral("unable to read mind map: %1").arg(path);
    }
    // Reached after a failed read as well, so a custom sheet the map already holds is unregistered
    // in either case.
    releaseExtensionMap(std::move(map));
    storage.reset();
    return image;
}

bool PreviewProvider::providePreview(const QString &path, QByteArray *pdf, QSizeF *pageSize,
                                     Error *error)
{
    initRendering();
    // Returns false so that a failed step can leave with return fail(). The error is filled only
    // if the caller passed one.
    auto fail = [error](const QString &reason = QString()) {
        // The input's own refusal (not a regular file, too large) says more than the generic one.
        if (error)
            *error = OrvellaErrorWithDetails(
                -1, reason.isEmpty() ? QStringLiteral("unable to read mind map") : reason,
                QStringLiteral("Reason"));
        return false;
    };
    QString reason;
    const QByteArray data = readExtensionInputFile(path, &reason);
    if (data.isNull())
        return fail(reason);
    auto storage = std::make_unique<DataMindMapStorage>(data, DataMindMapProvider::instance());
    auto map = std::make_unique<MindMap>(storage->imageStore());
    const QByteArray document = storage->mindMapData();
    if (document.isEmpty() || !map->readFromData(document, QString(), ImportFormatNativeXML)) {
        releaseExtensionMap(std::move(map));
        return fail();
    }
    // Done before the area is measured and the PDF is made, so that both work on the same
    // validated map.
    map->validateElementStates();
    // Set before the PDF exists, so a caller may find a size here although the result is false;
    // pdf is written only on success.
    if (pageSize)
        *pageSize = visualAreaToImageBounds(map->getVisualArea(false)).size();
    const QByteArray result = OffscreenRenderer::pdfData(map.get(), false, false);
    releaseExtensionMap(std::move(map));
    storage.reset();
    if (result.isEmpty())
        return fail();
    if (pdf)
        *pdf = result;
    return true;
}
