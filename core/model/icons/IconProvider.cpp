/*
 * Gives the icon picker one interface over stock icons, custom pictures, emoji and a map's own
 * pictures. A caller gets a preview by name, and selectIcon() hands the choice to the target:
 * stock icons go over as a name, the others as a picture with a custom scale. The stock, custom
 * and emoji providers are shared single objects, which the recent-icons list relies on when it
 * compares providers by pointer.
 */
#include "core/model/icons/IconProvider.h"

#include "core/model/MindMap.h"
#include "core/model/icons/EmojiIconStore.h"
#include "core/model/icons/NodeIcon.h"
#include "core/model/icons/StockIcons.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/IconSelectorTarget.h"

namespace {

// Emoji pictures are rendered at twice their shown size.
constexpr double EmojiCustomScale = 0.5;
constexpr qint64 EmojiPreviewSize = 48;
constexpr qint64 EmojiLargeSize = 96;
constexpr qint64 EmojiSmallSize = 48;
// Size selectors passed to FlatStockIcons::iconNameForBaseName(), not pixel counts.
constexpr qint64 SmallIconSize = 0;
constexpr qint64 LargeIconSize = 1;

// Replaces "48" wherever it occurs in the name, so "star-48" becomes "star-96"; a name without
// "48" comes back unchanged.
QString withLargeVariant(QString name)
{
    return name.replace(QLatin1String("48"), QLatin1String("96"));
}

} // namespace

IconProvider::~IconProvider() = default;

QString IconProvider::identifier() const
{
    return {};
}

// Must agree with canonicalName(): two names match here exactly when their canonical names are
// equal. A subclass that overrides one has to override the other to match.
bool IconProvider::iconName(const QString &name, const QString &otherName) const
{
    return name == otherName;
}

QString IconProvider::canonicalName(const QString &name) const
{
    return name;
}

QImage IconProvider::getPreviewImage(const QString & /*name*/) const
{
    return {};
}

void IconProvider::selectIcon(const QString & /*name*/, bool /*largeSize*/,
                              IconSelectorTarget * /*target*/, bool /*append*/) const
{ }

std::shared_ptr<StockIconProvider> StockIconProvider::instance()
{
    static const std::shared_ptr<StockIconProvider> provider
        = std::make_shared<StockIconProvider>();
    return provider;
}

QString StockIconProvider::identifier() const
{
    // Written to the recent-icons file and matched when it is read, so a different string would
    // drop the stock entries already saved.
    return QStringLiteral("stock");
}

bool StockIconProvider::iconName(const QString &name, const QString &otherName) const
{
    // Both sides are mapped to the large spelling, so "star-48" and "star-96" match whichever of
    // them was stored.
    return name == otherName || withLargeVariant(name) == withLargeVariant(otherName);
}

QString StockIconProvider::canonicalName(const QString &name) const
{
    return withLargeVariant(name);
}

QImage StockIconProvider::getPreviewImage(const QString &name) const
{
    return StockIcons::instance().iconNamed(
        FlatStockIcons::iconNameForBaseName(name, SmallIconSize));
}

void StockIconProvider::selectIcon(const QString &name, bool largeSize, IconSelectorTarget *target,
                                   bool append) const
{
    if (!target)
        return;
    target->stockIconSelected(
        FlatStockIcons::iconNameForBaseName(name, largeSize ? LargeIconSize : SmallIconSize),
        append);
}

std::shared_ptr<CustomIconProvider> CustomIconProvider::instance()
{
    static const std::shared_ptr<CustomIconProvider> provider
        = std::make_shared<CustomIconProvider>();
    return provider;
}

QString CustomIconProvider::identifier() const
{
    return QStringLiteral("custom");
}

QImage CustomIconProvider::getPreviewImage(const QString &name) const
{
    // Without a store the result is a null picture, and selectIcon() then inserts nothing.
    const std::shared_ptr<CustomImageStore> store = CustomImageStore::customIconStore();
    return store ? store->customImageWithHash(name) : QImage();
}

void CustomIconProvider::selectIcon(const QString &name, bool /*largeSize*/,
                                    IconSelectorTarget *target, bool append) const
{
    if (!target)
        return;
    // A hash the store does not hold gives no picture to insert.
    const QImage image = getPreviewImage(name);
    if (image.isNull())
        return;
    target->customIconSelected(image, NoIconCustomScale, append);
}

std::shared_ptr<EmojiIconProvider> EmojiIconProvider::instance()
{
    static const std::shared_ptr<EmojiIconProvider> provider
        = std::make_shared<EmojiIconProvider>();
    return provider;
}

QString EmojiIconProvider::identifier() const
{
    return QStringLiteral("emoji");
}

QImage EmojiIconProvider::getPreviewImage(const QString &name) const
{
    return EmojiIconStore::instance().emojiImage(name, EmojiPreviewSize);
}

void EmojiIconProvider::selectIcon(const QString &name, bool largeSize, IconSelectorTarget *target,
                                   bool append) const
{
    if (!target)
        return;
    const QImage image = EmojiIconStore::instance().unscaledEmojiImage(
        name, largeSize ? EmojiLargeSize : EmojiSmallSize);
    // At the scale of 0.5 the 48 pixel picture shows at 24 and the 96 pixel one at 48.
    target->customIconSelected(image, EmojiCustomScale, append);
}

// Starts with no chosen scale; setCustomScale() changes what later selectIcon() calls pass on.
MapCustomIconProvider::MapCustomIconProvider(std::shared_ptr<MindMap> mindMap)
    : m_mindMap(std::move(mindMap))
    , m_customScale(NoIconCustomScale)
{ }

QImage MapCustomIconProvider::mapImage(const QString &name) const
{
    // A missing map or image store yields a null picture, which selectIcon() treats as nothing to
    // insert.
    if (!m_mindMap || !m_mindMap->imageStore())
        return {};
    return m_mindMap->imageStore()->customImageWithHash(name);
}

QImage MapCustomIconProvider::getPreviewImage(const QString &name) const
{
    return mapImage(name);
}

void MapCustomIconProvider::selectIcon(const QString &name, bool /*largeSize*/,
                                       IconSelectorTarget *target, bool append) const
{
    if (!target)
        return;
    const QImage image = mapImage(name);
    if (image.isNull())
        return;
    target->customIconSelected(image, m_customScale, append);
}

std::shared_ptr<IconProvider> getStockIconProvider()
{
    return StockIconProvider::instance();
}

std::shared_ptr<IconProvider> getCustomIconProvider()
{
    return CustomIconProvider::instance();
}

std::shared_ptr<IconProvider> getEmojiIconProvider()
{
    return EmojiIconProvider::instance();
}

QList<std::shared_ptr<IconProvider>> getIconProviders()
{
    // IconHistoryStore::loadHistory() builds its identifier lookup from this list, so entries of a
    // provider left out here are dropped on loading.
    return {getStockIconProvider(), getCustomIconProvider(), getEmojiIconProvider()};
}
