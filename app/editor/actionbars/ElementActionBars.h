#pragma once

#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>

class ActionBarPopover;
class EditorActionBarController;
class ImageActionBarController;
class MindMap;
class MindMapElement;
class NodeActionBarController;
class RelationActionBarController;
class TextActionBarController;
class QWidget;

// The four floating action bars of one editor view: each is created on first use, kept in its
// own popover and reused. The editor view calls showActionBar for the selected element.
class ElementActionBars
{
public:
    // `view` is the editor view; the popovers float over it and route through its window.
    explicit ElementActionBars(QWidget *view);
    ~ElementActionBars();
    ElementActionBars(const ElementActionBars &) = delete;
    ElementActionBars &operator=(const ElementActionBars &) = delete;

    // Converts a rectangle of map coordinates to the view's coordinates.
    using MapRectToViewRect = std::function<QRectF(const QRectF &)>;
    // Scrolls the view by the given amounts (map moves down for a negative dy).
    using ScrollBy = std::function<void(qreal dx, qreal dy)>;

    // Opens the bar of `element` (one of `map`'s elements) above it. Answers false, showing
    // nothing, for no element, an element of another map, a node group or an unknown kind.
    // When the bar would not fit above the element, the view is scrolled by the missing room
    // first (scrollBy may be empty) and the rectangle converted again.
    bool showActionBar(MindMap *map, MindMapElement *element,
                       const MapRectToViewRect &mapRectToViewRect,
                       const ScrollBy &scrollBy = ScrollBy());
    // True while one of the bars is shown.
    bool isActionBarVisible() const;
    // Closes every shown bar.
    void closeActionBars();

    // The controller and popover for an element type; null until first used.
    EditorActionBarController *controllerForElementType(int elementType) const;
    ActionBarPopover *popoverForElementType(int elementType) const;

private:
    struct Bar
    {
        std::unique_ptr<EditorActionBarController> controller;
        QPointer<ActionBarPopover> popover;
    };

    Bar *barForElementType(int elementType);
    const Bar *existingBar(int elementType) const;
    void closeBar(Bar &bar);

    QPointer<QWidget> m_view;
    Bar m_nodeBar;
    Bar m_relationBar;
    Bar m_textBar;
    Bar m_imageBar;
};
