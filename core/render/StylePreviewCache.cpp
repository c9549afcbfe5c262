/*
 * Renders style sheets onto two copies of one sample map, which differ in their layout, and keeps
 * the pictures by key name. A request lends the sheet to the fitting map, paints a thumbnail and
 * gives the map its default style back. Style manager notifications drop the pictures of the sheet
 * they carry, so the next request paints it anew.
 */
#include "core/render/StylePreviewCache.h"

#include "core/formats/MindMapFormats.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintFlags.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/StyleManager.h"
#include "core/styles/StyleSheet.h"
#include "platform/foundation/NotificationCenter.h"

#include <QFile>

namespace {

const QSize PreviewSize(192, 108);

std::unique_ptr<MindMap> readSample(const QByteArray &data)
{
    auto map = std::make_unique<MindMap>(CustomImageStore::nullImageStore());
    map->readFromData(data, QString(), ImportFormatNativeXML);
    return map;
}

} // namespace

StylePreviewCache &StylePreviewCache::instance()
{
    static StylePreviewCache cache;
    return cache;
}

StylePreviewCache::StylePreviewCache()
{
    QFile file(QStringLiteral(":/samples/style_sample.xml"));
    const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    m_mindMap = readSample(data);
    m_angledMindMap = readSample(data);
    // first() needs a non-empty list, and a sample that could not be read may have no central
    // theme.
    if (!m_angledMindMap->centralThemes().isEmpty()) {
        // Orthogonal and rounded lines read best on the strict-horizontal layout.
        m_angledMindMap->centralThemes().first()->setDefaultLayoutMode(2);
        m_angledMindMap->validateElementStates();
    }
    NotificationCenter &center = NotificationCenter::defaultCenter();
    for (const QString &name : {styleSheetAddedNotification, styleSheetChangedNotification,
                                styleSheetRemovedNotification}) {
        // The handler captures `this`, so the destructor has to remove the observers before the
        // object is gone.
        center.addObserver(this, name, nullptr, [this](const Notification &notification) {
            styleManagerChangedNotify(notification.object);
        });
    }
}

StylePreviewCache::~StylePreviewCache()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

QImage StylePreviewCache::stylePreviewImage(const std::shared_ptr<StyleSheet> &sheet)
{
    if (!sheet)
        return {};
    const QString key = sheet->styleKeyName();
    const auto found = m_cache.constFind(key);
    // The name alone is not enough: another sheet object with the same key name misses here, and
    // its picture then replaces the old entry.
    if (found != m_cache.constEnd() && found->sheet == sheet.get())
        return found->image;
    const std::shared_ptr<RelationStyle> relation = sheet->parentRelationStyle();
    const qint32 pathStyle = relation ? relation->relationPathStyle() : 0;
    // A sheet without a relation style counts as path style 0 and uses the plain map.
    MindMap *map = pathStyle == 1 || pathStyle == 2 ? m_angledMindMap.get() : m_mindMap.get();
    map->setStyleSheet(sheet);
    const QImage image
        = MindMapPainter::createThumbnailImage(map, PreviewSize, paintFlagHighResThumbnail);
    // The maps are shared by all requests, so neither is left wearing the requested sheet.
    map->setStyleSheet(StyleManager::styleManager().defaultStyle());
    ++m_renderCount;
    // The stored pointer does not own the sheet; it is only compared, never followed.
    m_cache.insert(key, {sheet.get(), image});
    return image;
}

void StylePreviewCache::styleManagerChangedNotify(const void *sheet)
{
    if (!sheet)
        return;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        // erase() already returns the next position, so only the other branch steps on. The search
        // goes on past a match, since a sheet whose key name changed could stand under two keys.
        if (it->sheet == sheet)
            it = m_cache.erase(it);
        else
            ++it;
    }
}
