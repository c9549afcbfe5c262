#pragma once

#include "app/inspector/icons/IconBrowserViewController.h"
#include "core/model/interfaces/IconSelectorTarget.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <utility>

class IconHistoryEntry;
class IconHistoryListModel;
class IconProvider;
class MapCustomIconProvider;
class MindMap;
class NodeIcon;
class QListView;
struct Notification;

// The first browser of the Icon page: in one grid, the recently picked icons, then below a
// header the icons used in the current map. A click applies the icon again through the source
// it came from.
class IconHistoryViewController : public IconBrowserViewController, public IconSelectorTarget
{
    Q_OBJECT

public:
    static constexpr int ItemWidth = 36;
    static constexpr int ItemHeight = 32;
    static constexpr int HeaderHeight = 19;

    explicit IconHistoryViewController(IconSelectorTarget *delegate, QWidget *parent = nullptr);
    ~IconHistoryViewController() override;

    QAbstractItemView *browserView() const override;
    QListView *collectionView() const { return m_collectionView; }

    void setToolbar(IconPickerToolbarController *toolbar) override;
    void setEditing(bool editing) override;
    void clearSelection();

    // Rows of the grid: the history, the header, then the map's icons. Null for the header.
    std::shared_ptr<IconHistoryEntry> entryAtRow(qsizetype row, int *section = nullptr) const;
    qsizetype rowOfMapIcon(qsizetype index) const;
    // Shows the icon among the map's icons, selected without applying it (a click on a topic's
    // icon names it); the map's icons are collected first when they are not up to date.
    void selectMapIcon(MindMap *mindMap, const NodeIcon *icon);

    void iconHistoryStoreChanged(const Notification &notification);
    // Collects the map's icons again, unless they are unchanged since the last time.
    void mindMapChanged(MindMap *mindMap);
    bool mapIconsContains(const IconProvider *provider, const QString &name) const;
    const QList<std::shared_ptr<IconHistoryEntry>> &mapIcons() const { return m_mapIcons; }
    // How many times the map was scanned; the rest of the changes were skipped.
    quint64 scanCount() const { return m_scanCount; }

    void stockIconSelected(const QString &name, bool append) override;
    void customIconSelected(const QImage &image, double customScale, bool append) override;

private:
    void selectionDidChange();
    void collectMapIcons(MindMap *mindMap);
    // The source and name under which the map's icons list the topic icon.
    std::pair<std::shared_ptr<IconProvider>, QString>
    mapIconEntry(const NodeIcon *icon, const std::shared_ptr<IconProvider> &stock) const;

    IconSelectorTarget *m_delegate = nullptr;
    QListView *m_collectionView = nullptr;
    IconHistoryListModel *m_model = nullptr;
    QList<std::shared_ptr<IconHistoryEntry>> m_mapIcons;
    // Provider and canonical name of each map icon, for the membership test.
    QSet<std::pair<const IconProvider *, QString>> m_mapIconKeys;
    std::shared_ptr<MapCustomIconProvider> m_scaledMapProvider;
    std::shared_ptr<MapCustomIconProvider> m_unscaledMapProvider;
    const MindMap *m_scannedMap = nullptr;
    quint64 m_scannedRevision = 0;
    quint64 m_scanCount = 0;
};
