/*
 * Builds a zipped web site from a mind map and from the maps and files it links to. The work has
 * two halves, between which a caller can let the user choose: exportMaps stages the site in a
 * temporary folder, drawing maps as pictures and turning links, notes and images into clickable
 * areas, and finishExport drops what was not chosen, copies the files, writes the pages and packs
 * them. Maps form a work list that grows while links are scanned, so links of linked maps are
 * followed too. m_files is the shared record of what goes into the archive, so whatever is left
 * out must also be taken off it. Problems collect in m_errors for showErrors, and a cancelled
 * export stops between steps or at the next write of a picture.
 */
#include "app/importexport/HTMLExporter.h"

#include "app/importexport/ExportTask.h"
#include "app/importexport/HtmlWriter.h"
#include "app/importexport/PdfPreviewManager.h"
#include "app/kit/Presenters.h"
#include "app/storage/ExternalProvider.h"
#include "core/formats/MindMapStorage.h"
#include "core/formats/OvmxDataCache.h"
#include "core/model/MindMap.h"
#include "core/model/MindMapExportOptions.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/icons/NodeIcon.h"
#include "core/model/images/CustomImageStore.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/OffscreenRenderer.h"
#include "core/support/ArchiveBase.h"
#include "core/support/DataUtils.h"
#include "core/support/ProtocolUtils.h"
#include "core/support/StringUtils.h"
#include "core/support/ZipArchive.h"
#include "platform/foundation/Localized.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Map files larger than this are not read.
constexpr qint64 maximumMapFileSize = MaximumArchiveTotalSize;
// Seconds a map file may take to read.
constexpr double maximumMapReadTime = 60;
// Links that lead through cloud links to further cloud links end after this many steps.
constexpr int maximumLinkDepth = 8;
const QString linkLinePrefix = QStringLiteral("»    ");

// Opens a path for reading only when, after links are followed, it is a regular file: a FIFO or
// device is never waited on. -1 otherwise.
int openRegularFile(const QString &path, qint64 maximumSize, qint64 *size)
{
    // Without O_NONBLOCK, opening a FIFO for reading would wait until someone writes to it. The
    // checks that follow use the descriptor and not the path, so the file that was checked is the
    // file that gets read, even if the path is replaced meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status
    {
    };
    // A file of exactly maximumSize bytes passes. The size is the one at opening; a caller that
    // must keep to the limit counts again while reading, since the file can still grow.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maximumSize) {
        ::close(fd);
        return -1;
    }
    // Reads of a regular file do not block; the flag goes so that it cannot surprise later.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    *size = status.st_size;
    return fd;
}

// Copies up to MaximumArchiveEntrySize bytes into a target that must not exist yet. False means
// that no partial target is left: it was never created, or it is removed again.
bool copyRegularFile(const QString &source, const QString &target)
{
    qint64 size = 0;
    const int fd = openRegularFile(source, MaximumArchiveEntrySize, &size);
    if (fd < 0)
        return false;
    QFile input;
    // Once this open succeeds the QFile owns the descriptor and closes it at every return. Only
    // when it fails must the descriptor be closed by hand.
    if (!input.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    QFile output(target);
    if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    qint64 copied = 0;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 count = input.read(buffer.data(), buffer.size());
        if (count == 0)
            break;
        // The order of the conditions matters: count is added to copied only after the whole block
        // was written. The total is checked although the size was checked at opening, because the
        // source may grow during the copy.
        if (count < 0 || output.write(buffer.constData(), count) != count
            || (copied += count) > MaximumArchiveEntrySize) {
            output.close();
            output.remove();
            return false;
        }
    }
    // Buffered bytes may reach the disk only here, so a full disk can show up as late as this
    // flush.
    if (!output.flush()) {
        output.close();
        output.remove();
        return false;
    }
    return true;
}

// True only when every byte was written and flushed. Callers that publish the file add it to
// m_files after a true result, so a half written file may remain in the staging folder but does
// not reach the archive.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size()
        && file.flush();
}

// Treats CR LF, a lone CR, a lone LF and the Unicode line and paragraph separators each as one
// line end. "a", CR LF, "b", CR, "c" gives three lines; the LF after a CR is skipped, or an empty
// line would appear between a and b. An empty text gives one empty line.
QStringList splitLines(const QString &text)
{
    QString normalized;
    normalized.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            normalized += QLatin1Char('\n');
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c.unicode() == 0x2028 || c.unicode() == 0x2029) {
            normalized += QLatin1Char('\n');
        } else {
            normalized += c;
        }
    }
    return normalized.split(QLatin1Char('\n'));
}

// The text of `p`: the first line, then per further line a line break and the line.
void addTextToNode(HtmlElement *element, const QString &text)
{
    const QStringList lines = splitLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            element->addElement(QStringLiteral("br"));
        element->addText(lines.at(i));
    }
}

// Rounds to whole pixels for the coords attribute: 2.5 becomes 3 and -2.5 becomes -3. A value such
// as -0.3 rounds to negative zero, which adding 0.0 turns into plain zero.
QString coordinate(qreal value)
{
    // Halves away from zero; never "-0".
    return QString::number(std::round(value) + 0.0, 'f', 0);
}

// The site's icon: a small map of a centre and three topics, drawn here.
QByteArray favIconData()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved; an image should not be read
        // while a painter is still active on it.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath background;
        background.addRoundedRect(QRectF(0.5, 0.5, 31, 31), 7, 7);
        painter.fillPath(background, QColor(0x2f, 0x6f, 0xb5));
        painter.setPen(QPen(Qt::white, 2));
        const QPointF centre(13, 17);
        const QPointF topics[] = {{25, 8}, {26, 18}, {23, 27}};
        for (const QPointF &topic : topics)
            painter.drawLine(centre, topic);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(centre, 6, 5);
        painter.setBrush(QColor(0xff, 0xc8, 0x4a));
        for (const QPointF &topic : topics)
            painter.drawEllipse(topic, 3, 3);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// The scale that keeps the picture within the bitmap limits; 1 when it fits. A picture longer
// than browsers show keeps its scale and is split into tiles.
double pictureScale(const QRectF &bounds)
{
    // Four bytes per pixel. The byte count grows with the square of the scale, hence the square
    // root: a picture that needs four times the limit gets 0.5 * 0.999 = 0.4995. The factor 0.999
    // leaves room for width and height being rounded to whole pixels afterwards.
    const double bytes = bounds.width() * bounds.height() * 4;
    if (bounds.width() > 0 && bounds.height() > 0 && bytes > offscreenMaximumBitmapBytes)
        return std::sqrt(offscreenMaximumBitmapBytes / bytes) * 0.999;
    return 1;
}

