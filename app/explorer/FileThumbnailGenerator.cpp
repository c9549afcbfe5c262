/*
 * Turns queued file paths into small images, one per timer shot. A request enters both m_queue and
 * m_waiting, scheduleNext arms at most one timer, and processNext takes one entry, arms the next
 * shot and emits the result. The two containers must change together: a path left in m_waiting
 * alone would have its later requests dropped.
 */
#include "app/explorer/FileThumbnailGenerator.h"

#include "app/storage/FileListItem.h"
#include "core/render/ThumbnailProvider.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <QTimer>

#include <cmath>

namespace {

constexpr int MaximumThumbnailSide = 4096;

QImage pictureThumbnail(const QString &path, const QSize &pixelSize)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize source = reader.size();
    if (source.isValid()
        && (source.width() > FileThumbnailGenerator::MaximumSourceSide
            || source.height() > FileThumbnailGenerator::MaximumSourceSide))
        return {};
    // Decoding straight at the small size saves memory with readers that can.
    if (source.isValid() && !source.isEmpty())
        reader.setScaledSize(source.scaled(pixelSize, Qt::KeepAspectRatio));
    // The scaled size enlarges as well: a 16 x 16 picture asked for at 108 x 72 comes out at 72 x
    // 72.
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Scaling happens before the automatic rotation, so a turned picture can still be too tall:
    // 4000 x 3000 is read at 96 x 72 for a 108 x 72 request, becomes 72 x 96 when turned, and is
    // reduced here to 54 x 72.
    if (image.width() > pixelSize.width() || image.height() > pixelSize.height())
        image = image.scaled(pixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage pdfThumbnail(const QString &path, const QSize &pixelSize)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
        return {};
    const QSizeF page = document.pagePointSize(0);
    // Written as a negation so that a NaN size is refused along with zero and negative ones.
    if (!(page.width() > 0) || !(page.height() > 0))
        return {};
    const QSize size = page.scaled(QSizeF(pixelSize), Qt::KeepAspectRatio).toSize();
    // A very narrow page can round to nothing: 10 x 2000 points fitted into 108 x 72 is 0.36 wide,
    // which rounds to 0.
    if (size.isEmpty())
        return {};
    return document.render(0, size);
}

} // namespace

FileThumbnailGenerator::FileThumbnailGenerator(QObject *parent)
    : QObject(parent)
    , m_mapThumbnails(std::make_unique<ThumbnailProvider>())
{ }

FileThumbnailGenerator::~FileThumbnailGenerator() = default;

void FileThumbnailGenerator::requestThumbnail(const QString &path, const QSize &size, double scale)
{
    if (path.isEmpty() || m_waiting.contains(path))
        return;
    // 108 x 72 at scale 1.5 gives 162 x 108. A size that is empty or over the limit is dropped
    // without any thumbnailReady.
    const QSize pixelSize(int(std::round(size.width() * scale)),
                          int(std::round(size.height() * scale)));
    if (pixelSize.isEmpty() || pixelSize.width() > MaximumThumbnailSide
        || pixelSize.height() > MaximumThumbnailSide)
        return;
    m_waiting.insert(path, pixelSize);
    m_queue.append({path, pixelSize});
    scheduleNext();
}

void FileThumbnailGenerator::cancelAll()
{
    // A timer already armed is left running; it finds the queue empty and does nothing, or serves
    // requests made in the meantime.
    m_queue.clear();
    m_waiting.clear();
}

void FileThumbnailGenerator::holdFor(int milliseconds)
{
    m_hold = milliseconds;
    m_holdStart.start();
}

void FileThumbnailGenerator::scheduleNext()
{
    if (m_scheduled || m_queue.isEmpty())
        return;
    m_scheduled = true;
    // With a hold of 150 ms of which 40 have passed, the shot is set for 110 ms. If holdFor is
    // called again before it fires, the check inside the shot sees the newer start and waits for
    // the rest.
    const qint64 held = m_hold > 0 && m_holdStart.isValid() ? m_hold - m_holdStart.elapsed() : 0;
    QTimer::singleShot(int(std::max<qint64>(0, held)), this, [this] {
        m_scheduled = false;
        if (m_hold > 0 && m_holdStart.isValid() && m_holdStart.elapsed() < m_hold) {
            scheduleNext();
            return;
        }
        processNext();
    });
}

void FileThumbnailGenerator::processNext()
{
    if (m_queue.isEmpty())
        return;
    // Newest first: after a scroll the latest requests are the rows on screen.
    const Request request = m_queue.takeLast();
    // Released before the result is emitted, so a receiver can ask for the same path again.
    m_waiting.remove(request.path);
    const QImage image = makeThumbnail(request.path, request.pixelSize);
    if (!image.isNull())
        ++m_madeCount;
    scheduleNext();
    Q_EMIT thumbnailReady(request.path, image);
}

QImage FileThumbnailGenerator::makeThumbnail(const QString &path, const QSize &pixelSize)
{
    const QFileInfo info(path);
    if (!info.isFile() || pixelSize.isEmpty())
        return {};
    switch (FileListItem::extensionToItemType(info.suffix())) {
    case FileListItem::NativeMap:
    case FileListItem::Opml:
    case FileListItem::Freemind:
        // The scale is 1.0 because pixelSize already includes it.
        return m_mapThumbnails->provideThumbnail(path, pixelSize, 1.0);
    case FileListItem::Image:
        return pictureThumbnail(path, pixelSize);
    case FileListItem::Pdf:
        return pdfThumbnail(path, pixelSize);
    default:
        return {};
    }
}
