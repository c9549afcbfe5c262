/*
 * Keeps a folder of template files in step with a built-in table and turns the folder into the
 * list shown to the user. The constructor fills the table before it touches the folder. A built-in
 * is tied to its table row by its exact file name, which holds the version, so nothing else
 * records what is installed. Listing reads the folder afresh, while pictures come from two caches
 * keyed by path, one for each appearance. An empty folder path means there is no folder: listing
 * then gives only the blank map, and adding, importing and deleting do nothing.
 */
#include "app/storage/TemplatesManager.h"

#include "app/storage/ExternalProvider.h"
#include "app/storage/SafeFileWriter.h"
#include "core/formats/MindMapFormats.h"
#include "core/formats/OvmxDataCache.h"
#include "core/formats/OvmxMindMapReader.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintFlags.h"
#include "core/support/AppPaths.h"
#include "core/support/DataUtils.h"
#include "core/support/NamedColors.h"
#include "core/support/StringUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace {

// The leading dot hides these files on Unix-like systems, so a listing must ask for hidden files;
// the same prefix is what marks an entry as a system one.
const QString SystemPrefix = QStringLiteral(".system.");
const QString TemplateExtension = QStringLiteral("ovmx");
const QString BlankFileName = QStringLiteral(".system.blank.ovmx");
const QString ClipboardFileName = QStringLiteral(".system.clipbrd.ovmx");
// Template files are read whole; the cap keeps a stray huge file from being loaded.
constexpr double ReadTimeLimit = 30.0;

// Held by pointer so that resetInstance() can destroy the manager and a later instance() can make
// another.
std::unique_ptr<TemplatesManager> &sharedManager()
{
    static std::unique_ptr<TemplatesManager> manager;
    return manager;
}

QString &resourceFolderOverride()
{
    static QString folder;
    return folder;
}

QImage drawBlankThumbnail(const QColor &fill)
{
    // Twice the pixels, so the frame stays sharp on high-density screens.
    constexpr qreal scale = 2.0;
    QImage image(int(TemplatesManager::ThumbnailWidth * scale),
                 int(TemplatesManager::ThumbnailHeight * scale),
                 QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, which then works in logical units: the frame below is given
    // in 192 x 108, not in the 384 x 216 pixels.
    image.setDevicePixelRatio(scale);
    image.fill(fill);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor::fromRgbF(0.0f, 122.0f / 255.0f, 1.0f, 1.0f));
    pen.setWidthF(1.0);
    painter.setPen(pen);
    // A pen one unit wide reaches half a unit to each side of the path, so the half-unit inset,
    // from 0.5 to 191.5 across, keeps the whole frame inside the image.
    painter.drawRect(QRectF(0.5, 0.5, TemplatesManager::ThumbnailWidth - 1.0,
                            TemplatesManager::ThumbnailHeight - 1.0));
    return image;
}

// A name that starts with a dot is hidden, and ".system." names are the application's own,
// which the next start deletes: user templates never get one.
QString withoutLeadingDots(const QString &name)
{
    qsizetype start = 0;
    while (start < name.size() && name.at(start) == u'.')
        ++start;
    return name.mid(start).trimmed();
}

bool writeTemplateFile(const QByteArray &data, const QString &path)
{
    return SafeFileWriter::writeData(data, path);
}

} // namespace

TemplateDefinition::TemplateDefinition(const QString &resource, quint64 version,
                                       const QString &baseName, const QString &title)
    : m_resource(resource)
    , m_title(title)
    , m_version(version)
{
    // Base name "timeline" with version 6 gives ".system.timeline_6.ovmx". Without a base name the
    // file name stays null, and installing and both lookups pass the definition over.
    if (!baseName.isEmpty())
        m_fileName
            = SystemPrefix + baseName + u'_' + QString::number(version) + u'.' + TemplateExtension;
}

TemplatesManager &TemplatesManager::instance()
{
    std::unique_ptr<TemplatesManager> &manager = sharedManager();
    if (!manager)
        manager = std::make_unique<TemplatesManager>();
    return *manager;
}

void TemplatesManager::resetInstance()
{
    // References obtained from instance() before this call must not be used after it.
    sharedManager().reset();
}

TemplatesManager::TemplatesManager()
{
    // With an empty table the cleanup would find no definition for any installed built-in, delete
    // them all and install none.
    initDefinitions();
    initTemplatesDirectory();
}

QString TemplatesManager::resourceFolder()
{
    const QString &folder = resourceFolderOverride();
    return folder.isEmpty() ? QStringLiteral(":/templates") : folder;
}

