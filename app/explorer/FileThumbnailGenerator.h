#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

class ThumbnailProvider;

// Thumbnails of the files in the explorer lists: maps through the map painter, pictures through
// the image readers, PDF files from their first page. Requests wait in a queue and are made newest first, one
// per turn of the event loop, so no thumbnail is ever made while a list paints or measures rows;
// requests for a path already waiting are merged. Results arrive through thumbnailReady.
class FileThumbnailGenerator : public QObject
{
    Q_OBJECT

public:
    explicit FileThumbnailGenerator(QObject *parent = nullptr);
    ~FileThumbnailGenerator() override;

    // Queues the path unless it is waiting already; the image fits size x scale pixels.
    void requestThumbnail(const QString &path, const QSize &size, double scale);
    void cancelAll();
    // Makes nothing until this long after the last call: a list that scrolls keeps its frames
    // free of thumbnail work, and thumbnails arrive once it rests.
    void holdFor(int milliseconds);
    static constexpr int ScrollHold = 150;
    qsizetype pendingCount() const { return m_queue.size(); }
    // Thumbnails made since creation (benchmarks).
    quint64 madeCount() const { return m_madeCount; }

    // Makes the thumbnail right away; null when the file gives none. For the queue and tests.
    QImage makeThumbnail(const QString &path, const QSize &pixelSize);

    // Pictures larger than this in either direction are not decoded.
    static constexpr int MaximumSourceSide = 16384;

Q_SIGNALS:
    // A null image when the file gives no thumbnail.
    void thumbnailReady(const QString &path, const QImage &image);

private:
    struct Request
    {
        QString path;
        QSize pixelSize;
    };
    void scheduleNext();
    void processNext();

    QList<Request> m_queue;
    QHash<QString, QSize> m_waiting;
    bool m_scheduled = false;
    QElapsedTimer m_holdStart;
    int m_hold = 0;
    quint64 m_madeCount = 0;
    std::unique_ptr<ThumbnailProvider> m_mapThumbnails;
};
