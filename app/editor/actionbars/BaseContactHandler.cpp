/*
 * Looks up a contact by phone number or e-mail address and shows the card in a Popover at the
 * selected topic, or an editor notification when access is refused or nobody matches. Both public
 * lookups run through showContact, and a match goes on to showContactPopover, which adds the
 * popover to m_popovers. A popover leaves that list when it closes or is destroyed, and
 * cancelPopovers and the destructor empty the list before they touch the popovers.
 */
#include "app/editor/actionbars/BaseContactHandler.h"

#include "app/editor/Popover.h"
#include "app/editor/actionbars/ContactViewController.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Localized.h"

#include <QWidget>

BaseContactHandler::BaseContactHandler(QWidget *editor, MindMapSource mindMap,
                                       RectMapper mapRectToViewRect)
    : m_editor(editor)
    , m_mindMap(std::move(mindMap))
    , m_mapRectToViewRect(std::move(mapRectToViewRect))
{ }

BaseContactHandler::~BaseContactHandler()
{
    // The popovers are the view's children and may be gone with it already.
    const QList<Popover *> popovers = m_popovers;
    m_popovers.clear();
    for (Popover *popover : popovers) {
        // Disconnecting first keeps the destroyed and didClose connections from calling back into
        // a handler that is being torn down.
        popover->disconnect(this);
        delete popover;
    }
}

ContactStore *BaseContactHandler::contactStore()
{
    return ContactStore::defaultStore();
}

MindMap *BaseContactHandler::mindMap() const
{
    // The source is asked on each call, so the result follows the map the view shows at that
    // moment.
    return m_mindMap ? m_mindMap() : nullptr;
}

QRectF BaseContactHandler::selectedTopicViewRect() const
{
    MindMap *map = mindMap();
    MindMapNode *node = map ? map->selectedNode() : nullptr;
    if (!node)
        return {};
    const QRectF bounds = node->bounds();
    return m_mapRectToViewRect ? m_mapRectToViewRect(bounds) : bounds;
}

void BaseContactHandler::cancelPopovers()
{
    // Works on a copy with the member already cleared, so code that runs during close() sees no
    // open popovers and cannot disturb the loop.
    const QList<Popover *> popovers = m_popovers;
    m_popovers.clear();
    for (Popover *popover : popovers) {
        // Cut before close(), otherwise didClose would also run popoverDidClose for the same
        // popover.
        popover->disconnect(this);
        popover->close();
        popover->deleteLater();
    }
}

void BaseContactHandler::addContactLink() { }

void BaseContactHandler::popoverDidClose(Popover *popover)
{
    m_popovers.removeAll(popover);
    popover->disconnect(this);
    // Deletion is deferred because the popover is still emitting didClose when this slot runs.
    popover->deleteLater();
}

void BaseContactHandler::showPhoneContact(const QString &phoneNumber)
{
    showContact(phoneNumber, ContactKind::Phone);
}

void BaseContactHandler::showEmailContact(const QString &emailAddress)
{
    showContact(emailAddress, ContactKind::Email);
}

void BaseContactHandler::showContact(const QString &text, ContactKind kind)
{
    FeedbackCenter &feedback = FeedbackCenter::feedbackCenter();
    const QString title = localized("unable_to_locate_contact");
    ContactStore *store = contactStore();
    const ContactStore::AuthorizationStatus status = store->authorizationStatusForContacts();
    // Only these two statuses stop here; with any other the lookup goes ahead.
    if (status == ContactStore::Restricted || status == ContactStore::Denied) {
        feedback.showEditorNotification(title, localized("contact_permission_required_description"),
                                        2);
        return;
    }
    const std::optional<Contact> contact = kind == ContactKind::Phone
        ? store->contactWithPhoneNumber(text)
        : store->contactWithEmailAddress(text);
    if (contact) {
        showContactPopover(*contact);
        return;
    }
    QString format = localized(kind == ContactKind::Phone ? "no_contact_found_for_phone_number"
                                                          : "no_contact_found_for_email_address");
    // The placeholder is changed from %s to %@ before formatWithArguments puts the searched text
    // in.
    format.replace(QLatin1String("%s"), QLatin1String("%@"));
    feedback.showEditorNotification(title, formatWithArguments(format, {text}), 2);
}

void BaseContactHandler::showContactPopover(const Contact &contact)
{
    auto *popover = new Popover(m_editor);
    popover->setContentWidget(new ContactViewController(contact));
    popover->adjustSize();
    connect(popover, &Popover::didClose, this, &BaseContactHandler::popoverDidClose);
    // Gone with the view before the handler: forget it.
    connect(popover, &QObject::destroyed, this, [this, popover] { m_popovers.removeAll(popover); });
    // Listed and connected before it is shown, so a close during showing is handled too.
    m_popovers.append(popover);
    popover->showRelativeToRect(selectedTopicViewRect(), m_editor, Qt::BottomEdge);
}
