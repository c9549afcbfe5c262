/*
 * Keeps a topic's icons in order, builds each one from its image name and keeps the total size of
 * the row in step. An edit changes the list first and then calls nodeIconChanged(), which
 * recomputes the size before it tells the owner, so the owner finds the new size when it hears of
 * the change. Picture icons are created with the container as their owner, so their picture
 * requests come back through customImageWithHash() and go on to the topic.
 */
#include "core/model/icons/IconContainer.h"

#include "core/model/icons/CustomIcon.h"
#include "core/model/icons/StockIcon.h"
#include "core/support/ListMoves.h"

#include <algorithm>

IconContainer::IconContainer(NodeIconOwner *owner)
    : m_owner(owner)
{ }

IconContainer::~IconContainer() = default;

// Order counts: icons are compared pair by pair at the same index, and a null container is unequal
// even to an empty one.
bool IconContainer::isEqualToContainer(const IconContainer *container) const
{
    if (!container || container->m_icons.size() != m_icons.size())
        return false;
    for (qsizetype i = 0; i < m_icons.size(); ++i) {
        if (!m_icons.at(i)->isEqualToIcon(container->m_icons.at(i).get()))
            return false;
    }
    return true;
}

NodeIcon *IconContainer::defaultIcon() const
{
    return m_icons.isEmpty() ? nullptr : m_icons.constFirst().get();
}

QString IconContainer::defaultIconName() const
{
    return m_icons.isEmpty() ? QStringLiteral("") : m_icons.constFirst()->imageName();
}

void IconContainer::assignIcons(const IconContainer *container)
{
    // Held: the other container may be this one.
    const QList<std::shared_ptr<NodeIcon>> others
        = container ? container->m_icons : QList<std::shared_ptr<NodeIcon>>();
    m_icons.clear();
    // Needed for an empty source, where no addIconWithName() follows to recompute the size.
    updateSize();
    for (const std::shared_ptr<NodeIcon> &icon : others)
        addIconWithName(icon->imageName(), icon->customScale());
}

void IconContainer::setDefaultIconName(const QString &imageName)
{
    // An empty name leaves the icons alone rather than clearing them. The comparison is
    // case-sensitive, unlike the one in containsIcon().
    if (imageName.isEmpty() || imageName == defaultIconName())
        return;
    m_icons.clear();
    addIconWithName(imageName, NoIconCustomScale);
}

bool IconContainer::containsIcon(const QString &imageName) const
{
    return std::any_of(m_icons.cbegin(), m_icons.cend(), [&](const auto &icon) {
        return icon->imageName().compare(imageName, Qt::CaseInsensitive) == 0;
    });
}

QImage IconContainer::customImageWithHash(const QString &hash)
{
    return m_owner ? m_owner->customImageWithHash(hash) : QImage();
}

void IconContainer::nodeIconChanged(NodeIcon *icon)
{
    updateSize();
    if (m_owner)
        m_owner->nodeIconChanged(icon);
}

void IconContainer::updateSize()
{
    // Icons stand side by side: 20 x 20 and 48 x 48 give 68 x 48, and an empty list gives 0 x 0.
    qreal width = 0;
    qreal height = 0;
    for (const std::shared_ptr<NodeIcon> &icon : std::as_const(m_icons)) {
        width += icon->size().width();
        height = std::max(height, icon->size().height());
    }
    m_size = QSizeF(width, height);
}

// Only makes the icon; the caller puts it in the list and then reports it, so that the recomputed
// size includes it.
std::shared_ptr<NodeIcon> IconContainer::instantiateIcon(const QString &imageName,
                                                         double customScale)
{
    std::shared_ptr<NodeIcon> icon;
    if (CustomIcon::isCustomIconImageName(imageName))
        icon = CustomIcon::create(this, imageName);
    else
        icon = StockIcon::create(imageName);
    icon->setCustomScale(customScale);
    return icon;
}

void IconContainer::addIconWithName(const QString &imageName, double customScale)
{
    std::shared_ptr<NodeIcon> icon = instantiateIcon(imageName, customScale);
    m_icons.append(icon);
    nodeIconChanged(icon.get());
}

void IconContainer::replaceIconAtIndex(qsizetype index, const QString &imageName,
                                       double customScale)
{
    if (index < 0 || index >= m_icons.size())
        return;
    std::shared_ptr<NodeIcon> icon = instantiateIcon(imageName, customScale);
    m_icons[index] = icon;
    nodeIconChanged(icon.get());
}

void IconContainer::deleteIconAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_icons.size())
        return;
    m_icons.removeAt(index);
    // Null because the removed icon is no longer in the list; the size is recomputed without it.
    nodeIconChanged(nullptr);
}

bool IconContainer::moveIconFromIndex(qsizetype from, qsizetype to)
{
    if (!clampListMove(m_icons.size(), from, to))
        return false;
    // The target is capped at the last index: with three icons, 3 becomes 2.
    moveByExchangingNeighbours(m_icons, from, std::min(to, m_icons.size() - 1));
    nodeIconChanged(nullptr);
    return true;
}

void IconContainer::collectReferencedIcons(QSet<QString> &names) const
{
    for (const std::shared_ptr<NodeIcon> &icon : m_icons)
        names.insert(icon->imageName());
}

void IconContainer::collectReferencedImages(QSet<QString> &hashes) const
{
    for (const std::shared_ptr<NodeIcon> &icon : m_icons) {
        if (const auto *custom = dynamic_cast<const CustomIcon *>(icon.get()))
            hashes.insert(custom->imageHash());
    }
}

void IconContainer::customImagesChanged(const QString &hash, qint64 operation)
{
    // Held: a change notice may reach code that edits the list.
    const QList<std::shared_ptr<NodeIcon>> icons = m_icons;
    for (const std::shared_ptr<NodeIcon> &icon : icons) {
        if (auto *custom = dynamic_cast<CustomIcon *>(icon.get())) {
            custom->customImagesChanged(hash, operation);
            // An icon's size may follow its picture, so the total is recomputed after each picture
            // icon.
            updateSize();
        }
    }
}
