#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <memory>

class MindMap;
class StyleSheet;

// Pictures of a sample map in each style sheet, for the style-sheet browser. Rendered on first
// request and kept until the style manager reports the sheet changed, added or removed.
// Main thread only.
class StylePreviewCache
{
public:
    static StylePreviewCache &instance();

    StylePreviewCache();
    ~StylePreviewCache();
    StylePreviewCache(const StylePreviewCache &) = delete;
    StylePreviewCache &operator=(const StylePreviewCache &) = delete;

    // 192 x 108, framed; null for a null sheet.
    QImage stylePreviewImage(const std::shared_ptr<StyleSheet> &sheet);
    // Drops the picture of the sheet the notification is about.
    void styleManagerChangedNotify(const void *sheet);

    // Renders so far; tests only.
    int renderCount() const { return m_renderCount; }

private:
    struct Entry
    {
        const StyleSheet *sheet = nullptr;
        QImage image;
    };

    std::unique_ptr<MindMap> m_mindMap;
    std::unique_ptr<MindMap> m_angledMindMap;
    QHash<QString, Entry> m_cache;
    int m_renderCount = 0;
};
