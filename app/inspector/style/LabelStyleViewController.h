/*
 * Declares the call-out section, which caches the last loaded shape to skip repeated updates of
 * its segments.
 */
#pragma once

#include "app/controls/StyleInspectorSubViewController.h"

class QLabel;
class QToolButton;
class SegmentedControl;

// The Style page's section for the call-out shape of labels.
class LabelStyleViewController : public StyleInspectorSubViewController
{
    Q_OBJECT

public:
    // The start value of m_callOutStyle. It equals none of the shapes 0 to 2, so loading shape 0
    // first still selects its segment.
    static constexpr quint64 NoCallOut = ~quint64(0);

    explicit LabelStyleViewController(MindMapEditor *editor, QWidget *parent = nullptr);

    void viewDidLoad() override;
    void updateWithSelected(MindMapElement *element, bool readWrite) override;
    // Needs the segments made by viewDidLoad whenever the value differs from the cached one.
    void setCallOutStyle(quint64 callOut);
    void callOutSegmentsClicked();
    void defaultShapeButtonClicked();
    SegmentedControl *callOutSegments() const { return m_callOutSegments; }
    QToolButton *defaultCallOutButton() const { return m_defaultCallOutButton; }

private:
    quint64 m_callOutStyle = NoCallOut;
    QLabel *m_captionLabel = nullptr;
    QToolButton *m_defaultCallOutButton = nullptr;
    SegmentedControl *m_callOutSegments = nullptr;
};
