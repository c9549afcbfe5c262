#pragma once

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class DiagramLink;
class MindMap;
class MindMapImage;
class MindMapNode;
class QTemporaryDir;
class QWidget;

// One clickable rectangle of a site page.
class HtmlMapArea
{
public:
    enum LinkType : quint64 {
        LinkTypeMap = 0,
        LinkTypeURL = 1,
        LinkTypeEmail = 2,
        LinkTypeNote = 3,
        LinkTypeFile = 4,
    };

    quint64 linkType = LinkTypeMap;
    // The linked map's file path, the absolute URL, "mailto:" and the address, or the target's
    // path relative to the site's root.
    QString linkId;
    // The plain note text of note areas.
    QString note;
    // In the page's picture, from its top-left corner.
    QRectF bounds;
};

// One of the pictures a map's picture is split into where it is too long for a browser.
class HtmlPictureTile
{
public:
    QString pngFilePath;
    // In the map's whole picture, in its pixels.
    QRect rect;
};

// One map of the site, and one item of the export's queue.
class HtmlMindMapInfo
{
public:
    explicit HtmlMindMapInfo(const QString &fileId)
        : fileId(fileId)
    { }

    // The map file's path; the map's identity within one export.
    QString fileId;
    QString title;
    // Absolute paths in the export folder; empty until the map was read.
    QString htmlFilePath;
    // The picture, or its first tile.
    QString pngFilePath;
    // The tiles of a picture too long for a browser, row by row from the top, each row from the
    // left; empty when the map has one picture. The page shows them edge to edge.
    QList<HtmlPictureTile> tiles;
    // The whole picture's size in pixels.
    QSize pictureSize;
    QList<HtmlMapArea> mapItems;
    // What the map's page carries of its own: its picture, note pages and picture copies.
    QStringList ownFiles;
    bool processed = false;

    QString htmlFileName() const;
    QString pngFileName() const;
    bool valid() const { return !htmlFilePath.isEmpty() && !pngFilePath.isEmpty(); }
};

// Turns a saved map and every map file it links to, directly or through other maps, into a
// static web site in one zip archive: a page with the map's picture and an image map per map,
// a page per note, and copies of linked local files. Failures are collected and shown at the
// end; an archive is written whenever one can be made.
class HTMLExporter
{
public:
    HTMLExporter();
    ~HTMLExporter();
    HTMLExporter(const HTMLExporter &) = delete;
    HTMLExporter &operator=(const HTMLExporter &) = delete;

    // Link schemes that become links of a page.
    static bool isPublishedScheme(const QString &scheme);
    // Lines shown at most before the rest is cut.
    static constexpr qsizetype MaximumShownLines = 20;
    // Characters of a note shown in its area's title.
    static constexpr qsizetype MaximumNoteTitleLength = 512;
    // The longest side of a picture of the site: browsers show none much longer (Firefox breaks
    // one past 65,535 pixels). A longer picture is split into tiles.
    static constexpr int MaximumPictureSide = 32767;
    // The tiles of a picture of that size, row by row, each side at most the given one, as even
    // as whole pixels allow; the whole picture alone when it fits.
    static QList<QRect> pictureTiles(const QSize &size, int maximumSide = MaximumPictureSide);
    // For tests, which cannot afford pictures that long.
    void setMaximumPictureSide(int side) { m_maximumPictureSide = side; }

    // A linked file or map that the site would carry; published only when chosen.
    struct LinkedFile
    {
        // The file's path, or the map's as its topics link it.
        QString path;
        bool isMap = false;
        // Inside the exported map's folder: offered ticked, everything else unticked.
        bool inside = false;
    };

    // The whole export, publishing the linked files and maps inside the map's folder.
    void exportMindMap(const QString &fileId, const QString &archivePath);
    // The export in two steps, so that the user can be asked between them: the maps are read
    // and drawn, their notes written, and nothing the user linked is copied; then, once the
    // user chose among linkedFiles(), the chosen files and the pages of the chosen maps (and
    // of what they link in turn) go into the archive.
    void exportMaps(const QString &fileId);
    void finishExport(const QStringList &chosen, const QString &archivePath);
    // Every linked file and map the site could carry, in link order; the exported map and
    // private files are never among them.
    QList<LinkedFile> linkedFiles() const;
    // The archive could not be put in place: said once among the errors.
    void reportArchiveFailure();
    // Set while the export runs on another thread: the export stops at its next step.
    void setCancelFlag(const std::atomic<bool> *cancelled) { m_cancelled = cancelled; }
    bool isCancelled() const { return m_cancelled && m_cancelled->load(); }
    // Files never published whatever a map links to: the system's folders, files that only the
    // administrator may read, and hidden files and folders of the home folder (keys, settings,
    // histories) unless they lie inside the given folder, the exported map's own.
    static bool isPrivateFile(const QString &path, const QString &ownFolder = QString());
    // The folder whose files a map may publish unasked: the map's own, but never the home
    // folder or the root as a whole. Empty when there is none.
    static QString ownFolderOf(const QString &mapPath);
    // The errors and the copied files, if any, in an alert.
    void showErrors(QWidget *parent = nullptr) const;

