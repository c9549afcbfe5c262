#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

class CustomImageStore;
class Error;
class QTemporaryDir;
class UnzipArchive;

// Converts an iThoughts archive (".itmz") into a native document written beside it. Archives
// come from outside: only the root "mapdata.xml" and pictures in "assets/<name>/" are read, every
// entry's size is bounded before it is inflated, and nothing is written but the new document.
class IThoughtsConverter
{
public:
    static constexpr char ErrorDomain[] = "imtz-converter";
    static constexpr qint64 MaximumMapDataSize = qint64(64) * 1024 * 1024;
    static constexpr qint64 MaximumPictureEntrySize = qint64(32) * 1024 * 1024;
    // Pictures read from the archive and held together before they are decoded.
    static constexpr qint64 PictureBytesTogether = qint64(64) * 1024 * 1024;

    IThoughtsConverter();
    ~IThoughtsConverter();
    IThoughtsConverter(const IThoughtsConverter &) = delete;
    IThoughtsConverter &operator=(const IThoughtsConverter &) = delete;

    // The path of the new native document, or empty with the error.
    static QString convertITMZToOvmx(const QString &path, Error *error = nullptr);

    QString convert(const QString &path, Error *error);
    bool createCacheDirectory();
    // 0 success, 1 unreadable archive, 2 no "mapdata.xml".
    int openZipDocument(const QString &path);
    void extractImages(UnzipArchive &archive);
    // The path itself when free, else "name (1).ext", "name (2).ext"... in the same folder.
    static QString uniqueFileName(const QString &path);
    static void setError(Error *error, qint64 code);

    QString cacheDirectory() const;
    // The store the map of the last conversion was read with: it holds the pictures decoded.
    const CustomImageStore *imageStore() const { return m_imageStore.get(); }
    // The pictures as they go into the new document: hash and PNG bytes, in archive order.
    const QList<std::pair<QString, QByteArray>> &pictures() const { return m_pictures; }

private:
    std::unique_ptr<QTemporaryDir> m_cacheDirectory;
    std::shared_ptr<CustomImageStore> m_imageStore;
    QByteArray m_mapData;
    // Held in memory and packed straight into the new document, never written as files.
    QList<std::pair<QString, QByteArray>> m_pictures;
    QHash<QString, qsizetype> m_pictureIndex;
};
