/*
 * Builds a menu from the recent list and attaches to each item the point it stands for. A click
 * reads the point back from the item and hands its ids and selection to the main editor.
 */
#include "app/window/HistoryMenu.h"

#include "app/kit/Presenters.h"
#include "app/window/RecentHistoryList.h"
#include "core/formats/MindMapProvider.h"
#include "core/formats/MindMapProviders.h"
#include "core/model/interfaces/EditorInterface.h"

#include <QIcon>
#include <QPixmap>

HistoryMenu::HistoryMenu(QWidget *parent)
    : QMenu(parent)
{
    connect(this, &QMenu::aboutToShow, this, &HistoryMenu::menuNeedsUpdate);
    connect(this, &QMenu::triggered, this, &HistoryMenu::menuItemClicked);
}

void HistoryMenu::menuNeedsUpdate()
{
    clear();
    // Validating the whole list also drops invalid points from the recent list itself, not just
    // from the menu.
    const HistoryList::Items &points = RecentHistoryList::instance().validate(true);
    for (const std::shared_ptr<HistoryPoint> &point : points) {
        if (point->mindMap().isEmpty())
            continue;
        // Plain text: an ampersand in a file name is no shortcut.
        QAction *item
            = addAction(titleForMindMapId(point->mindMap()).replace(u'&', QStringLiteral("&&")));
        if (const MindMapProvider *provider
            = MindMapProviders::instance().getProviderById(point->provider())) {
            const QImage image = provider->iconImage();
            if (!image.isNull())
                item->setIcon(QIcon(QPixmap::fromImage(image)));
        }
        // Shows the icon even where the application hides icons in menus.
        item->setIconVisibleInMenu(true);
        // The item shares ownership, so its point outlives a removal from the list while the menu
        // is open.
        item->setData(QVariant::fromValue(point));
    }
}

void HistoryMenu::popUpAt(const QPoint &globalPosition)
{
    menuNeedsUpdate();
    MenuPresenter::presenter()->popUpMenu(this, globalPosition);
}

QString HistoryMenu::titleForMindMapId(const QString &mindMapId)
{
    // "/maps/plan/" gives "plan"; "/" stays "/", and an id without a slash is returned whole.
    QString path = mindMapId;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path.size() > 1 ? path.mid(path.lastIndexOf(u'/') + 1) : path;
}

void HistoryMenu::menuItemClicked(QAction *item)
{
    const auto point = item->data().value<std::shared_ptr<HistoryPoint>>();
    EditorInterface *editor = EditorInterfaces::mainEditorInterface();
    if (!point || !editor)
        return;
    editor->asyncOpenMindMap(point->provider(), point->mindMap(),
                             QVariant::fromValue(point->selectionParcel()));
}
