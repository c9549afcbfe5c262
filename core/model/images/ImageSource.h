#pragma once

#include <QSizeF>
#include <QString>

#include <memory>

class QImage;

// Where the full-resolution copy of a placed picture came from.
class ImageSource
{
public:
    // The copy is a file in the image-source cache.
    static constexpr quint64 CacheType = 0;
    // The picture was made from a drawing.
    static constexpr quint64 DrawingType = 1;

    ImageSource() = default;
    ImageSource(quint64 type, const QString &sourceId);
    ImageSource(const ImageSource &source) = default;
    ImageSource &operator=(const ImageSource &source) = default;

    // Nothing for null.
    void assign(const ImageSource *source);

    // Null when the cache has no folder.
    QString getCacheFileName() const;
    qint64 getMaxDimension() const;
    // True when the cached copy exists; fills in an unknown size from it.
    bool validate();

    quint64 type() const { return m_type; }
    QString sourceId() const { return m_sourceId; }
    void setSourceId(const QString &sourceId) { m_sourceId = sourceId; }
    QString scribbleId() const { return m_scribbleId; }
    void setScribbleId(const QString &scribbleId) { m_scribbleId = scribbleId; }
    QSizeF size() const { return m_size; }
    void setSize(const QSizeF &size) { m_size = size; }

private:
    quint64 m_type = CacheType;
    QString m_sourceId;
    QString m_scribbleId;
    QSizeF m_size {0, 0};
};

// Largest longer side, in pixels, of a cached full-resolution copy.
inline constexpr qint64 MaxImageSourceSize = 1280;

// Full-resolution copies of placed pictures, kept as PNG files named by their SHA-1 in the
// "Image Sources" folder of the store.
class ImageSourceCache
{
public:
    // Created on first use with the store's folder, which is then cleaned.
    static ImageSourceCache &instance();
    // Tests only: the next instance() starts afresh.
    static void resetInstance();

    // No folder: nothing is cached or cleaned.
    ImageSourceCache() = default;
    explicit ImageSourceCache(const QString &directory);

    // Null when the picture cannot be kept.
    static std::shared_ptr<ImageSource> captureImage(const QImage &image);
    std::shared_ptr<ImageSource> doCapturePicture(const QImage &image);
    void cleanupImageSources();
    // Null without a folder or for an id that is not one plain file name.
    QString getCacheFileName(const QString &sourceId) const;

    QString cacheDirectory() const { return m_cacheDirectory; }
    void setCacheDirectory(const QString &directory) { m_cacheDirectory = directory; }

private:
    QString m_cacheDirectory;
};