// Where each of `count` even pieces of a length starts, and where the last ends.
QList<int> evenCuts(int length, int count)
{
    // Gives count + 1 positions, from 0 to length. Length 10 in 3 pieces is cut at 0, 3, 6 and 10,
    // so the pieces differ by at most one and leave no gap. The product is taken in 64 bits
    // because length times i can exceed an int.
    QList<int> cuts;
    for (int i = 0; i <= count; ++i)
        cuts.append(int(qint64(length) * i / count));
    return cuts;
}

} // namespace

QString HtmlMindMapInfo::htmlFileName() const
{
    return QFileInfo(htmlFilePath).fileName();
}

QString HtmlMindMapInfo::pngFileName() const
{
    return QFileInfo(pngFilePath).fileName();
}

HTMLExporter::HTMLExporter() = default;

// The export folder goes with the exporter.
HTMLExporter::~HTMLExporter() = default;

// A list of what is allowed, compared without regard to case. An address with any other scheme
// gets no area on the page.
bool HTMLExporter::isPublishedScheme(const QString &scheme)
{
    const QString lower = scheme.toLower();
    return lower == QLatin1String("http") || lower == QLatin1String("https")
        || lower == QLatin1String("ftp") || lower == QLatin1String("mailto");
}

// Covers the picture row by row, from left to right, with tiles no longer than maximumSide on
// either side. A picture that fits comes back as one tile, which processMindMapInfo takes as the
// sign not to tile at all.
QList<QRect> HTMLExporter::pictureTiles(const QSize &size, int maximumSide)
{
    if (size.width() <= maximumSide && size.height() <= maximumSide)
        return {QRect(QPoint(), size)};
    // At least 1, so that the divisions below cannot divide by zero. The piece counts are rounded
    // up: width 10 with side 4 gives (10 + 3) / 4 = 3 columns, cut at 0, 3, 6 and 10.
    const int side = std::max(maximumSide, 1);
    const QList<int> columns = evenCuts(size.width(), (size.width() + side - 1) / side);
    const QList<int> rows = evenCuts(size.height(), (size.height() + side - 1) / side);
    QList<QRect> tiles;
    for (qsizetype row = 0; row + 1 < rows.size(); ++row) {
        // A QRect made from two points includes both corners, so each tile ends one pixel before
        // the next cut. Columns cut at 0, 3 and 6 cover pixels 0 to 2 and 3 to 5.
        for (qsizetype column = 0; column + 1 < columns.size(); ++column)
            tiles.append(QRect(QPoint(columns.at(column), rows.at(row)),
                               QPoint(columns.at(column + 1) - 1, rows.at(row + 1) - 1)));
    }
    return tiles;
}

