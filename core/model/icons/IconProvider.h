#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <memory>

class IconSelectorTarget;
class MindMap;

// A source of icons for the picker: previews an icon by name and hands it to a target.
class IconProvider
{
public:
    virtual ~IconProvider();

    // The source's name in the recent-icons file; null for sources that are not written.
    virtual QString identifier() const;
    // Whether two names denote the same icon of this source.
    virtual bool iconName(const QString &name, const QString &otherName) const;
    // One spelling for all names this source counts as the same icon; lets callers test
    // membership through a hash set.
    virtual QString canonicalName(const QString &name) const;
    virtual QImage getPreviewImage(const QString &name) const;
    virtual void selectIcon(const QString &name, bool largeSize, IconSelectorTarget *target,
                            bool append) const;
};

// Icons of the stock catalogue; the small and large variant of a name count as one icon.
class StockIconProvider : public IconProvider
{
public:
    static std::shared_ptr<StockIconProvider> instance();

    QString identifier() const override;
    bool iconName(const QString &name, const QString &otherName) const override;
    QString canonicalName(const QString &name) const override;
    QImage getPreviewImage(const QString &name) const override;
    void selectIcon(const QString &name, bool largeSize, IconSelectorTarget *target,
                    bool append) const override;
};

// Pictures of the custom-icon store, named by hash.
class CustomIconProvider : public IconProvider
{
public:
    static std::shared_ptr<CustomIconProvider> instance();

    QString identifier() const override;
    QImage getPreviewImage(const QString &name) const override;
    void selectIcon(const QString &name, bool largeSize, IconSelectorTarget *target,
                    bool append) const override;
};

// Emoji of the palette, inserted as pictures at half scale.
class EmojiIconProvider : public IconProvider
{
public:
    static std::shared_ptr<EmojiIconProvider> instance();

    QString identifier() const override;
    QImage getPreviewImage(const QString &name) const override;
    void selectIcon(const QString &name, bool largeSize, IconSelectorTarget *target,
                    bool append) const override;
};

// Pictures of one map's image store, named by hash. Not written to the recent-icons file.
class MapCustomIconProvider : public IconProvider
{
public:
    explicit MapCustomIconProvider(std::shared_ptr<MindMap> mindMap);

    QImage getPreviewImage(const QString &name) const override;
    void selectIcon(const QString &name, bool largeSize, IconSelectorTarget *target,
                    bool append) const override;

    double customScale() const { return m_customScale; }
    void setCustomScale(double customScale) { m_customScale = customScale; }

private:
    QImage mapImage(const QString &name) const;

    std::shared_ptr<MindMap> m_mindMap;
    double m_customScale;
};

std::shared_ptr<IconProvider> getStockIconProvider();
std::shared_ptr<IconProvider> getCustomIconProvider();
std::shared_ptr<IconProvider> getEmojiIconProvider();
// Stock, custom and emoji: the sources the recent-icons file names.
QList<std::shared_ptr<IconProvider>> getIconProviders();
