#pragma once

#include "app/editor/actionbars/EditorActionBarController.h"

// The bar of a label: copy and the two ordering commands, whose pictures depend on whether
// the label is stacked inside its topic or floats freely.
class TextActionBarController : public EditorActionBarController
{
    Q_OBJECT

public:
    TextActionBarController() = default;

    ActionBarSegmentRow segmentsOf(const ActionBarSegments *control) const override;
    void prepareDisplayForElement(MindMapElement *element) override;

    ActionBarSegments *tools() const { return m_tools; }

protected:
    void loadView(EditorActionBar *bar) override;

private:
    ActionBarSegments *m_tools = nullptr;
};
