/*
 * Finds the action bar that fits the selected element, fills it in and floats it above the
 * element. The element type leads to one of four slots; a slot gets its controller on first use
 * and its popover on first showing, and both are then reused. A showing closes what is open, lets
 * the controller adapt its segments to the element, converts the element's map rectangle to view
 * coordinates and scrolls when there is too little room above.
 */
#include "app/editor/actionbars/ElementActionBars.h"

#include "app/editor/actionbars/ActionBarPopover.h"
#include "app/editor/actionbars/EditorActionBar.h"
#include "app/editor/actionbars/ImageActionBarController.h"
#include "app/editor/actionbars/NodeActionBarController.h"
#include "app/editor/actionbars/RelationActionBarController.h"
#include "app/editor/actionbars/TextActionBarController.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapElement.h"

#include <cmath>

namespace {

// Room kept between the bar and the top of the view.
constexpr qreal TopRoom = 20;

// Origin and size each rounded half away from zero to whole points.
QRect roundedRect(const QRectF &rect)
{
    // The size is rounded apart from the origin, so the far edge can shift by a point: x 10.5 with
    // width 20.5 ends at 31, but gives 11 and 21, which end at 32.
    return QRect(int(std::round(rect.x())), int(std::round(rect.y())),
                 int(std::round(rect.width())), int(std::round(rect.height())));
}

} // namespace

ElementActionBars::ElementActionBars(QWidget *view)
    : m_view(view)
{ }

ElementActionBars::~ElementActionBars()
{
    // The controllers delete their bars before the popovers go.
    for (Bar *bar : {&m_nodeBar, &m_relationBar, &m_textBar, &m_imageBar}) {
        bar->controller.reset();
        // The popover is held by a QPointer, so one that was already destroyed reads as null and
        // the delete does nothing.
        delete bar->popover;
    }
}

bool ElementActionBars::showActionBar(MindMap *map, MindMapElement *element,
                                      const MapRectToViewRect &mapRectToViewRect,
                                      const ScrollBy &scrollBy)
{
    // Closing comes before the checks, so a call that answers false also takes down the bar of the
    // previous element.
    closeActionBars();
    if (!element || !map || element->mindMap() != map || !m_view || !mapRectToViewRect)
        return false;
    const int type = element->elementType();
    Bar *bar = barForElementType(type);
    if (!bar)
        return false;
    EditorActionBarController *controller = bar->controller.get();
    // barForElementType makes only the controller. Until this point has been reached once,
    // popoverForElementType answers null for the slot.
    if (!bar->popover) {
        bar->popover = new ActionBarPopover(m_view);
        bar->popover->setContentView(controller->view());
    }
    // Both relation kinds share one slot, so the row may still have the segments of the other
    // kind. The popover is given the new size before its height is used below. The cast holds
    // because barForElementType puts this controller class in the slot for these two types.
    if (type == ElementTypeCrossLink || type == ElementTypeParentRelation) {
        static_cast<RelationActionBarController *>(controller)
            ->setIsCrossLink(type == ElementTypeCrossLink);
        bar->popover->setContentSize(controller->view()->size());
    }

    controller->validateSegments();
    controller->prepareDisplayForElement(element);
    const QRectF mapRect = controller->elementPopupBounds(element);
    QRectF viewRect = mapRectToViewRect(mapRect);
    // With a popover 40 high and an element top at 35, 35 - (40 + 20) gives -25, so the view
    // scrolls by -25. A top at 80 gives 20, which min turns into 0, and nothing scrolls.
    const qreal missing = std::min(0.0, viewRect.top() - (bar->popover->height() + TopRoom));
    if (missing < 0 && scrollBy) {
        scrollBy(0, missing);
        // The scroll moved the element within the view, so the rectangle converted earlier is out
        // of date.
        viewRect = mapRectToViewRect(mapRect);
    }
    bar->popover->showRelativeToRect(roundedRect(viewRect), m_view, Qt::TopEdge);
    return true;
}

bool ElementActionBars::isActionBarVisible() const
{
    for (const Bar *bar : {&m_nodeBar, &m_relationBar, &m_textBar, &m_imageBar}) {
        if (bar->popover && bar->popover->isVisible())
            return true;
    }
    return false;
}

void ElementActionBars::closeActionBars()
{
    for (Bar *bar : {&m_nodeBar, &m_relationBar, &m_textBar, &m_imageBar})
        closeBar(*bar);
}

EditorActionBarController *ElementActionBars::controllerForElementType(int elementType) const
{
    const Bar *bar = existingBar(elementType);
    return bar ? bar->controller.get() : nullptr;
}

ActionBarPopover *ElementActionBars::popoverForElementType(int elementType) const
{
    const Bar *bar = existingBar(elementType);
    return bar ? bar->popover.data() : nullptr;
}

// existingBar alone decides which types are known, so a new element type needs a case there as
// well as here. Removing const is allowed because the slots are members of this non-const object.
ElementActionBars::Bar *ElementActionBars::barForElementType(int elementType)
{
    Bar *bar = const_cast<Bar *>(existingBar(elementType));
    if (!bar || bar->controller)
        return bar;
    switch (elementType) {
    case ElementTypeNode:
        bar->controller = std::make_unique<NodeActionBarController>();
        break;
    case ElementTypeCrossLink:
    case ElementTypeParentRelation:
        bar->controller = std::make_unique<RelationActionBarController>();
        break;
    case ElementTypeImage:
        bar->controller = std::make_unique<ImageActionBarController>();
        break;
    case ElementTypeText:
        bar->controller = std::make_unique<TextActionBarController>();
        break;
    default:
        return nullptr;
    }
    bar->controller->setEditorView(m_view);
    return bar;
}

const ElementActionBars::Bar *ElementActionBars::existingBar(int elementType) const
{
    switch (elementType) {
    case ElementTypeNode:
        return &m_nodeBar;
    case ElementTypeCrossLink:
    case ElementTypeParentRelation:
        return &m_relationBar;
    case ElementTypeImage:
        return &m_imageBar;
    case ElementTypeText:
        return &m_textBar;
    default:
        return nullptr;
    }
}

void ElementActionBars::closeBar(Bar &bar)
{
    if (bar.popover && bar.popover->isVisible())
        bar.popover->close();
}