void TemplatesManager::initDefinitions()
{
    struct Row
    {
        const char *resource;
        quint64 version;
        const char *baseName;
        const char *titleKey;
    };
    // Row order is the order of the built-ins in the list. A raised version gives a new file name,
    // so the next manager made deletes the old file and writes the new one.
    static constexpr Row rows[] = {
        {"template_mind_map", 6, "mind_map", "mindmap_mindmap"},
        {"template_timeline", 6, "timeline", "template_title_timeline"},
        {"template_todo_simple", 6, "todo_simple", "template_title_todo_simple"},
        {"template_todo_grouped", 6, "todo_grouped", "template_title_todo_grouped"},
        {"template_meeting", 6, "meeting", "template_title_meeting"},
        {"template_smart", 6, "smart", "template_title_smart"},
        {"template_swot", 6, "swot_analysis", "template_title_swot_analysis"},
        {"template_week_planner", 6, "week_planner", "template_title_week_planner"},
        {"template_month_planner", 7, "month_planner", "template_title_month_planner"},
        {"template_flowchart", 7, "flowchart", "template_title_flowchart"},
        {"template_organogram", 6, "organogram", "template_title_organogram"},
    };
    for (const Row &row : rows) {
        m_definitions.append(std::make_shared<TemplateDefinition>(
            QString::fromLatin1(row.resource), row.version, QString::fromLatin1(row.baseName),
            localized(row.titleKey)));
    }
}

void TemplatesManager::initTemplatesDirectory()
{
    const QString folder = AppPaths::instance().orvellaStoreSubDirPath(QStringLiteral("templates"));
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    m_templateDirectory = folder;

    // Older versions of the built-ins, and built-ins no longer shipped, go.
    for (const std::shared_ptr<TemplateInfo> &info : readTemplateFiles()) {
        if (!info->isSystem())
            continue;
        // Whole names are compared: the table has the flowchart at 7, so a file
        // ".system.flowchart_6.ovmx" has no definition and is removed.
        const std::shared_ptr<TemplateDefinition> definition = getDefinition(*info);
        if (!definition || definition->version() != info->version())
            QFile::remove(info->fileName());
    }
    const QDir directory(m_templateDirectory);
    for (const std::shared_ptr<TemplateDefinition> &definition : std::as_const(m_definitions)) {
        if (definition->fileName().isEmpty())
            continue;
        const QString target = directory.filePath(definition->fileName());
        // An installed file is not compared with the resource, so a changed map reaches a folder
        // that already has it only under a raised version.
        if (itemExistsAtPath(target))
            continue;
        QFile resource(resourceFolder() + u'/' + definition->resource() + u'.' + TemplateExtension);
        if (!resource.open(QIODevice::ReadOnly))
            continue;
        writeTemplateFile(resource.readAll(), target);
    }
}

QList<std::shared_ptr<TemplateInfo>> TemplatesManager::readTemplateFiles() const
{
    QList<std::shared_ptr<TemplateInfo>> templates;
    if (m_templateDirectory.isEmpty())
        return templates;
    const QDir directory(m_templateDirectory);
    const QStringList names
        = directory.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : names) {
        const QFileInfo file(name);
        // A clipboard file may remain from an earlier call; its entry comes only from
        // addClipboardTemplate(), which has just written it.
        if (file.suffix() != TemplateExtension || name == BlankFileName
            || name == ClipboardFileName)
            continue;
        auto info = std::make_shared<TemplateInfo>();
        info->setFileName(directory.filePath(name));
        info->setTitle(name.left(name.size() - TemplateExtension.size() - 1));
        info->setIsSystem(name.startsWith(SystemPrefix));
        if (info->isSystem()) {
            // ".system.swot_analysis_6" leaves "swot_analysis_6"; cutting at the last underscore
            // gives title "swot_analysis" and version 6, although the name has an underscore of
            // its own.
            const QString rest = info->title().mid(SystemPrefix.size());
            const qsizetype underscore = rest.lastIndexOf(u'_');
            if (underscore >= 0) {
                info->setTitle(rest.left(underscore));
                const QString digits = rest.mid(underscore + 1);
                qsizetype length = 0;
                // isDigit() also accepts digits of other scripts, so the code unit limit keeps to
                // 0 to 9. Reading stops at the first other character: "6b" gives 6, and no digits
                // give 0.
                while (length < digits.size() && digits.at(length).isDigit()
                       && digits.at(length).unicode() < 128)
                    ++length;
                info->setVersion(digits.left(length).toULongLong());
            }
        }
        templates.append(info);
    }
    return templates;
}

