#pragma once

#include <QString>

#include <memory>

class CustomImageStore;
class Error;
class QTemporaryDir;
class UnzipArchive;

// Converts an iThoughts archive (".itmz") into a native document written beside it. Archives
// come from outside: only the root "mapdata.xml" and pictures in "assets/<name>/" are read, every
// entry's size is bounded before it is inflated, and nothing is written outside a temporary
// folder except the new document.
class IThoughtsConverter
{
public:
    static constexpr char ErrorDomain[] = "imtz-converter";
    static constexpr qint64 MaximumMapDataSize = qint64(64) * 1024 * 1024;
    static constexpr qint64 MaximumPictureEntrySize = qint64(32) * 1024 * 1024;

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
    // Where the pictures of the last conversion were put.
    const CustomImageStore *imageStore() const { return m_imageStore.get(); }

private:
    std::unique_ptr<QTemporaryDir> m_cacheDirectory;
    std::shared_ptr<CustomImageStore> m_imageStore;
    QByteArray m_mapData;
};
