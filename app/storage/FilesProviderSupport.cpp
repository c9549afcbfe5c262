/*
 * Holds the file work that map providers share: drawing a folder icon, checking names, moving
 * items, opening documents and links, copying pictures and reading map data. Names are checked
 * with isPlainFileName() before a move or a copy touches the disk. Failures reach the caller as
 * false, null or a reason text, or the user as an alert or an editor notification. The one piece
 * of shared state is the document opener, which has to be set before openDocumentAtPath() has any
 * effect.
 */
#include "app/storage/FilesProviderSupport.h"

#include "app/kit/Presenters.h"
#include "app/storage/ExternalDocument.h"
#include "app/storage/OV2Provider.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/interfaces/EditorInterface.h"
#include "core/support/DataUtils.h"
#include "platform/foundation/Localized.h"

#include <QDesktopServices>
#include <QUrl>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>

QImage filesProviderFolderImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The picture is laid out on a grid of 16 by 16 units and scales with the side: at 128 a unit
    // is 8 pixels, so the body starts at (8, 32) and measures 112 by 80.
    const qreal unit = side / 16.0;
    QPainterPath tab;
    tab.addRoundedRect(QRectF(1 * unit, 2.5 * unit, 6 * unit, 3 * unit), unit, unit);
    painter.fillPath(tab, QColor(0x3a, 0x86, 0xd4));
    QPainterPath body;
    body.addRoundedRect(QRectF(1 * unit, 4 * unit, 14 * unit, 10 * unit), unit, unit);
    painter.fillPath(body, QColor(0x5a, 0xa9, 0xf0));
    return image;
}