// Returns the path itself when it is free, else the first free numbered name: "plan.html", then
// "plan (1).html", "plan (2).html". It only looks and reserves nothing, so the caller must create
// the file before asking for another name. Links are tested separately because exists() follows
// them and reports a dangling link as absent.
QString HTMLExporter::uniqueFileName(const QString &path)
{
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return path;
    const QFileInfo info(path);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix();
    const QDir folder = info.dir();
    for (qint64 n = 1;; ++n) {
        QString name = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
        if (!suffix.isEmpty())
            name += QLatin1Char('.') + suffix;
        const QString candidate = folder.filePath(name);
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

// The length counts UTF-16 units and does not include the mark added at the end. When the cut
// would fall inside a surrogate pair, the whole pair goes: a limit of 5 in the middle of a pair
// keeps 4 units. Reading at(end) is within bounds because the text is longer than length here.
QString HTMLExporter::cutText(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    qsizetype end = length;
    if (end > 0 && text.at(end - 1).isHighSurrogate() && text.at(end).isLowSurrogate())
        --end;
    return text.left(end) + QStringLiteral("[…]");
}

// Encodes each segment by itself so that the slashes stay separators: "files/a b#1.pdf" becomes
// "files/a%20b%231.pdf". Unencoded, the "#" would start a fragment and the browser would ask for
// another file.
QString HTMLExporter::encodeRelativeLink(const QString &link)
{
    QStringList segments = link.split(QLatin1Char('/'));
    for (QString &segment : segments)
        segment = QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return segments.join(QLatin1Char('/'));
}

// Each problem takes two entries in m_errors, the message and the indented link. The limit in
// showErrors therefore counts lines and not problems.
void HTMLExporter::addErrorPair(const QString &message, const QString &link)
{
    m_errors << message << linkLinePrefix + link;
}

bool HTMLExporter::createRootDirectory()
{
    // Staged in the application's working folder, which the next start empties: a site cut off
    // by a crash does not stay behind.
    const QString working = ExternalProvider::providerCacheRootDirectory();
    m_root = std::make_unique<QTemporaryDir>((working.isNull() ? QDir::tempPath() : working)
                                             + QStringLiteral("/site-XXXXXX"));
    // Resetting m_root is the sign of failure for the later phase: finishExport does nothing
    // without it.
    if (!m_root->isValid()) {
        m_root.reset();
        m_errors << localized("share_handler_error_creating_export_store");
        return false;
    }
    m_rootDirectory = m_root->path();
    m_notesDirectory = m_root->filePath(QStringLiteral("notes"));
    m_filesDirectory = m_root->filePath(QStringLiteral("files"));
    QDir().mkpath(m_notesDirectory);
    QDir().mkpath(m_filesDirectory);
    return true;
}

// Runs before any map is drawn, so that the icon gets the plain name "favicon.png" that the pages
// refer to. A map called "favicon" then has its picture named "favicon (1).png". The site does
// without the icon if it cannot be written.
void HTMLExporter::createFavIcon()
{
    const QString path
        = uniqueFileName(QDir(m_rootDirectory).filePath(QStringLiteral("favicon.png")));
    if (writeFile(path, favIconData()))
        m_files.append(path);
}

// Both phases in one go, without asking: linked files and maps below the exported map's own folder
// are taken, the others are left out.
void HTMLExporter::exportMindMap(const QString &fileId, const QString &archivePath)
{
    exportMaps(fileId);
    QStringList chosen;
    for (const LinkedFile &file : linkedFiles()) {
        if (file.inside)
            chosen.append(file.path);
    }
    finishExport(chosen, archivePath);
}

// The first phase, which publishes nothing yet. The exported map must be the first info added,
// since finishExport and addLinkedMap know it by that position. m_ownFolder has to be set before
// the maps are processed, because the checks on every link use it.
void HTMLExporter::exportMaps(const QString &fileId)
{
    m_phaseTimes = {};
    if (!createRootDirectory())
        return;
    createFavIcon();
    m_ownFolder = ownFolderOf(fileId);
    addMindMapInfo(fileId);
    processMindMapInfos();
}

// What the user may choose from. The path given for a map is its id and for a file its resolved
// path; finishExport compares the chosen strings with exactly these, so a caller must hand them
// back unchanged.
QList<HTMLExporter::LinkedFile> HTMLExporter::linkedFiles() const
{
    QList<LinkedFile> files;
    for (const PendingFile &file : m_pendingFiles) {
        // A map that could not be read has nothing to publish.
        if (file.isMap) {
            const HtmlMindMapInfo *info = findMindMapInfo(file.source);
            if (!info || !info->valid())
                continue;
        }
        files.append({file.isMap ? file.path : file.source, file.isMap, file.inside});
    }
    return files;
}

// The second phase, meant to run once after exportMaps, because it uses up the list of pending
// files. Without a staging folder, or once cancelled, it returns without creating an archive.
void HTMLExporter::finishExport(const QStringList &chosen, const QString &archivePath)
{
    if (!m_root || isCancelled())
        return;
    QElapsedTimer timer;
    timer.start();
    const QSet<QString> chosenPaths(chosen.cbegin(), chosen.cend());

    // The exported map, and every chosen map that a published page links to.
    QSet<const HtmlMindMapInfo *> published;
    QList<const HtmlMindMapInfo *> pending;
    if (!m_mindMapFileInfos.isEmpty() && m_mindMapFileInfos.first()->valid()) {
        published.insert(m_mindMapFileInfos.first().get());
        pending.append(m_mindMapFileInfos.first().get());
    }
    QSet<QString> fileLinks;
    // Walks the links outwards from the exported map. Being chosen is not enough for a map: if A
    // links to B and B to C, and only C is chosen, C stays out because no published page leads to
    // it. The published set also ends the walk when maps link to each other in a circle.
    while (!pending.isEmpty()) {
        const HtmlMindMapInfo *info = pending.takeFirst();
        for (const HtmlMapArea &area : info->mapItems) {
            // Gathers the file links of published pages only, so a chosen file that is linked
            // solely from a map left out is not copied.
            if (area.linkType == HtmlMapArea::LinkTypeFile)
                fileLinks.insert(area.linkId);
            if (area.linkType != HtmlMapArea::LinkTypeMap)
                continue;
            const HtmlMindMapInfo *target = findMindMapInfo(area.linkId);
            if (!target || !target->valid() || published.contains(target)
                || !chosenPaths.contains(target->fileId))
                continue;
            published.insert(target);
            pending.append(target);
        }
    }
    // Maps left out take their pictures, notes and pages along; areas that lead to them go.
    for (const std::shared_ptr<HtmlMindMapInfo> &info : std::as_const(m_mindMapFileInfos)) {
        if (published.contains(info.get()))
            continue;
        for (const QString &file : std::as_const(info->ownFiles))
            m_files.removeAll(file);
        // The info is emptied but stays in the list: m_mindMapIndex stores positions, and removing
        // an entry would shift all those after it.
        info->ownFiles.clear();
        info->mapItems.clear();
        info->htmlFilePath.clear();
        info->pngFilePath.clear();
        info->tiles.clear();
    }

    // Takes the list over and leaves the member empty. Files are copied from here on, after it is
    // settled which maps are published.
    const QList<PendingFile> linked = std::exchange(m_pendingFiles, {});
    m_pendingMaps.clear();
    for (const PendingFile &file : linked) {
        if (isCancelled())
            return;
        if (file.isMap) {
            const HtmlMindMapInfo *info = findMindMapInfo(file.source);
            if (info && published.contains(info))
                m_embeddedSources.append(file.path);
            continue;
        }
        // The target is still the empty placeholder that embedFile made to keep the name. It has
        // to go first, because copyRegularFile only writes to a file that does not exist.
        QFile::remove(file.target);
        const QString link = m_embeddedFiles.value(file.source);
        const bool wanted = chosenPaths.contains(file.source) && fileLinks.contains(link);
        if (wanted && copyRegularFile(file.source, file.target)) {
            m_embeddedSources.append(file.path);
            continue;
        }
        if (wanted)
            addErrorPair(localized("cannot_open_linked_document"), file.path);
        // Left out: no copy, and no area leads to it.
        m_embeddedFiles.remove(file.source);
        // The name was entered in m_files when the link was scanned, so a file that is not copied
        // must be taken off again, or packing would report it as an error.
        m_files.removeAll(file.target);
        for (const std::shared_ptr<HtmlMindMapInfo> &info : std::as_const(m_mindMapFileInfos)) {
            info->mapItems.removeIf([&link](const HtmlMapArea &area) {
                return area.linkType == HtmlMapArea::LinkTypeFile && area.linkId == link;
            });
        }
    }
    // Added to the time that scanning the links took in the first phase; the pages and the archive
    // are timed only here.
    m_phaseTimes.links += timer.restart();
    generateHtmlFiles();
    m_phaseTimes.pages = timer.restart();
    if (isCancelled())
        return;
    zipGeneratedFiles(archivePath);
    m_phaseTimes.archive = timer.elapsed();
}

// Adds the line once only, since creating the staging folder or packing may already have reported
// the same text.
void HTMLExporter::reportArchiveFailure()
{
    const QString line = localized("share_handler_error_creating_export_store");
    if (!m_errors.contains(line))
        m_errors << line;
}

// Decides whether a linked file must stay out of the site. Both the path as written and the path
// with its links resolved are tested, and one private form is enough: a link in an ordinary folder
// that leads into /etc is private although its own name is harmless.
bool HTMLExporter::isPrivateFile(const QString &path, const QString &ownFolder)
{
    if (path.isEmpty())
        return false;
    const auto formsOf = [](const QString &file) {
        const QString cleaned = QDir::cleanPath(QDir(file).absolutePath());
        QStringList forms {cleaned};
        if (const QString resolved = QFileInfo(cleaned).canonicalFilePath();
            !resolved.isEmpty() && resolved != cleaned)
            forms.append(resolved);
        return forms;
    };
    // The slash after the folder keeps neighbours apart: "/home/u/maps2/a" does not lie inside
    // "/home/u/maps".
    const auto inside = [](const QString &form, const QString &folder) {
        return !folder.isEmpty() && folder != QLatin1String("/")
            && form.startsWith(folder + QLatin1Char('/'));
    };
    const QStringList homes = formsOf(QDir::homePath());
    const QStringList owns = ownFolder.isEmpty() ? QStringList() : formsOf(ownFolder);
    for (const QString &form : formsOf(path)) {
        // The system's own files, and those of its processes, devices and kernel.
        for (const char *system :
             {"/proc", "/sys", "/dev", "/run", "/etc", "/boot", "/usr", "/var", "/bin", "/sbin",
              "/lib", "/lib32", "/lib64", "/libx32", "/lost+found"}) {
            const QString folder = QString::fromLatin1(system);
            if (form == folder || form.startsWith(folder + QLatin1Char('/')))
                return true;
        }
        // Hidden names count below the map's own folder when the file lies there (the map
        // itself may live in a hidden folder), else below the home folder.
        QString base;
        // The map's own folder comes before the home folder, and the order decides the result. For
        // a map in ~/.maps the file ~/.maps/plan.pdf is judged as "plan.pdf" and may be published,
        // while ~/.keys/a falls back to the home folder, is judged as ".keys/a" and is private.
        for (const QString &folder : owns + homes) {
            if (inside(form, folder)) {
                base = folder;
                break;
            }
        }
        if (base.isEmpty())
            continue;
        const QStringList parts = form.mid(base.size() + 1).split(QLatin1Char('/'));
        if (std::any_of(parts.cbegin(), parts.cend(),
                        [](const QString &part) { return part.startsWith(QLatin1Char('.')); }))
            return true;
    }
    // A file only the administrator may read.
    struct stat status
    {
    };
    // A path that cannot be examined does not count as private here; the callers find out for
    // themselves when they resolve or read it.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode)
        && status.st_uid == 0 && !(status.st_mode & S_IROTH);
}

// The resolved folder of the map, or empty when that is the home folder or the root. Those are too
// wide to count as the map's own: everything below them would be preselected by exportMindMap. An
// empty result makes isInside false for every path.
QString HTMLExporter::ownFolderOf(const QString &mapPath)
{
    const QString folder = QFileInfo(QFileInfo(mapPath).absolutePath()).canonicalFilePath();
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    if (folder.isEmpty() || folder == QLatin1String("/") || folder == home)
        return {};
    return folder;
}

// Compares resolved paths, so a link that sits in the map's folder but leads elsewhere counts as
// outside.
bool HTMLExporter::isInside(const QString &path) const
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !m_ownFolder.isEmpty() && !canonical.isEmpty()
        && canonical.startsWith(m_ownFolder + QLatin1Char('/'));
}

// Lists a linked map for the user's choice, once however many links lead to it, and never the
// exported map itself.
void HTMLExporter::addLinkedMap(const QString &path)
{
    if (m_mindMapFileInfos.isEmpty() || path == m_mindMapFileInfos.first()->fileId
        || m_pendingMaps.contains(path))
        return;
    m_pendingMaps.insert(path);
    // The target is empty because a map is not copied as a file; what gets published is its page
    // and its pictures.
    m_pendingFiles.append({path, path, QString(), true, isInside(path)});
}

// Null for an unknown id. The pointer stays usable while the list grows, because the list holds
// shared pointers and the infos themselves do not move. processMindMapInfos relies on this: it
// works on one info while scanning appends others.
HtmlMindMapInfo *HTMLExporter::findMindMapInfo(const QString &fileId) const
{
    const auto found = m_mindMapIndex.constFind(fileId);
    return found == m_mindMapIndex.constEnd() ? nullptr : m_mindMapFileInfos.at(*found).get();
}

bool HTMLExporter::containsMindMapFileId(const QString &fileId) const
{
    return m_mindMapIndex.contains(fileId);
}

void HTMLExporter::addMindMapInfo(const QString &fileId)
{
    if (containsMindMapFileId(fileId))
        return;
    // The size before appending is the position the new info will get: 0 for the first map, 1 for
    // the next.
    m_mindMapIndex.insert(fileId, m_mindMapFileInfos.size());
    m_mindMapFileInfos.append(std::make_shared<HtmlMindMapInfo>(fileId));
}

HtmlMindMapInfo *HTMLExporter::firstUnprocessedMindMapInfo()
{
    // Infos are taken in list order and only appended, so the first unprocessed one never lies
    // before the last one taken.
    while (m_nextUnprocessed < m_mindMapFileInfos.size()) {
        HtmlMindMapInfo *info = m_mindMapFileInfos.at(m_nextUnprocessed).get();
        if (!info->processed)
            return info;
        ++m_nextUnprocessed;
    }
    return nullptr;
}

// Scanning a map can append the maps it links to, so the loop runs until no new ones turn up. It
// ends with circular links too, because an id is added only once and is marked as processed before
// the work starts; a map that cannot be read is not tried again.
void HTMLExporter::processMindMapInfos()
{
    while (HtmlMindMapInfo *info = isCancelled() ? nullptr : firstUnprocessedMindMapInfo()) {
        info->processed = true;
        processMindMapInfo(info);
    }
}

QByteArray HTMLExporter::emptyHtmlFileData()
{
    HtmlElement html(QStringLiteral("html"));
    html.addElement(QStringLiteral("head"))
        ->addElement(QStringLiteral("title"))
        ->addText(QStringLiteral("Untitled"));
    html.addElement(QStringLiteral("body"));
    return html.documentData();
}

// Reads one map, keeps a name for its page, draws its picture or tiles and then scans its links.
// The early returns for an unreadable map leave the info in the list without page or picture
// paths.
void HTMLExporter::processMindMapInfo(HtmlMindMapInfo *info)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray data = readRegularFile(info->fileId, maximumMapFileSize, maximumMapReadTime);
    if (data.isNull()) {
        addErrorPair(localized("editor_linked_map_not_found"), info->fileId);
        m_phaseTimes.read += timer.elapsed();
        return;
    }
    const QString cacheDirectory = ExternalProvider::createCacheDirectory();
    if (cacheDirectory.isNull()) {
        addErrorPair(localized("editor_linked_map_not_found"), info->fileId);
        m_phaseTimes.read += timer.elapsed();
        return;
    }
    // The working copy and its pictures go when this map is done; pictures are copied by then.
    OvmxDataCache cache(cacheDirectory);
    cache.open(data);
    // Lets go of the raw file before the map is parsed and drawn, so that both are not held in
    // memory longer than needed.
    data.clear();

    QString title
        = stringWithSaneFileNameLength(stringByRemovingInvalidFileNameCharsAllowSpaces(
                                           QFileInfo(info->fileId).completeBaseName(), false))
              .remove(QLatin1Char('.'));
    if (title.isEmpty())
        title = localized("mindmap_mindmap");
    info->title = title;

    MindMap map(cache.imageStore());
    Error error;
    const QByteArray xml = cache.getMindMapXMLData();
    if (xml.isNull() || !map.readFromData(xml, QString(), 1, &error)) {
        m_phaseTimes.read += timer.elapsed();
        return;
    }
    m_phaseTimes.read += timer.restart();

    // "My Plan" becomes "my_plan", the common stem of the page and of its pictures.
    const QString pageName = title.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
    const QDir root(m_rootDirectory);
    info->htmlFilePath = uniqueFileName(root.filePath(pageName + QStringLiteral(".html")));
    // Writing an empty page at once takes the name, so another map with the same title gets
    // "my_plan (1).html". generateHtmlFiles overwrites it later; only then does the path enter
    // m_files, so the page of a map left out is not packed.
    writeFile(info->htmlFilePath, emptyHtmlFileData());

    // One picture pixel per map point, unless the picture would pass the bitmap limits; its areas
    // are scaled with it. A picture longer than browsers show is split into tiles.
    map.validateElementStates();
    const QRectF bounds = visualAreaToImageBounds(
        MindMapPaintSelection::mindMapPaintSelection(&map, false).visualArea());
    const double scale = pictureScale(bounds);
    MindMapExportOptions options;
    options.setSelectionOnly(false);
    options.setScaleFactor(scale);
    // Halves away from zero, as the renderer sizes the picture.
    const double width = std::round(scale * bounds.width());
    const double height = std::round(scale * bounds.height());
    if (width >= 1 && height >= 1)
        info->pictureSize = QSize(int(width), int(height));
    // With more than one tile the pictures are named "my_plan_1.png", "my_plan_2.png" and so on. A
    // filled tiles list is what makes generateHtmlFiles lay out a tiled page.
    const QList<QRect> tiles = pictureTiles(info->pictureSize, m_maximumPictureSide);
    const bool tiled = tiles.size() > 1;
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        const QString path = uniqueFileName(
            root.filePath(pageName + (tiled ? QLatin1Char('_') + QString::number(i + 1) : QString())
                          + QStringLiteral(".png")));
        if (i == 0)
            info->pngFilePath = path;
        if (tiled)
            info->tiles.append({path, tiles.at(i)});
        QFile picture(path);
        // A cancelled export fails the picture's next write, so that drawing stops at once.
        CancellableDevice device(&picture, m_cancelled);
        // The picture file must be opened before the device around it, because the device records
        // the file's position as its origin when it opens.
        if (!picture.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || !device.open(QIODevice::WriteOnly)
            || !OffscreenRenderer::writeBitmap(&map, MapRenderingFormat::PNG, options, &device,
                                               nullptr, 0, nullptr, tiled ? tiles.at(i) : QRect())
            || !picture.flush())
            break;
        m_files.append(path);
        // Also noted as belonging to this map, so that finishExport can take it off m_files if the
        // map is left out.
        info->ownFiles.append(path);
    }
    m_phaseTimes.render += timer.restart();

    // Has to happen while the map and its cache still exist: the map's own images are copied
    // during the scan. The origin and scale are those of the picture just drawn, so that the areas
    // match it.
    if (info->valid())
        scanLinks(&map, info, bounds.topLeft(), scale);
    m_phaseTimes.links += timer.elapsed();
}

