#pragma once

#include "app/editor/actionbars/EditorActionBarController.h"

// The bar of a topic: clipboard, picture and label commands on top; link, checkbox, date,
// border, layout and cross-link commands below.
class NodeActionBarController : public EditorActionBarController
{
    Q_OBJECT

public:
    NodeActionBarController() = default;

    ActionBarSegmentRow segmentsOf(const ActionBarSegments *control) const override;

    ActionBarSegments *topTools() const { return m_topTools; }
    ActionBarSegments *bottomTools() const { return m_bottomTools; }

protected:
    void loadView(EditorActionBar *bar) override;

private:
    ActionBarSegments *m_topTools = nullptr;
    ActionBarSegments *m_bottomTools = nullptr;
};
