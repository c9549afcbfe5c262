#pragma once

#include "app/editor/actionbars/EditorActionBarController.h"

// The bar of a floating picture: copy, ordering, position lock, moving it into the topic and
// choosing another picture.
class ImageActionBarController : public EditorActionBarController
{
    Q_OBJECT

public:
    ImageActionBarController() = default;

    ActionBarSegmentRow segmentsOf(const ActionBarSegments *control) const override;

    ActionBarSegments *tools() const { return m_tools; }

protected:
    void loadView(EditorActionBar *bar) override;

private:
    ActionBarSegments *m_tools = nullptr;
};