void HTMLExporter::scanLinks(MindMap *mindMap, HtmlMindMapInfo *info, const QPointF &origin,
                             double scale)
{
    // From map points to picture pixels. With the origin at (-100, -50) and scale 0.5, a 40 by 20
    // rectangle at (0, 0) lands at (50, 25) and measures 20 by 10.
    const auto place = [&](const QRectF &rect) {
        return QRectF((rect.left() - origin.x()) * scale, (rect.top() - origin.y()) * scale,
                      rect.width() * scale, rect.height() * scale);
    };
    for (const std::shared_ptr<MindMapNode> &topic : mindMap->nodes()) {
        // Topics folded away are not in the picture: nothing of theirs could be clicked.
        if (!topic->isVisible())
            continue;
        if (DiagramLink *link = topic->diagramLink()) {
            HtmlMapArea area;
            if (convertDiagramLinkToHtmlMapArea(link, info, &area)) {
                QSizeF size;
                // The margins are taken off on both sides, so only the icon itself can be clicked:
                // 20 wide with a margin of 2 leaves 16.
                if (NodeIcon *icon = link->icon())
                    size = QSizeF(icon->size().width() - 2 * icon->hMargin(),
                                  icon->size().height() - 2 * icon->vMargin());
                area.bounds = place(QRectF(topic->diagramLinkOrigin(), size));
                info->mapItems.append(area);
            }
        }
        if (topic->hasNote()) {
            HtmlMapArea area;
            if (generateNoteFile(topic.get(), &area)) {
                // generateNoteFile has just appended its page to m_files, so the last entry is
                // that note. Nothing may be added to m_files between the two calls.
                info->ownFiles.append(m_files.constLast());
                const QPointF centre = MindMapPainter::noteIndicatorCenter(topic.get());
                area.bounds = place(QRectF(centre.x() - 8, centre.y() - 8, 16, 16));
                info->mapItems.append(area);
            }
        }
        for (const std::shared_ptr<ContainedElement> &element : topic->containedElements()) {
            if (element->elementType() != ElementTypeImage)
                continue;
            auto *image = static_cast<MindMapImage *>(element.get());
            HtmlMapArea area;
            if (convertImageLinkToHtmlArea(mindMap, image, info, &area)) {
                area.bounds = place(image->bounds());
                info->mapItems.append(area);
            }
        }
    }
}

