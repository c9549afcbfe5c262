/*
 * Shows the selected group's padding in a popup and sends a newly chosen one to the map.
 * updateWithSelected passes the padding to setMargin, which picks the nearest fitting item, and
 * marginPopupClicked passes the chosen item's data to the MindMap.
 */
#include "app/inspector/style/GroupStyleViewController.h"

#include "core/model/MindMap.h"
#include "core/model/elements/NodeGroup.h"
#include "core/styles/NodeGroupStyle.h"
#include "platform/foundation/Localized.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

GroupStyleViewController::GroupStyleViewController(MindMapEditor *editor, QWidget *parent)
    : StyleInspectorSubViewController(editor, QStringLiteral("GroupStyleViewController"), parent)
{ }

void GroupStyleViewController::viewDidLoad()
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(addCaption(localized("group_border_style_margin")));
    m_marginPopup = new QComboBox(this);
    m_marginPopup->setObjectName(QStringLiteral("marginPopup"));
    m_marginPopup->setFocusPolicy(Qt::NoFocus);
    m_marginPopup->setToolTip(localized("group_border_style_margin"));
    // Gives 25 items, from -4 to 20, in rising order; the search in setMargin depends on that
    // order.
    for (int margin = MinimumMargin; margin <= MaximumMargin; ++margin)
        m_marginPopup->addItem(QChar(0x200E) + QString::number(margin), margin);
    m_marginPopup->setCurrentIndex(-1);
    connect(m_marginPopup, &QComboBox::activated, this, [this] { marginPopupClicked(); });
    layout->addWidget(m_marginPopup, 1);
}

void GroupStyleViewController::updateWithSelected(MindMapElement *element, bool readWrite)
{
    if (!element || element->elementType() != ElementTypeNodeGroup)
        return;
    NodeGroupStyle *style = static_cast<NodeGroup *>(element)->style();
    if (!style)
        return;
    setMargin(style->padding());
    enableControl(m_marginPopup, readWrite);
}

// Selects the first item that is not below the margin, or the last item if there is none: -10
// selects -4 and 35 selects 20. m_margin keeps the value as given, so loading it again is skipped.
void GroupStyleViewController::setMargin(qint64 margin)
{
    if (margin == m_margin)
        return;
    m_margin = margin;
    int index = m_marginPopup->count() - 1;
    for (int i = 0; i < m_marginPopup->count(); ++i) {
        if (m_marginPopup->itemData(i).toLongLong() >= margin) {
            index = i;
            break;
        }
    }
    selectComboIndex(m_marginPopup, index);
}

void GroupStyleViewController::marginPopupClicked()
{
    MindMap *map = mindMap();
    // An index of -1 means nothing is chosen, so no padding is sent.
    if (map && m_marginPopup->currentIndex() >= 0)
        map->changeGroupPadding(QVariant(m_marginPopup->currentData().toLongLong()));
}