std::shared_ptr<TemplateDefinition> TemplatesManager::getDefinition(const TemplateInfo &info) const
{
    const QString name = QFileInfo(info.fileName()).fileName();
    for (const std::shared_ptr<TemplateDefinition> &definition : m_definitions) {
        if (!definition->fileName().isEmpty() && definition->fileName() == name)
            return definition;
    }
    return nullptr;
}

// The reverse of getDefinition(), searching a list already read so that the folder is not read
// again for each built-in. Null means the file is not installed, and getTemplates() then leaves
// that built-in out.
std::shared_ptr<TemplateInfo>
TemplatesManager::getTemplateFile(const TemplateDefinition &definition,
                                  const QList<std::shared_ptr<TemplateInfo>> &templates)
{
    for (const std::shared_ptr<TemplateInfo> &info : templates) {
        if (info->isSystem() && !definition.fileName().isEmpty()
            && QFileInfo(info->fileName()).fileName() == definition.fileName())
            return info;
    }
    return nullptr;
}

QList<std::shared_ptr<TemplateInfo>> TemplatesManager::getTemplates(bool darkMode)
{
    const QList<std::shared_ptr<TemplateInfo>> files = readTemplateFiles();
    QList<std::shared_ptr<TemplateInfo>> result;
    result.append(TemplateInfo::blankTemplate());
    addClipboardTemplate(result);
    for (const std::shared_ptr<TemplateDefinition> &definition : std::as_const(m_definitions)) {
        if (const std::shared_ptr<TemplateInfo> info = getTemplateFile(*definition, files)) {
            info->setTitle(definition->title());
            result.append(info);
        }
    }
    QList<std::shared_ptr<TemplateInfo>> user;
    for (const std::shared_ptr<TemplateInfo> &info : files) {
        if (!info->isSystem())
            user.append(info);
    }
    // Titles that differ only in case compare as equal and keep their order from the folder
    // listing.
    std::stable_sort(
        user.begin(), user.end(),
        [](const std::shared_ptr<TemplateInfo> &a, const std::shared_ptr<TemplateInfo> &b) {
            return a->title().compare(b->title(), Qt::CaseInsensitive) < 0;
        });
    result.append(user);
    // Pictures come last, after addClipboardTemplate() has dropped the cached ones for its file.
    // The blank entry has no file name and so gets the blank picture.
    for (const std::shared_ptr<TemplateInfo> &info : std::as_const(result))
        info->setThumbnail(getThumbnail(info->fileName(), darkMode));
    return result;
}

void TemplatesManager::addClipboardTemplate(QList<std::shared_ptr<TemplateInfo>> &templates)
{
    if (m_templateDirectory.isEmpty())
        return;
    const QString folder = ExternalProvider::createCacheDirectory();
    if (folder.isEmpty())
        return;
    OvmxDataCache cache(folder);
    MindMap map(cache.imageStore());
    Error error;
    // Failure without an error passes silently and just leaves the entry out; only a failure with
    // an error is shown to the user.
    if (!map.newFromClipboard(&error)) {
        if (!error.isNull())
            FeedbackCenter::feedbackCenter().showEditorMessage(error.localizedDescription(), 2);
        return;
    }
    if (!cache.commitMindMap(&map, nullptr))
        return;
    const QByteArray data = cache.getMindMapExportData();
    const QString path = QDir(m_templateDirectory).filePath(ClipboardFileName);
    if (data.isEmpty() || !writeTemplateFile(data, path))
        return;
    auto info = std::make_shared<TemplateInfo>();
    info->setIsSystem(true);
    info->setTitle(localized("template_title_from_clipboard"));
    info->setFileName(path);
    templates.append(info);
    // Each call writes to the same path, so a picture cached for an earlier clipboard content
    // would otherwise be shown for the new one.
    m_thumbnailMap.remove(path);
    m_darkThumbnailMap.remove(path);
}

bool TemplatesManager::addTemplate(const QByteArray &data, const QString &title)
{
    if (data.isEmpty() || m_templateDirectory.isEmpty())
        return false;
    QString name = stringByRemovingInvalidFileNameCharsAllowSpaces(title, true);
    name = stringWithSaneFileNameLength(withoutLeadingDots(name).trimmed()).trimmed();
    // A title made only of dots, for instance, leaves nothing to name the file by.
    if (name.isEmpty())
        name = QStringLiteral("Template");
    const QString path = getUniqueTemplatePath(name + u'.' + TemplateExtension);
    return !path.isEmpty() && writeTemplateFile(data, path);
}

