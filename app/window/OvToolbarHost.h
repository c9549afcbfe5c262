#pragma once

class ActionResponder;
class QObject;
class QSplitter;
class SegmentedControl;

// What the editor toolbar needs of the window controller that installs it.
class OvToolbarHost
{
public:
    virtual ~OvToolbarHost() = default;

    // The window controller as the explicit receiver of the items marked for it (zoom, search,
    // auto-focus, brainstorm, explorer).
    virtual ActionResponder *toolbarController() = 0;
    // The window's document at the time an item is built; may be null.
    virtual ActionResponder *toolbarDocument() = 0;
    // The split view whose dividers the tracking separators follow; null when there is none.
    virtual QSplitter *mainSplitView() const = 0;
    // A new segmented control with one segment per inspector page; the palette's copy only
    // shows, the toolbar's switches pages.
    virtual SegmentedControl *buildInspectorTabBar(bool forPalette) = 0;
    // Selects the inspector segment of the page shown.
    virtual void syncInspectorSegments() = 0;
    // Sets the toolbar's zoom text from the editor view's zoom (setZoomFactorText).
    virtual void zoomFactorChangedNotification(QObject *sender) = 0;
};
