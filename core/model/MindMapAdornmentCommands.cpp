// Adornment commands of MindMap: hyperlinks, icons, checkboxes, dates and branch borders.
// Each command that changes the map is one undo step.

#include "core/model/MindMap.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeCheckBox.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/icons/NodeIcon.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDateTime>

namespace {

// Attaches links, icons, checkbox states, dates and borders to topics. The link commands for the
// selection narrow it to one topic and stop when prepareUndoableNodeOperation returns null. Icons,
// dates, borders and link removal hand a function for one topic to
// performMultipleSelectionNodeOperation, while the checkbox commands for the selection use
// performOnSelectedTopics, which supplies the undo step and the batch. The picker commands change
// no topic: they post a notification with the map as sender, and the choice comes back through a
// separate call such as selectIcon or applyDate.
constexpr qint64 ProgressStep = 10;
constexpr qint64 FullProgress = 100;

QString checkboxActionName()
{
    return localized("topic_menu_topic_checkboxes");
}

// The selected topics under one snapshot and one batch; nothing for an empty or mixed selection.
void performOnSelectedTopics(MindMap &map, const QString &actionName,
                             const std::function<void(MindMapNode *)> &operation)
{
    map.cancelEditorModes();
    // A copy: the operations may change the selection.
    const QList<MindMapElement *> topics = map.selection(ElementTypeNode);
    // Returning before the undo step is prepared keeps a command without topics out of the undo
    // history.
    if (topics.isEmpty())
        return;
    map.prepareUndoableOperation(actionName);
    map.beginUpdate();
    // The cast relies on the ElementTypeNode filter given to selection above.
    for (MindMapElement *element : topics)
        operation(static_cast<MindMapNode *>(element));
    map.endUpdate();
}

} // namespace

void MindMap::linkToFileURL(const QString &fileUrl, const QString &pathBasedLink,
                            const QString &element)
{
    forceSingleSelection();
    MindMapNode *node = prepareUndoableNodeOperation(localized("action_add_hyperlink"));
    if (!node)
        return;
    node->linkToFileURL(fileUrl, pathBasedLink, element);
}

void MindMap::addDiagramLink(const QString &linkId, const QString &nativeLink, qint64 linkType)
{
    forceSingleSelection();
    MindMapNode *node = prepareUndoableNodeOperation(localized("action_add_hyperlink"));
    if (!node)
        return;
    beginUpdate();
    // linkType decides how linkId is read: as a map, a URL, a document or a contact. nativeLink
    // matters only for the two cloud types, and contacts linked here get no image hash, unlike in
    // addContactLink. An unlisted type leaves the links of the topic alone.
    switch (linkType) {
    case DiagramLink::LinkTypeLocalMap:
        node->linkToLocalMap(linkId, QString());
        break;
    case DiagramLink::LinkTypeURL:
        node->linkToURL(linkId);
        break;
    case DiagramLink::LinkTypeCloudMap:
        node->linkToCloudMap(linkId, nativeLink, QString());
        break;
    case DiagramLink::LinkTypeCloudDocument:
        node->linkToCloudDocument(linkId, nativeLink);
        break;
    case DiagramLink::LinkTypePhoneContact:
        node->linkToPhoneContact(linkId, QString());
        break;
    case DiagramLink::LinkTypeEmailContact:
        node->linkToEmailContact(linkId, QString());
        break;
    default:
        break;
    }
    forceNodeVisible(node);
    endUpdate();
}

void MindMap::addContactLink(const QString &contactId, const QString &imageHash, qint64 linkType)
{
    forceSingleSelection();
    MindMapNode *node = prepareUndoableNodeOperation(localized("action_add_hyperlink"));
    if (!node)
        return;
    beginUpdate();
    if (linkType == DiagramLink::LinkTypePhoneContact)
        node->linkToPhoneContact(contactId, imageHash);
    else if (linkType == DiagramLink::LinkTypeEmailContact)
        node->linkToEmailContact(contactId, imageHash);
    forceNodeVisible(node);
    endUpdate();
}

// Works on the topic it is given and not on the selection, then selects that topic. A null topic
// returns before the editor modes are touched.
void MindMap::linkNode(MindMapNode *node, const QString &url)
{
    if (!node)
        return;
    cancelEditorModes();
    prepareUndoableOperation(localized("action_link_to_document"));
    beginUpdate();
    setSelectedNode(node);
    node->linkToURL(url);
    forceNodeVisible(node);
    endUpdate();
}

void MindMap::clearHyperlink()
{
    performMultipleSelectionNodeOperation(
        [this](MindMapNode *node) {
            // Topics without a link are passed over, so forceNodeVisible is not called for them.
            if (!node->diagramLink())
                return;
            node->clearHyperlink();
            forceNodeVisible(node);
        },
        localized("action_remove_link"));
}

void MindMap::showIconPickerPanel()
{
    NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(InvokeIconPickerNotification), this);
}

void MindMap::showIconPickerPanelWithIconIndex(quint64 index)
{
    // The index travels in the notification's user data under IconPickerNotificationIconIndex;
    // showIconPickerPanel sends none.
    NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(InvokeIconPickerNotification), this,
        {{QString::fromLatin1(IconPickerNotificationIconIndex), QVariant::fromValue(index)}});
}

