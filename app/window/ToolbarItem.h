#pragma once

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class SegmentedToolbarItem;

// One item of the editor toolbar: a view (a segmented control, the inspector segments) or one of
// the spacing items, with the labels the customisation dialog shows. The item owns its view
// until the toolbar places it.
class ToolbarItem
{
public:
    enum Kind { Plain, Space, FlexibleSpace, TrackingSeparator };

    explicit ToolbarItem(const QString &itemIdentifier, Kind kind = Plain);
    ~ToolbarItem();
    ToolbarItem(const ToolbarItem &) = delete;
    ToolbarItem &operator=(const ToolbarItem &) = delete;

    QString itemIdentifier() const { return m_itemIdentifier; }
    Kind kind() const { return m_kind; }

    QString label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    QString paletteLabel() const { return m_paletteLabel; }
    void setPaletteLabel(const QString &label) { m_paletteLabel = label; }
    // The picture the customisation dialog shows next to the palette label.
    QIcon image() const { return m_image; }
    void setImage(const QIcon &image) { m_image = image; }
    void setVisibilityPriority(int priority) { m_visibilityPriority = priority; }

    // The item's widget; null for the spacing items until the toolbar makes theirs.
    QWidget *view() const { return m_view; }
    void setView(QWidget *view);
    // Set for items made of toolbar segments.
    const std::shared_ptr<SegmentedToolbarItem> &segmentedItem() const { return m_segmentedItem; }
    void setSegmentedItem(const std::shared_ptr<SegmentedToolbarItem> &item);

    // For tracking separators: the divider of the split view it follows, -1 for none.
    void setTrackedDivider(int divider) { m_trackedDivider = divider; }

    void validate();
    void dropTargetReferences();

private:
    QString m_itemIdentifier;
    Kind m_kind;
    QString m_label;
    QString m_paletteLabel;
    QIcon m_image;
    int m_visibilityPriority = 0;
    QPointer<QWidget> m_view;
    std::shared_ptr<SegmentedToolbarItem> m_segmentedItem;
    int m_trackedDivider = -1;
};
