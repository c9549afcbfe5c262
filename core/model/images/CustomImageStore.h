#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>

// Largest side of a picture a store holds in memory, and upper bound of the thumbnail size.
inline constexpr qint64 ThumbnailImageSizeLimit = 640;
// Smallest side, in pixels, of a picture that may be imported.
inline constexpr qint64 MinimumImageSize = 24;

// Hashes that start with "." name built-in pictures without a file.
inline constexpr char StockIconHashPrefix[] = ".icon:";
inline constexpr char orvellaIconHash[] = ".orvella-icon";
inline constexpr char audioRecordingIconHash[] = ".audio-recording";

// Posted with the store as object; the user info holds the hash and the operation (0 added,
// 1 deleted).
inline constexpr char customImagesChangedNotification[] = "CustomImagesChangedNotification";
inline constexpr char customImageNotificationHashKey[] = "imageHash";
inline constexpr char customImageNotificationOperationKey[] = "operation";

// A folder of PNG files, each named by the lower-case hexadecimal SHA-1 of its bytes, with the
// pictures loaded so far. Hashes come from documents, so a hash is used as a file name only when
// it is one plain path component; any other hash names a missing picture.
class CustomImageStore
{
public:
    using ImageLookup = std::function<QImage(const QString &name)>;

    CustomImageStore();
    explicit CustomImageStore(const QString &directory);
    virtual ~CustomImageStore();
    CustomImageStore(const CustomImageStore &) = delete;
    CustomImageStore &operator=(const CustomImageStore &) = delete;

    // The process-wide stores: created on the first call (later calls keep the object) and given
    // the folder. The custom-icon store then gets its default icons.
    static std::shared_ptr<CustomImageStore> initLocalImageStore(const QString &directory);
    static std::shared_ptr<CustomImageStore> initCustomIconStore(const QString &directory);
    static std::shared_ptr<CustomImageStore> initClipboardImageStore(const QString &directory);
    // Null, with a diagnostic line, when never created.
    static std::shared_ptr<CustomImageStore> localImageStore();
    static std::shared_ptr<CustomImageStore> customIconStore();
    static std::shared_ptr<CustomImageStore> clipboardImageStore();
    static std::shared_ptr<CustomImageStore> nullImageStore();
    // The local store when it was created, else the null store; logs nothing.
    static std::shared_ptr<CustomImageStore> localOrNullImageStore();
    // Tests only: forgets the process-wide stores and the lookups.
    static void resetSharedImageStores();

    // Where built-in pictures come from: stock icons by name, and the application's own pictures
    // by name. Without a lookup such pictures are missing.
    static void setStockIconLookup(ImageLookup lookup);
    static void setBundleImageLookup(ImageLookup lookup);

    static bool isClipArtImageHash(const QString &hash);
    // True when both sides are at least MinimumImageSize; otherwise tells the user and answers
    // false.
    static bool checkMinimumImageSize(const QSize &size);

    bool isLocalStore() const;
    // Null for a hash that cannot be a file name in this store.
    virtual QString customImageFilePath(const QString &hash) const;
    QString thumbnailFilePath(const QString &hash) const;
    void recoverImagesToDirectory(const QString &directory) const;

    virtual QStringList imageFiles() const;
    virtual QStringList imageHashes() const;

    // With the limit, pictures larger than ThumbnailImageSizeLimit are reduced.
    virtual QImage customImageWithHash(const QString &hash, bool limitSize = true);
    // Forgets every cached picture that nobody else holds.
    virtual void dropUnusedImages();
    void dispatchImageNotification(const QString &hash, qint64 operation);

    virtual void deleteCustomImage(const QString &hash);
    virtual void deleteAllImages();
    // Local store only: deletes every picture not in use; answers how many.
    virtual qsizetype deleteUnusedImages(const QSet<QString> &usedHashes);
    virtual void copyImage(const QString &hash, CustomImageStore *source);
    virtual void copyImages(const QStringList &hashes, CustomImageStore *source);