void MindMap::selectIcon(const QString &iconName, double customScale, bool append)
{
    // Tested before the operation starts, so a read-only map gets no undo step.
    if (m_readOnly)
        return;
    performMultipleSelectionNodeOperation(
        [&](MindMapNode *node) {
            // Appending keeps the icons the topic already has; the other path sets the icon by
            // name.
            if (append) {
                // Appending nothing would leave an icon without a picture.
                if (!iconName.isEmpty())
                    node->assureIconContainer()->addIconWithName(iconName, customScale);
                return;
            }
            node->setIconName(iconName);
            // After setIconName the topic may have no icon, so this is asked before icon() is
            // dereferenced for the scale.
            if (node->hasIcon())
                node->icon()->setCustomScale(customScale);
        },
        localized("undoable_op_change_icon"));
}

void MindMap::assignIcons(const IconContainer *icons)
{
    if (m_readOnly)
        return;
    performMultipleSelectionNodeOperation(
        [icons](MindMapNode *node) {
            // A null or empty container means removal, done by setting a null icon name.
            if (!icons || icons->isEmpty()) {
                node->setIconName(QString());
                return;
            }
            IconContainer *own = node->assureIconContainer();
            // The source container may belong to one of the selected topics, which must not be
            // assigned to itself.
            if (own != icons)
                own->assignIcons(icons);
        },
        localized("undoable_op_change_icon"));
}

void MindMap::applyCheckedState(qint32 mode, qint64 progress)
{
    performOnSelectedTopics(*this, checkboxActionName(), [mode, progress](MindMapNode *node) {
        // The mode is set first, since it decides whether a progress value applies at all. Without
        // a checkbox there is nothing to store, and in roll-up mode the value comes from the
        // children.
        node->setCheckboxMode(mode);
        if (mode != NodeCheckBox::ModeNone && mode != NodeCheckBox::ModeRollUp)
            node->setProgress(progress);
    });
}

void MindMap::toggleCheckedState()
{
    performOnSelectedTopics(*this, checkboxActionName(),
                            [this](MindMapNode *node) { doToggleNodeCheckedState(node); });
}

void MindMap::toggleNodeCheckedState(MindMapNode *node)
{
    if (!node)
        return;
    cancelEditorModes();
    prepareUndoableOperation(checkboxActionName());
    beginUpdate();
    doToggleNodeCheckedState(node);
    endUpdate();
}

// Opens no undo step and no batch. toggleCheckedState and toggleNodeCheckedState do that around
// the call.
void MindMap::doToggleNodeCheckedState(MindMapNode *node)
{
    switch (node->checkboxMode()) {
    case NodeCheckBox::ModeProgressBar:
        // Each toggle adds 10 and wraps at the top: 90 becomes 100, and the next toggle brings 100
        // back to 0.
        node->setProgress(node->progress() >= FullProgress ? 0 : node->progress() + ProgressStep);
        break;
    case NodeCheckBox::ModeCheckbox:
        // A state other than 0 counts as checked and goes to 0.
        node->setCheckedState(node->checkedState() ? 0 : 1);
        break;
    case NodeCheckBox::ModeNone:
        // The first toggle only brings up the checkbox at progress 0; it does not tick it.
        node->setShowCheckbox(true);
        node->setProgress(0);
        break;
    default:
        // Roll-up progress follows the children.
        break;
    }
}

void MindMap::resetCheckedState()
{
    performOnSelectedTopics(*this, checkboxActionName(), [](MindMapNode *node) {
        // Topics in roll-up mode or without a checkbox are left alone, because they have no
        // progress of their own to reset.
        const qint32 mode = node->checkboxMode();
        if (mode == NodeCheckBox::ModeCheckbox || mode == NodeCheckBox::ModeProgressBar)
            node->setProgress(0);
    });
}

void MindMap::smartRollUpDetection(bool selectedOnly)
{
    cancelEditorModes();
    prepareUndoableOperation(checkboxActionName());
    beginUpdate();
    QList<MindMapNode *> roots;
    if (selectedOnly) {
        roots = getSelectedRootNodes();
    } else {
        // as_const keeps the loop from detaching, and so copying, the implicitly shared Qt list.
        for (const auto &theme : std::as_const(m_centralThemes))
            roots.append(theme.get());
    }
    for (MindMapNode *root : std::as_const(roots))
        root->updateRollUpProgress(true);
    endUpdate();
}


void MindMap::showDatePickerPanel()
{
    cancelEditorModes();
    NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(InvokeDatePickerNotification), this);
}

void MindMap::applyDate(const QDateTime &date)
{
    performMultipleSelectionNodeOperation([&date](MindMapNode *node) { node->setDate(date); },
                                          localized("action_set_date"));
}

void MindMap::toggleShowHull()
{
    performMultipleSelectionNodeOperation(
        [](MindMapNode *node) {
            // The choice is made for each topic by itself: with one bordered and one plain topic
            // selected, the two swap states.
            if (node->showHull())
                node->setHullStyle(nullptr);
            else
                node->assureHullStyle();
        },
        localized("action_show_branch_border"));
}