// True means that the type and target of the area are set; its bounds are left to scanLinks. False
// means that the topic's link gets no area, in most cases with an entry in the error list.
bool HTMLExporter::convertDiagramLinkToHtmlMapArea(DiagramLink *link, HtmlMindMapInfo *info,
                                                   HtmlMapArea *area)
{
    const QString linkId = link->linkID();
    switch (link->linkType()) {
    case DiagramLink::LinkTypeLocalMap:
        addErrorPair(localized("editor_linked_local_mindmap_in_cloud_error"), linkId);
        return false;
    case DiagramLink::LinkTypeURL:
        if (convertURLLinkToHtmlArea(linkId, info, area))
            return true;
        addErrorPair(localized("cannot_open_linked_document"), linkId);
        return false;
    case DiagramLink::LinkTypeCloudMap: {
        const QString path = MindMapStorage::expandCloudLinkRelativeTo(linkId, info->fileId);
        // A map that links to itself gets neither an area nor an error; the reader is already on
        // that page.
        if (path == info->fileId)
            return false;
        // Linked maps are published under the rules of linked files.
        if (isPrivateFile(path, m_ownFolder)) {
            addErrorPair(localized("cannot_open_linked_document"), linkId);
            return false;
        }
        // Two separate records: the first queues the map for reading, the second offers it to the
        // user. The expanded path serves as the id in both and in the area, which is how
        // finishExport and generateHtmlFiles find the map again.
        addMindMapInfo(path);
        addLinkedMap(path);
        area->linkType = HtmlMapArea::LinkTypeMap;
        area->linkId = path;
        return true;
    }
    case DiagramLink::LinkTypeCloudDocument:
        if (convertURLLinkToHtmlArea(
                MindMapStorage::expandCloudLinkRelativeTo(linkId, info->fileId), info, area))
            return true;
        addErrorPair(localized("cannot_open_linked_document"), linkId);
        return false;
    case DiagramLink::LinkTypeEmailContact:
        area->linkType = HtmlMapArea::LinkTypeEmail;
        // An e-mail area always carries this prefix, which generateHtmlFiles cuts off again by its
        // length.
        area->linkId = QStringLiteral("mailto:") + linkId;
        return true;
    default:
        return false;
    }
}