    // Answer the hash the picture is stored under, or null.
    QString storeImagePngData(const QByteArray &pngData);
    QString storeImageData(const QByteArray &data);
    virtual QString importImage(const QImage &image, qint64 sizeLimit);
    // Local files only.
    virtual QString importImageFromURL(const QUrl &url, qint64 sizeLimit);
    virtual QString importImageFromFile(const QString &path, qint64 sizeLimit);
    virtual QStringList importImageUrls(const QList<QUrl> &urls, qint64 sizeLimit);
    // Stores the picture under a name the caller chose (patterns, thumbnails, storage commits).
    virtual void importImage(const QImage &image, const QString &externalHash);
    // Someone else wrote the picture's file into the folder.
    virtual void imageExternallyImported(const QString &hash);

    void insertDefaultCustomIcon(const QString &imageName);
    void checkDefaultCustomIcons();

    QString imagesDirectory() const;
    void setImagesDirectory(const QString &directory)
    {
        finishWritingPictures();
        m_imagesDirectory = directory;
    }

    const QHash<QString, QImage> &customImageCache() const { return m_customImageCache; }
    // The picture whose file the caller has just written under hash, as decoding that file would
    // give it: its first use then reads no file.
    void keepDecodedImage(const QString &hash, const QImage &image)
    {
        m_customImageCache.insert(hash, image);
    }

    // Pictures whose files the caller has just written, with their bytes: decoded together on
    // several threads and kept as their first use would keep them. Pictures over the thumbnail
    // limit, and those beyond a budget of decoded bytes until the next drop, wait for their use.
    void keepDecodedPictures(const QStringList &hashes, const QList<QByteArray> &data);

    // Writes the picture files (path, bytes) of these hashes on a helper thread, each whole and
    // never over an existing file, and returns at once: opening a map reads it meanwhile. The
    // caller keeps their decoded pictures and tells of them as imported first (told once the map
    // is read, each would make every topic look). Whatever else looks at the folder or a
    // picture's file waits for the writing to end; pictures whose file could not be written are
    // then forgotten and told of as deleted.
    void writePicturesInBackground(QList<std::pair<QString, QByteArray>> files,
                                   QStringList hashes);
    // Waits for pictures being written, as above; nothing when none are.
    void finishWritingPictures();

private:
    QString filePathWithExtension(const QString &hash, const QString &extension) const;

    QHash<QString, QImage> m_customImageCache;
    // Decoded bytes kept ahead of their use since the last drop of unused pictures.
    qint64 m_keptAheadBytes = 0;
    QString m_imagesDirectory;
    struct PicturesBeingWritten
    {
        std::future<QList<bool>> written;
        QStringList hashes;
    };
    std::optional<PicturesBeingWritten> m_picturesBeingWritten;
};

// Keeps nothing: used by previews, converters and documents without storage.
class NullImageStore final : public CustomImageStore
{
public:
    QString customImageFilePath(const QString &hash) const override;
    QStringList imageFiles() const override;
    QStringList imageHashes() const override;
    QImage customImageWithHash(const QString &hash, bool limitSize = true) override;
    void dropUnusedImages() override;
    void deleteCustomImage(const QString &hash) override;
    void deleteAllImages() override;
    qsizetype deleteUnusedImages(const QSet<QString> &usedHashes) override;
    void copyImage(const QString &hash, CustomImageStore *source) override;
    void copyImages(const QStringList &hashes, CustomImageStore *source) override;
    QString importImage(const QImage &image, qint64 sizeLimit) override;
    QString importImageFromURL(const QUrl &url, qint64 sizeLimit) override;
    QString importImageFromFile(const QString &path, qint64 sizeLimit) override;
    QStringList importImageUrls(const QList<QUrl> &urls, qint64 sizeLimit) override;
    void importImage(const QImage &image, const QString &externalHash) override;
    void imageExternallyImported(const QString &hash) override;
};
