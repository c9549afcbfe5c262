#pragma once

#include "app/editor/actionbars/EditorActionBarController.h"

// The bar of a parent relation (label, clear path) and of a cross-link (also styled as a
// branch line). The bar is shown next to the relation's label location.
class RelationActionBarController : public EditorActionBarController
{
    Q_OBJECT

public:
    RelationActionBarController() = default;

    ActionBarSegmentRow segmentsOf(const ActionBarSegments *control) const override;
    QRectF elementPopupBounds(const MindMapElement *element) const override;

    // Three segments for a cross-link, two otherwise; the bar takes the row's width.
    void setIsCrossLink(bool isCrossLink);

    ActionBarSegments *tools() const { return m_tools; }

protected:
    void loadView(EditorActionBar *bar) override;

private:
    ActionBarSegments *m_tools = nullptr;
};
