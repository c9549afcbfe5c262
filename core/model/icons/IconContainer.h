#pragma once

#include "core/model/icons/NodeIconOwner.h"

#include <QList>
#include <QSet>
#include <QSizeF>

#include <memory>

// The ordered icons of one topic. It owns them and is the owner of the picture icons it makes,
// passing picture requests and change notices on to the topic.
class IconContainer final : public NodeIconOwner
{
public:
    explicit IconContainer(NodeIconOwner *owner);
    ~IconContainer() override;
    IconContainer(const IconContainer &) = delete;
    IconContainer &operator=(const IconContainer &) = delete;

    bool isEmpty() const { return m_icons.isEmpty(); }
    bool isEqualToContainer(const IconContainer *container) const;
    NodeIcon *defaultIcon() const;
    QString defaultIconName() const;
    void assignIcons(const IconContainer *container);
    // Leaves a single icon unless the name already is the first one's.
    void setDefaultIconName(const QString &imageName);
    // Names compare without regard to case.
    bool containsIcon(const QString &imageName) const;
    QImage customImageWithHash(const QString &hash) override;
    void nodeIconChanged(NodeIcon *icon) override;
    void iconSavedFormChanged() override
    {
        if (m_owner)
            m_owner->iconSavedFormChanged();
    }
    void updateSize();
    std::shared_ptr<NodeIcon> instantiateIcon(const QString &imageName, double customScale);
    void addIconWithName(const QString &imageName, double customScale);
    // Indices must name existing icons.
    void replaceIconAtIndex(qsizetype index, const QString &imageName, double customScale);
    void deleteIconAtIndex(qsizetype index);
    // False when nothing was to be moved.
    bool moveIconFromIndex(qsizetype from, qsizetype to);
    void collectReferencedIcons(QSet<QString> &names) const;
    void collectReferencedImages(QSet<QString> &hashes) const;
    void customImagesChanged(const QString &hash, qint64 operation);

    const QList<std::shared_ptr<NodeIcon>> &icons() const { return m_icons; }
    // Sum of the widths by the largest height.
    QSizeF size() const { return m_size; }

private:
    QList<std::shared_ptr<NodeIcon>> m_icons;
    NodeIconOwner *m_owner = nullptr;
    QSizeF m_size {0, 0};
};