// A link set on the image wins, and if it cannot be published there is no fallback. Without one,
// the area leads to the image file itself, copied into the site.
bool HTMLExporter::convertImageLinkToHtmlArea(MindMap *mindMap, MindMapImage *image,
                                              HtmlMindMapInfo *info, HtmlMapArea *area)
{
    if (const QString link = image->imageLink(); !link.isEmpty()) {
        if (convertURLLinkToHtmlArea(link, info, area))
            return true;
        addErrorPair(localized("cannot_open_linked_document"), link);
        return false;
    }
    const QString hash = image->imageHash();
    if (hash.isEmpty())
        return false;
    const std::shared_ptr<CustomImageStore> &store = mindMap->imageStore();
    const QString path = store ? store->customImageFilePath(hash) : QString();
    // The map's own pictures are part of the map, not files of the user to list.
    m_embeddingMapPicture = true;
    // While the flag is set, embedFile skips the test for private files, since the image comes
    // from the map's working copy, and copies it at once.
    const bool embedded
        = !path.isEmpty() && QFileInfo::exists(path) && convertURLLinkToHtmlArea(path, info, area);
    // Cleared before any return. Left set, it would let the next linked file of the user be copied
    // without the test and without being listed.
    m_embeddingMapPicture = false;
    if (embedded)
        return true;
    m_errors << localized("cannot_open_linked_document")
             << linkLinePrefix + QStringLiteral("Image MD5: ") + hash;
    return false;
}

// Tries the forms of a link in turn: a page of a PDF, an address with a protocol, a mail address,
// and at last a plain file path. Each step into a cloud link raises depth by one, and a depth
// above maximumLinkDepth is refused, so links that lead in a circle end.
bool HTMLExporter::convertURLLinkToHtmlArea(const QString &link, HtmlMindMapInfo *info,
                                            HtmlMapArea *area, int depth)
{
    if (link.isEmpty() || depth > maximumLinkDepth)
        return false;
    // A link to a page of a PDF, as a path or a file URL, publishes the whole file.
    if (const std::optional<PdfLinkParams> pdf = PdfPreviewManager::extractFilePdfLinkParams(link))
        return embedFile(pdf->path, info, area);
    QString protocol;
    QString document;
    if (ProtocolUtils::convertLink(link, &protocol, &document)) {
        if (protocol.compare(QLatin1String("assets-library"), Qt::CaseInsensitive) == 0)
            return false;
        if (protocol.compare(QLatin1String("cloud"), Qt::CaseInsensitive) == 0)
            return convertURLLinkToHtmlArea(
                MindMapStorage::expandCloudLinkRelativeTo(document, info->fileId), info, area,
                depth + 1);
        // The scheme is tested on the resolved URL, the one that is published, and not on the
        // protocol split off above.
        const QUrl url = DiagramLink::resolveURLString(link);
        if (!url.isValid() || !isPublishedScheme(url.scheme()))
            return false;
        area->linkType = HtmlMapArea::LinkTypeURL;
        area->linkId = QString::fromLatin1(url.toEncoded());
        return true;
    }
    // An address without "//", which only e-mail links have among the published ones.
    const QUrl url(link, QUrl::StrictMode);
    if (url.isValid() && url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0) {
        area->linkType = HtmlMapArea::LinkTypeEmail;
        // Keeps only the path, which is the recipient; a query with a subject or text is dropped.
        // It is encoded again when the page is written.
        area->linkId = QStringLiteral("mailto:") + url.path();
        return true;
    }
    return embedFile(link, info, area);
}

