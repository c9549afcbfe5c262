/*
 * Offers six clipping shapes for a floating picture or for the picture inside a topic. The segment
 * index is itself the clipping value, both when a selection is loaded through setClipping and when
 * a click is sent to the MindMap.
 */
#include "app/inspector/style/ImageStyleViewController.h"

#include "app/controls/StyleMenus.h"
#include "app/editor/SegmentedControl.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Localized.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

ImageStyleViewController::ImageStyleViewController(MindMapEditor *editor, QWidget *parent)
    : StyleInspectorSubViewController(editor, QStringLiteral("ImageStyleViewController"), parent)
{ }

void ImageStyleViewController::viewDidLoad()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    m_clippingLabel = addCaption(localized("image_crop_to_shape_title"));
    layout->addWidget(m_clippingLabel);
    m_clippingSegments = new SegmentedControl(this);
    m_clippingSegments->setObjectName(QStringLiteral("clippingSegments"));
    m_clippingSegments->setTrackingMode(SegmentedControl::SelectOne);
    m_clippingSegments->setSegmentCount(6);
    // The index serves as clipping value, picture and title at once, so the segments cannot be
    // reordered without a mapping table.
    for (int i = 0; i < 6; ++i) {
        m_clippingSegments->setImage(QIcon(QPixmap::fromImage(imageClippingImage(i))), i);
        m_clippingSegments->setToolTip(imageClippingTitle(i), i);
    }
    connect(m_clippingSegments, &SegmentedControl::segmentClicked, this,
            [this] { clippingSegmentsClicked(); });
    layout->addWidget(m_clippingSegments, 0, Qt::AlignLeft);
    updateSegmentedControlAppearance(m_clippingSegments);
}

void ImageStyleViewController::updateWithSelected(MindMapElement *element, bool readWrite)
{
    if (!element)
        return;
    if (element->elementType() == ElementTypeImage) {
        setClipping(static_cast<MindMapImage *>(element)->clipping());
        enableControl(m_clippingSegments, readWrite);
    } else if (element->elementType() == ElementTypeNode) {
        auto *node = static_cast<MindMapNode *>(element);
        setClipping(node->imageClipping());
        // A topic without an embedded picture still has its clipping value shown, but the control
        // is disabled because there is nothing to clip.
        enableControl(m_clippingSegments, readWrite && node->hasEmbeddedImage());
    }
}

// Values of 6 and above have no segment and clear the selection. This includes NoClipping, the
// start value, which makes the first real load differ from the cached one.
void ImageStyleViewController::setClipping(quint64 clipping)
{
    if (clipping == m_clipping)
        return;
    m_clipping = clipping;
    m_clippingSegments->setSelectedSegment(clipping < 6 ? int(clipping) : -1);
}

void ImageStyleViewController::clippingSegmentsClicked()
{
    const int segment = m_clippingSegments->selectedSegment();
    MindMap *map = mindMap();
    // Nothing is sent without a selected segment, as -1 would turn into a huge unsigned value.
    if (map && segment >= 0)
        map->changeImageClipping(quint64(segment));
}
