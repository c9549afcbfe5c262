#pragma once

#include "app/controls/StyleInspectorSubViewController.h"

class QLabel;
class SegmentedControl;

// The Style page's section for the clipping shape of a topic's embedded picture or of a
// floating picture.
class ImageStyleViewController : public StyleInspectorSubViewController
{
    Q_OBJECT

public:
    static constexpr quint64 NoClipping = ~quint64(0);

    explicit ImageStyleViewController(MindMapEditor *editor, QWidget *parent = nullptr);

    void viewDidLoad() override;
    void updateWithSelected(MindMapElement *element, bool readWrite) override;
    quint64 clipping() const { return m_clipping; }
    void setClipping(quint64 clipping);
    void clippingSegmentsClicked();
    SegmentedControl *clippingSegments() const { return m_clippingSegments; }

private:
    quint64 m_clipping = NoClipping;
    QLabel *m_clippingLabel = nullptr;
    SegmentedControl *m_clippingSegments = nullptr;
};