// Gives a local file its place under "files/" and points the area to it. The map's own images are
// copied right away, whereas the user's files only get an empty placeholder and an entry in the
// pending list, and finishExport copies them if they are chosen.
bool HTMLExporter::embedFile(const QString &path, HtmlMindMapInfo *info, HtmlMapArea *area)
{
    // Relative paths have no folder to be relative to; the editor does not open them either.
    if (!QDir::isAbsolutePath(path))
        return false;
    const QString source = QFileInfo(path).canonicalFilePath();
    // A map from someone else may link to keys or to the system's files: never published.
    if (source.isEmpty() || (!m_embeddingMapPicture && isPrivateFile(path, m_ownFolder)))
        return false;
    // Keyed by the resolved path, so several links to one file, even by way of symbolic links,
    // share one copy and one entry in the user's list.
    if (const auto found = m_embeddedFiles.constFind(source); found != m_embeddedFiles.constEnd()) {
        area->linkType = HtmlMapArea::LinkTypeFile;
        area->linkId = *found;
        return true;
    }
    QString name
        = stringByRemovingInvalidFileNameCharsAllowSpaces(QFileInfo(path).fileName(), true);
    if (name.isEmpty())
        name = QStringLiteral("file");
    const QString target = uniqueFileName(QDir(m_filesDirectory).filePath(name));
    if (m_embeddingMapPicture) {
        // Part of the map: copied now, before its working copy goes.
        if (!copyRegularFile(source, target))
            return false;
        info->ownFiles.append(target);
    } else {
        // Listed for the user before anything is copied; the name is kept meanwhile.
        qint64 size = 0;
        // Opened only to learn whether the file can be read, is a regular file and keeps within
        // the size limit. One that fails is reported as a broken link now instead of being
        // offered.
        const int fd = openRegularFile(source, MaximumArchiveEntrySize, &size);
        if (fd < 0)
            return false;
        ::close(fd);
        QFile placeholder(target);
        // Creates the empty file that holds the name, so that a second file called "a.pdf" from
        // another folder becomes "a (1).pdf".
        if (!placeholder.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        m_pendingFiles.append({source, path, target, false, isInside(source)});
    }
    m_files.append(target);
    // Relative to the root of the site and not yet encoded. finishExport compares this exact text
    // to find the areas of a file, so the encoding waits until the page is written.
    const QString link = QStringLiteral("files/") + QFileInfo(target).fileName();
    m_embeddedFiles.insert(source, link);
    area->linkType = HtmlMapArea::LinkTypeFile;
    area->linkId = link;
    return true;
}

bool HTMLExporter::generateNoteFile(MindMapNode *node, HtmlMapArea *area)
{
    const QString text = node->textAsPlainText();
    const QString note = node->noteAsPlainText();
    HtmlElement html(QStringLiteral("html"));
    HtmlElement *head = html.addElement(QStringLiteral("head"));
    head->addElement(QStringLiteral("title"))
        ->addText(formatWithArguments(QStringLiteral("%@ - %@"), {localized("note_title"), text}));
    // Note pages lie one folder below the root, hence the "../" before the icon's name.
    head->addElement(QStringLiteral("link"))
        ->setAttribute(QStringLiteral("rel"), QStringLiteral("shortcut icon"))
        ->setAttribute(QStringLiteral("type"), QStringLiteral("image/png"))
        ->setAttribute(QStringLiteral("href"), QStringLiteral("../favicon.png"));
    HtmlElement *body = html.addElement(QStringLiteral("body"));
    addTextToNode(body->addElement(QStringLiteral("h2")), text);
    body->addElement(QStringLiteral("hr"));
    addTextToNode(body->addElement(QStringLiteral("p")), note);

    // Counts on through all the maps of the export, since their notes share one folder.
    ++m_noteIndex;
    const QString path
        = uniqueFileName(QDir(m_notesDirectory)
                             .filePath(QStringLiteral("note_") + QString::number(m_noteIndex)
                                       + QStringLiteral(".html")));
    if (!writeFile(path, html.documentData()))
        return false;
    m_files.append(path);
    area->linkType = HtmlMapArea::LinkTypeNote;
    area->linkId = QStringLiteral("notes/") + QFileInfo(path).fileName();
    // The text travels with the area as well, to become its tooltip on the map's page.
    area->note = note;
    return true;
}

// Must follow the pruning in finishExport: it writes whatever areas are still in the infos and
// replaces the empty pages made earlier.
void HTMLExporter::generateHtmlFiles()
{
    for (const std::shared_ptr<HtmlMindMapInfo> &info : std::as_const(m_mindMapFileInfos)) {
        if (!info->valid())
            continue;
        HtmlElement html(QStringLiteral("html"));
        HtmlElement *head = html.addElement(QStringLiteral("head"));
        head->addElement(QStringLiteral("title"))->addText(info->title);
        head->addElement(QStringLiteral("link"))
            ->setAttribute(QStringLiteral("rel"), QStringLiteral("shortcut icon"))
            ->setAttribute(QStringLiteral("type"), QStringLiteral("image/png"))
            ->setAttribute(QStringLiteral("href"), QStringLiteral("favicon.png"));
        HtmlElement *body = html.addElement(QStringLiteral("body"));
        // The areas with their links; none where the linked map has no page.
        QList<std::pair<const HtmlMapArea *, QString>> areas;
        for (const HtmlMapArea &item : std::as_const(info->mapItems)) {
            QString href;
            switch (item.linkType) {
            case HtmlMapArea::LinkTypeMap: {
                const HtmlMindMapInfo *target = findMindMapInfo(item.linkId);
                // Inside the switch, continue belongs to the surrounding loop, so the whole area
                // is skipped and not just this case.
                if (!target || !target->valid())
                    continue;
                href = encodeRelativeLink(target->htmlFileName());
                break;
            }
            case HtmlMapArea::LinkTypeURL:
                href = item.linkId;
                break;
            case HtmlMapArea::LinkTypeEmail:
                // Skips the 7 characters of "mailto:" so that its colon is not encoded. "@" and
                // "+" are left as they are, being ordinary in mail addresses.
                href = QStringLiteral("mailto:")
                    + QString::fromLatin1(
                           QUrl::toPercentEncoding(item.linkId.mid(7), QByteArrayLiteral("@+")));
                break;
            default:
                // Notes and files, whose ids are unencoded paths relative to the root.
                href = encodeRelativeLink(item.linkId);
                break;
            }
            // Holds a pointer into mapItems, so that list must not change until this page is
            // written.
            areas.append({&item, href});
        }
        const auto addArea = [](HtmlElement *map, const HtmlMapArea &item, const QString &href,
                                const QString &coords) {
            HtmlElement *area = map->addElement(QStringLiteral("area"));
            area->setAttribute(QStringLiteral("shape"), QStringLiteral("rect"))
                ->setAttribute(QStringLiteral("coords"), coords)
                ->setAttribute(QStringLiteral("href"), href);
            if (item.linkType == HtmlMapArea::LinkTypeURL)
                area->setAttribute(QStringLiteral("target"), QStringLiteral("_blank"));
            if (!item.note.isEmpty())
                area->setAttribute(QStringLiteral("title"),
                                   cutText(item.note, MaximumNoteTitleLength));
        };
        if (info->tiles.isEmpty()) {
            HtmlElement *img = body->addElement(QStringLiteral("img"));
            img->setAttribute(QStringLiteral("src"), encodeRelativeLink(info->pngFileName()))
                ->setAttribute(QStringLiteral("border"), QStringLiteral("none"));
            if (!info->mapItems.isEmpty()) {
                img->setAttribute(QStringLiteral("usemap"), QStringLiteral("#map"));
                HtmlElement *map = body->addElement(QStringLiteral("map"));
                map->setAttribute(QStringLiteral("name"), QStringLiteral("map"));
                for (const auto &[item, href] : std::as_const(areas)) {
                    const QRectF &r = item->bounds;
                    addArea(map, *item, href,
                            coordinate(r.left()) + QLatin1Char(',') + coordinate(r.top())
                                + QLatin1Char(',') + coordinate(r.right()) + QLatin1Char(',')
                                + coordinate(r.bottom()));
                }
            }
        } else {
            // The tiles lie edge to edge at their places in a box of the whole picture's size,
            // each with the areas on it cut at its edges: an area across tiles is in each.
            const auto pixels = [](int value) {
                return QString::number(value) + QStringLiteral("px");
            };
            HtmlElement *box = body->addElement(QStringLiteral("div"));
            box->setAttribute(QStringLiteral("style"),
                              QStringLiteral("position:relative;width:")
                                  + pixels(info->pictureSize.width()) + QStringLiteral(";height:")
                                  + pixels(info->pictureSize.height()));
            // Whole pixels first, as a single picture's areas are written, then cut.
            const auto whole = [](qreal value) {
                // Limited before the conversion, because turning a floating-point number outside
                // the integer's range into an integer is undefined.
                return qint64(std::clamp<qreal>(std::round(value), -1e15, 1e15));
            };
            for (qsizetype t = 0; t < info->tiles.size(); ++t) {
                const QRect &tile = info->tiles.at(t).rect;
                HtmlElement *img = box->addElement(QStringLiteral("img"));
                img->setAttribute(
                       QStringLiteral("src"),
                       encodeRelativeLink(QFileInfo(info->tiles.at(t).pngFilePath).fileName()))
                    ->setAttribute(QStringLiteral("border"), QStringLiteral("none"))
                    ->setAttribute(QStringLiteral("width"), QString::number(tile.width()))
                    ->setAttribute(QStringLiteral("height"), QString::number(tile.height()))
                    ->setAttribute(QStringLiteral("style"),
                                   QStringLiteral("position:absolute;left:") + pixels(tile.left())
                                       + QStringLiteral(";top:") + pixels(tile.top()));
                HtmlElement *map = nullptr;
                for (const auto &[item, href] : std::as_const(areas)) {
                    const QRectF &r = item->bounds;
                    // Cuts the area to the tile, with right and bottom exclusive; QRect::right()
                    // is the last pixel inside, hence the + 1 below. With tiles 0 to 2999 and 3000
                    // to 5999, an area from 2990 to 3010 becomes 2990 to 3000 on the first and
                    // 3000 to 3010 on the second.
                    const qint64 left = std::max<qint64>(whole(r.left()), tile.left());
                    const qint64 top = std::max<qint64>(whole(r.top()), tile.top());
                    const qint64 right = std::min<qint64>(whole(r.right()), tile.right() + 1);
                    const qint64 bottom = std::min<qint64>(whole(r.bottom()), tile.bottom() + 1);
                    // The area lies on another tile, only touches this one's edge or has no
                    // extent.
                    if (right <= left || bottom <= top)
                        continue;
                    // The map element is made with the first area that falls on the tile, so a
                    // tile without areas gets none. Each name carries the tile's number, since all
                    // the maps are on one page.
                    if (!map) {
                        const QString name = QStringLiteral("map_") + QString::number(t + 1);
                        img->setAttribute(QStringLiteral("usemap"), QLatin1Char('#') + name);
                        map = body->addElement(QStringLiteral("map"));
                        map->setAttribute(QStringLiteral("name"), name);
                    }
                    // Measured from the tile's own corner: the part from 3000 to 3010 on a tile
                    // that starts at 3000 is written as 0 to 10.
                    addArea(map, *item, href,
                            QString::number(left - tile.left()) + QLatin1Char(',')
                                + QString::number(top - tile.top()) + QLatin1Char(',')
                                + QString::number(right - tile.left()) + QLatin1Char(',')
                                + QString::number(bottom - tile.top()));
                }
            }
        }
        if (writeFile(info->htmlFilePath, html.documentData()))
            m_files.append(info->htmlFilePath);
    }
}

// Packs exactly the files listed in m_files; whatever else lies in the staging folder stays out. A
// file that cannot be added is reported and the others still go in, while cancelling discards the
// archive.
void HTMLExporter::zipGeneratedFiles(const QString &archivePath)
{
    ZipArchive archive;
    if (!archive.CreateZipFile2(archivePath)) {
        m_errors << localized("share_handler_error_creating_export_store");
        return;
    }
    const QString prefix = m_rootDirectory + QLatin1Char('/');
    for (const QString &path : std::as_const(m_files)) {
        if (isCancelled()) {
            archive.discardZipFile();
            return;
        }
        // Entry names are relative to the site's root.
        const QString name = path.startsWith(prefix) ? path.mid(prefix.size()) : QString();
        // Pictures are compressed already.
        const bool stored = path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
        if (name.isEmpty() || !archive.addFileToZip(path, name, !stored))
            addErrorPair(localized("website_export_error_file_not_packed"), name);
    }
    if (!archive.CloseZipFile2())
        m_errors << localized("share_handler_error_creating_export_store");
}

void HTMLExporter::showErrors(QWidget *parent) const
{
    if (m_errors.isEmpty() && m_embeddedSources.isEmpty())
        return;
    // Applied to the errors and to the published files separately, so that a long list of errors
    // cannot push the published files out of the message.
    const auto shortened = [](QStringList lines) {
        if (lines.size() > MaximumShownLines) {
            lines.resize(MaximumShownLines);
            lines.append(QStringLiteral("[…]"));
        }
        return lines;
    };
    QStringList lines = shortened(m_errors);
    // The copied files are published with the site: the user is told which.
    if (!m_embeddedSources.isEmpty()) {
        if (!lines.isEmpty())
            lines.append(QString());
        lines.append(localized("website_export_embedded_files"));
        lines += shortened(m_embeddedSources);
    }
    AlertRequest alert;
    alert.style = AlertRequest::Informational;
    alert.messageText = localized("action_export_as_website");
    // The warning caption appears only when something went wrong; a message that merely lists the
    // published files goes without it.
    alert.informativeText
        = (m_errors.isEmpty() ? QString() : localized("warning_caption") + QStringLiteral("\n\n"))
        + lines.join(QLatin1Char('\n'));
    alert.buttons = {localized("ok_button_title")};
    AlertPresenter::presenter()->runAlert(alert, parent);
}
