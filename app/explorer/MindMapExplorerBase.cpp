/*
 * Gives explorer pages their shared behaviour and wraps pages as navigation items. An item owns
 * its page and forwards activation, search field and focus to it, doing nothing once the page is
 * gone; the page then calls its own hooks when its active state changes. The pictures of the items
 * without a provider are drawn in code at the end and cached by name.
 */
#include "app/explorer/MindMapExplorerBase.h"

#include "app/controls/EditorWindowPaneHost.h"
#include "core/formats/MindMapProvider.h"
#include "core/model/interfaces/EditorInterface.h"
#include "platform/foundation/NotificationCenter.h"

#include <QHash>

#include <QPainter>
#include <QPainterPath>
#include <cmath>

MindMapExplorerBase::MindMapExplorerBase(qint32 mode, QWidget *parent)
    : QWidget(parent)
    , m_explorerMode(mode)
{
    NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("CancelExplorerSearchFilter"), nullptr,
        [this](const Notification &) { cancelSearchFilter(); });
}

MindMapExplorerBase::~MindMapExplorerBase()
{
    // The observer's lambda holds a bare pointer to this page, so leaving it registered would let
    // a later notification call into a deleted object.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void MindMapExplorerBase::setActive(bool active)
{
    if (m_active == active)
        return;
    // Set before the hooks run, so that they see the new state through active() and a repeated
    // call with the same value from inside them returns at once.
    m_active = active;
    if (active)
        onActivated();
    else
        onDeactivated();
}

EditorInterface *MindMapExplorerBase::editorInterface() const
{
    // Looked up on each call, because window() changes when the page is moved to another window. A
    // host without an editor falls through to the main one, just like a window of another kind.
    if (const auto *host = dynamic_cast<const EditorWindowPaneHost *>(window())) {
        if (EditorInterface *editor = host->windowEditorInterface())
            return editor;
    }
    return EditorInterfaces::mainEditorInterface();
}

QString MindMapExplorerBase::title() const
{
    const MindMapProvider *owner = provider();
    return owner ? owner->title() : windowTitle();
}

CloudNavigationItem::CloudNavigationItem(QWidget *viewController)
    : m_viewController(viewController)
{ }

CloudNavigationItem::~CloudNavigationItem()
{
    // The item owns its page. If a parent widget has deleted it already, the QPointer is null and
    // the delete does nothing.
    delete m_viewController.data();
}

QString CloudNavigationItem::title() const
{
    if (const auto *explorer = qobject_cast<const MindMapExplorerBase *>(m_viewController))
        return explorer->title();
    return m_viewController ? m_viewController->windowTitle() : QString();
}

// The provider is kept as a bare pointer and, unlike the page, is not cleared when it dies; icon
// and title go on using it even after the page is gone, so it must outlive this item.
ProviderNavigationItem::ProviderNavigationItem(MindMapExplorerBase *explorer)
    : CloudNavigationItem(explorer)
    , m_provider(explorer ? explorer->provider() : nullptr)
{ }

MindMapExplorerBase *ProviderNavigationItem::explorer() const
{
    // Null when the page has been deleted, which is why the forwarding methods below test the
    // result.
    return qobject_cast<MindMapExplorerBase *>(viewController());
}

QImage ProviderNavigationItem::icon() const
{
    return m_provider ? m_provider->iconImage() : QImage();
}

QString ProviderNavigationItem::title() const
{
    return m_provider ? m_provider->title() : QString();
}

void ProviderNavigationItem::setActive(bool active)
{
    if (MindMapExplorerBase *page = explorer())
        page->setActive(active);
}

void ProviderNavigationItem::setSearchBar(MindMapSearchField *field)
{
    if (MindMapExplorerBase *page = explorer())
        page->setSearchBar(field);
}

void ProviderNavigationItem::setDefaultFocus()
{
    if (MindMapExplorerBase *page = explorer())
        page->setDefaultFocus();
}

QImage SetupNavigationItem::icon() const
{
    return explorerSegmentImage(QStringLiteral("add_folder"));
}

QImage FavoritesNavigationItem::icon() const
{
    return explorerSegmentImage(QStringLiteral("favorite_yellow"));
}

QImage explorerSegmentImage(const QString &name)
{
    // Kept for the life of the process and filled without a lock, so calls must come from one
    // thread. A name that matches neither picture gives a fully transparent image, which is cached
    // too.
    static QHash<QString, QImage> cache;
    if (const auto found = cache.constFind(name); found != cache.cend())
        return found.value();
    QImage image(QSize(32, 32), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(2, 2);
    if (name == QLatin1String("favorite_yellow")) {
        QPainterPath star;
        // Ten corners 36 degrees apart, starting at the top and alternating between the outer
        // radius 7.2 and the inner 3.1: corner 0 lies at (8, 1.2), corner 1 at about (9.82, 5.89).
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 ? 3.1 : 7.2;
            const double angle = -M_PI / 2 + i * M_PI / 5;
            const QPointF point(8 + radius * std::cos(angle), 8.4 + radius * std::sin(angle));
            if (i == 0)
                star.moveTo(point);
            else
                star.lineTo(point);
        }
        star.closeSubpath();
        painter.setPen(QPen(QColor(0xc8, 0x8a, 0x00), 0.8));
        painter.setBrush(QColor(0xf8, 0xc5, 0x1c));
        painter.drawPath(star);
    } else if (name == QLatin1String("add_folder")) {
        QPainterPath folder;
        folder.moveTo(1.5, 3.5);
        folder.lineTo(6, 3.5);
        folder.lineTo(7.5, 5);
        folder.lineTo(13.5, 5);
        folder.lineTo(13.5, 13.5);
        folder.lineTo(1.5, 13.5);
        folder.closeSubpath();
        painter.setPen(QPen(QColor(0x2f, 0x7d, 0xd6), 1));
        painter.setBrush(QColor(0x9c, 0xc8, 0xf2));
        painter.drawPath(folder);
        // The plus is drawn last so that it covers the folder's lower right corner; both strokes
        // cross at (12, 11.75).
        painter.setPen(QPen(QColor(0x1f, 0x8a, 0x3a), 1.8, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(12, 8.5), QPointF(12, 15));
        painter.drawLine(QPointF(8.75, 11.75), QPointF(15.25, 11.75));
    }
    painter.end();
    // Set only after drawing: a painter on an image with ratio 2 scales by itself, which would
    // double the scale(2, 2) above.
    image.setDevicePixelRatio(2);
    cache.insert(name, image);
    return image;
}