bool isPlainFileName(const QString &name)
{
    // A zero character is refused as well, because system calls take it as the end of the name and
    // would act on a shorter one.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

namespace {

// Returns false in every case, so a check can store its reason and leave in one statement; the
// reason is dropped when the caller passed no place for it.
bool fail(QString *failure, const QString &reason)
{
    if (failure)
        *failure = reason;
    return false;
}

// The folder with links resolved; null when it does not exist.
QString canonicalFolder(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// The added slash keeps "/maps/ab" from counting as below "/maps/a". The root folder needs its own
// case, since it would otherwise be compared as "//".
bool isSameOrBelow(const QString &path, const QString &folder)
{
    return path == folder || folder == QLatin1String("/")
        || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

bool safeMovePath(const QString &source, const QString &target, const QString &root,
                  QString *failure)
{
    const QFileInfo sourceInfo(source);
    const QFileInfo targetInfo(target);
    if (source.isEmpty() || target.isEmpty() || !QDir::isAbsolutePath(source)
        || !QDir::isAbsolutePath(target))
        return fail(failure, QStringLiteral("Not a full path"));
    // exists() follows links and is false for a link whose target is gone; such a link is still an
    // item that can be moved.
    if (!sourceInfo.exists() && !sourceInfo.isSymLink())
        return fail(failure, QStringLiteral("The item does not exist"));
    if (!isPlainFileName(targetInfo.fileName()))
        return fail(failure, QStringLiteral("Not a valid name"));
    // A dangling link also occupies its name, though exists() does not see it.
    if (targetInfo.exists() || targetInfo.isSymLink())
        return fail(failure, QStringLiteral("An item with that name already exists"));
    // The parents are resolved rather than the items, because the target does not exist yet and
    // would resolve to an empty path.
    const QString sourceParent = canonicalFolder(sourceInfo.path());
    const QString targetParent = canonicalFolder(targetInfo.path());
    if (sourceParent.isEmpty() || targetParent.isEmpty())
        return fail(failure, QStringLiteral("The folder does not exist"));
    // Moving "/m/a" to "/m/a/b/c" stops here, as the parent "/m/a/b" lies below "/m/a". A link to
    // a folder is exempt, because the rename moves the link itself and not the folder behind it.
    if (sourceInfo.isDir() && !sourceInfo.isSymLink()) {
        const QString folder = sourceInfo.canonicalFilePath();
        if (isSameOrBelow(targetParent, folder))
            return fail(failure, QStringLiteral("A folder cannot move into itself"));
    }
    // An item directly in the root passes, since its parent equals the root. An empty root
    // switches this check off.
    if (!root.isEmpty()) {
        const QString rootFolder = canonicalFolder(root);
        if (rootFolder.isEmpty() || !isSameOrBelow(sourceParent, rootFolder)
            || !isSameOrBelow(targetParent, rootFolder))
            return fail(failure, QStringLiteral("Outside the folder"));
    }
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    // No replacing, even when another program made the target since the checks above.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // These two errors mean that the flag or the call is not supported. Any other error ends the
    // move here; an existing target in particular must not get to the plain rename below, which
    // would replace it.
    if (errno != EINVAL && errno != ENOSYS)
        return fail(failure, QString::fromLocal8Bit(std::strerror(errno)));
    // File systems without the flag: the checks above stand.
    if (::rename(from.constData(), to.constData()) == 0)
        return true;
    return fail(failure, QString::fromLocal8Bit(std::strerror(errno)));
}

namespace {

DocumentOpener &documentOpener()
{
    static DocumentOpener opener;
    return opener;
}

} // namespace

void setDocumentOpener(DocumentOpener opener)
{
    documentOpener() = std::move(opener);
}

void openDocumentAtPath(const QString &path)
{
    // An empty std::function tests false, and calling one would throw.
    if (!path.isEmpty() && documentOpener())
        documentOpener()(path);
}

namespace {

void showOkAlert(const QString &message, const QString &informative)
{
    AlertRequest request;
    request.messageText = message;
    request.informativeText = informative;
    request.buttons = {localized("ok_button_title")};
    AlertPresenter::presenter()->runAlert(request, nullptr);
}

} // namespace

void openStorageOfFile(MindMapProvider *provider, const QString &mindMapId, const QString &path,
                       const QVariantMap &info)
{
    if (!mindMapId.isEmpty() && !path.isEmpty() && QFileInfo(path).isFile()) {
        // Without a main editor nothing opens and no alert appears; the alert below is for a
        // missing id, path or file.
        if (EditorInterface *editor = EditorInterfaces::mainEditorInterface())
            editor->openStorage(provider, mindMapId, info.value(QStringLiteral("guid")));
        return;
    }
    showOkAlert(localized("cannot_open_linked_document"),
                localized("editor_linked_map_not_found") + QLatin1Char('\n') + path);
}

void openLocalDocumentLink(const QString &link)
{
    if (link.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(link)))
        showOkAlert(localized("editor_linked_invalid_doc_link"),
                    localized("cannot_open_linked_document"));
}

QString copyMediaIntoFolder(const QString &path, const QString &folder, const QString &targetName)
{
    if (!isPlainFileName(targetName))
        return {};
    // With "a.png" already in the folder the copy becomes "a (1).png".
    const QString target = OV2Provider::uniqueFilePath(folder + QLatin1Char('/') + targetName);
    QFile source(path);
    // QFile::copy() does not overwrite, so a target that appeared after the name was chosen makes
    // the copy fail.
    if (!source.copy(target)) {
        FeedbackCenter::feedbackCenter().showEditorNotification(localized("error_caption"),
                                                                source.errorString(), 2);
        return {};
    }
    return target;
}

QByteArray mindMapXmlScanDataOfFile(const QString &path)
{
    const QByteArray data = ExternalDocument::readSourceData(path);
    if (data.isEmpty())
        return {};
    // The content decides, not the extension: a ZIP signature means a container whose map document
    // has to be extracted, and other bytes are returned as they are.
    if (hasPKZIPSignature(data))
        return OvmxArchiveReader::createWithData(data)->extractMindMapDocument();
    return data;
}