void TemplatesManager::importTemplates(const QStringList &urls)
{
    if (m_templateDirectory.isEmpty())
        return;
    const QDir directory(m_templateDirectory);
    for (const QString &url : urls) {
        // A file ".system.timeline_6.ovmx" is imported as "system.timeline_6.ovmx" and so counts
        // as a user template, which the cleanup leaves alone.
        const QString name = withoutLeadingDots(QFileInfo(url).fileName());
        if (name.isEmpty())
            continue;
        const QString target = directory.filePath(name);
        // Unlike addTemplate() this adds no counter, so importing the same file again changes
        // nothing.
        if (itemExistsAtPath(target))
            continue;
        const QByteArray data = readRegularFile(url, MaximumMindMapDocumentSize, ReadTimeLimit);
        if (data.isEmpty())
            continue;
        writeTemplateFile(data, target);
    }
}

void TemplatesManager::deleteTemplate(const std::shared_ptr<TemplateInfo> &info)
{
    if (!info || info->isSystem() || info->fileName().isEmpty() || m_templateDirectory.isEmpty())
        return;
    // Only a file of the templates folder itself.
    const QFileInfo file(info->fileName());
    if (QDir(file.absolutePath()) != QDir(m_templateDirectory) || file.isSymLink())
        return;
    QFile::remove(file.absoluteFilePath());
}

QString TemplatesManager::getUniqueTemplatePath(const QString &name) const
{
    if (m_templateDirectory.isEmpty())
        return QString();
    const QDir directory(m_templateDirectory);
    // The name is tested in the same form in which the path is returned, here and in the loop.
    QString path = directory.filePath(canonicalForFileSystem(name));
    if (!itemExistsAtPath(path))
        return path;
    const QFileInfo file(name);
    // Only the last suffix is split off, so a second "Plan.v2.ovmx" becomes "Plan.v2 (1).ovmx".
    const QString base = file.completeBaseName();
    const QString suffix = file.suffix();
    for (int counter = 1;; ++counter) {
        QString candidate = base + QStringLiteral(" (") + QString::number(counter) + u')';
        if (!suffix.isEmpty())
            candidate += u'.' + suffix;
        path = directory.filePath(canonicalForFileSystem(candidate));
        if (!itemExistsAtPath(path))
            return path;
    }
}

QImage TemplatesManager::getThumbnail(const QString &path, bool darkMode)
{
    if (path.isEmpty())
        return darkMode ? darkBlankTemplateThumbnail() : blankTemplateThumbnail();
    QHash<QString, QImage> &map = darkMode ? m_darkThumbnailMap : m_thumbnailMap;
    const auto cached = map.constFind(path);
    if (cached != map.constEnd())
        return *cached;
    const QImage thumbnail = createThumbnail(path);
    // A null picture is not stored, so a file that could not be read is tried again at the next
    // request.
    if (!thumbnail.isNull())
        map.insert(path, thumbnail);
    return thumbnail;
}

QImage TemplatesManager::createThumbnail(const QString &path)
{
    const QByteArray data = readRegularFile(path, MaximumMindMapDocumentSize, ReadTimeLimit);
    if (data.isEmpty())
        return QImage();
    const QString folder = ExternalProvider::createCacheDirectory();
    if (folder.isEmpty())
        return QImage();
    // Declared before the map and so destroyed after it, as the map is built on the cache's image
    // store.
    OvmxDataCache cache(folder);
    if (!cache.open(data))
        return QImage();
    const QByteArray xml = cache.getMindMapXMLData();
    if (xml.isEmpty())
        return QImage();
    MindMap map(cache.imageStore());
    map.setEnabled(true);
    // The flag set above is tested after the read too: a map that is no longer enabled counts as
    // unreadable even if the call succeeded.
    if (!map.readFromData(xml, QStringLiteral("irrelevant"), ImportFormatNativeXML)
        || !map.enabled())
        return QImage();
    return MindMapPainter::createThumbnailImage(&map, QSize(ThumbnailWidth, ThumbnailHeight),
                                                paintFlagHighResThumbnail);
}

const QImage &TemplatesManager::blankTemplateThumbnail()
{
    // Drawn at the first request and kept for the rest of the run, so the returned reference stays
    // valid.
    static const QImage image = drawBlankThumbnail(Qt::white);
    return image;
}

const QImage &TemplatesManager::darkBlankTemplateThumbnail()
{
    static const QImage image = drawBlankThumbnail(matteBlack());
    return image;
}