    const QStringList &errors() const { return m_errors; }
    const QStringList &files() const { return m_files; }
    const QList<std::shared_ptr<HtmlMindMapInfo>> &mindMapFileInfos() const
    {
        return m_mindMapFileInfos;
    }
    QString rootDirectory() const { return m_rootDirectory; }

    // Time spent in each phase of the last export, in milliseconds: reading maps, drawing
    // pictures, copying files and notes, writing pages, packing the archive.
    struct PhaseTimes
    {
        qint64 read = 0;
        qint64 render = 0;
        qint64 links = 0;
        qint64 pages = 0;
        qint64 archive = 0;
    };
    const PhaseTimes &phaseTimes() const { return m_phaseTimes; }

    // A free path in the folder of the given one: "map.png", "map (1).png", ...
    static QString uniqueFileName(const QString &path);
    // The text cut to the characters, without splitting a character in two, and "[…]" added
    // when it was longer.
    static QString cutText(const QString &text, qsizetype length);
    // Each segment of a relative link percent-encoded.
    static QString encodeRelativeLink(const QString &link);

private:
    bool createRootDirectory();
    void createFavIcon();
    void processMindMapInfos();
    HtmlMindMapInfo *firstUnprocessedMindMapInfo();
    void processMindMapInfo(HtmlMindMapInfo *info);
    // Areas relative to the picture's origin in map points, times the picture's scale.
    void scanLinks(MindMap *mindMap, HtmlMindMapInfo *info, const QPointF &origin, double scale);
    bool convertDiagramLinkToHtmlMapArea(DiagramLink *link, HtmlMindMapInfo *info,
                                         HtmlMapArea *area);
    bool convertImageLinkToHtmlArea(MindMap *mindMap, MindMapImage *image, HtmlMindMapInfo *info,
                                    HtmlMapArea *area);
    bool convertURLLinkToHtmlArea(const QString &link, HtmlMindMapInfo *info, HtmlMapArea *area,
                                  int depth = 0);
    bool embedFile(const QString &path, HtmlMindMapInfo *info, HtmlMapArea *area);
    bool generateNoteFile(MindMapNode *node, HtmlMapArea *area);
    void generateHtmlFiles();
    void zipGeneratedFiles(const QString &archivePath);
    HtmlMindMapInfo *findMindMapInfo(const QString &fileId) const;
    bool containsMindMapFileId(const QString &fileId) const;
    void addMindMapInfo(const QString &fileId);
    void addErrorPair(const QString &message, const QString &link);
    static QByteArray emptyHtmlFileData();

    bool isInside(const QString &path) const;
    void addLinkedMap(const QString &path);

    // Copied source file -> its link in the site.
    QHash<QString, QString> m_embeddedFiles;
    // Linked files and maps: copied and published only once the user has seen them listed. A
    // file's copy name is taken (an empty file) so that the site's order and names stay as
    // linked. Files are keyed by their canonical path, maps by their path.
    struct PendingFile
    {
        QString source;
        QString path;
        QString target;
        bool isMap = false;
        bool inside = false;
    };
    QList<PendingFile> m_pendingFiles;
    QSet<QString> m_pendingMaps;
    QString m_ownFolder;
    const std::atomic<bool> *m_cancelled = nullptr;
    // The user's files copied into the site, as linked, and the linked maps published.
    QStringList m_embeddedSources;
    bool m_embeddingMapPicture = false;
    QStringList m_errors;
    QStringList m_files;
    QList<std::shared_ptr<HtmlMindMapInfo>> m_mindMapFileInfos;
    QHash<QString, qsizetype> m_mindMapIndex;
    qsizetype m_nextUnprocessed = 0;
    qint64 m_noteIndex = 0;
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_rootDirectory;
    QString m_notesDirectory;
    QString m_filesDirectory;
    PhaseTimes m_phaseTimes;
    int m_maximumPictureSide = MaximumPictureSide;
};
