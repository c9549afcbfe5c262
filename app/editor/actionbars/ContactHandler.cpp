/*
 * Turns a pick from the address book into a contact link in the mind map. addContactLink opens a
 * picker and keeps it in m_contactPickers; the picker's signal reaches
 * contactPickerDidSelectContactProperty, which maps the property key to a link type, has
 * getImageForContact draw the round picture and passes both to addContactLinkType, which stores
 * the picture and calls the map. A picker leaves the list when it closes, when it is destroyed, or
 * when cancelPopovers or the destructor clears the list.
 */
#include "app/editor/actionbars/ContactHandler.h"

#include "app/editor/actionbars/ContactPicker.h"
#include "core/model/MindMap.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/icons/NodeIcon.h"
#include "core/model/images/CustomImageStore.h"
#include "core/support/PictureUtils.h"

#include <QPainter>
#include <QPainterPath>

ContactHandler::ContactHandler(QWidget *editor, MindMapSource mindMap, RectMapper mapRectToViewRect)
    : BaseContactHandler(editor, std::move(mindMap), std::move(mapRectToViewRect))
{ }

ContactHandler::~ContactHandler()
{
    // The list is emptied first and a copy is walked. Each picker is disconnected before its
    // deletion, as its destroyed signal would otherwise run the lambda of addContactLink on a
    // handler that is being torn down.
    const QList<ContactPicker *> pickers = m_contactPickers;
    m_contactPickers.clear();
    for (ContactPicker *picker : pickers) {
        picker->disconnect(this);
        delete picker;
    }
}

void ContactHandler::cancelPopovers()
{
    BaseContactHandler::cancelPopovers();
    const QList<ContactPicker *> pickers = m_contactPickers;
    m_contactPickers.clear();
    for (ContactPicker *picker : pickers) {
        // Disconnected before closing, so that didClose does not lead back into
        // contactPickerWillClose for a picker this loop is already disposing of.
        picker->disconnect(this);
        picker->close();
        picker->deleteLater();
    }
}

void ContactHandler::addContactLink()
{
    ContactStore *store = contactStore();
    const bool denied = store->authorizationStatusForContacts() == ContactStore::Restricted
        || store->authorizationStatusForContacts() == ContactStore::Denied;
    auto *picker = new ContactPicker(store->contacts(), denied, editor());
    connect(picker, &ContactPicker::didSelectContactProperty, this,
            &ContactHandler::contactPickerDidSelectContactProperty);
    connect(picker, &Popover::didClose, this, [this, picker] { contactPickerWillClose(picker); });
    // Covers a picker deleted without a close, for example together with its parent. The lambda
    // only compares the address and never dereferences the dying picker.
    connect(picker, &QObject::destroyed, this,
            [this, picker] { m_contactPickers.removeAll(picker); });
    m_contactPickers.append(picker);
    picker->showRelativeToRect(selectedTopicViewRect(), editor(), Qt::RightEdge);
}

void ContactHandler::contactPickerWillClose(ContactPicker *picker)
{
    // Runs from the picker's own didClose signal, so the picker must survive until that call
    // returns: hence deleteLater and not delete.
    m_contactPickers.removeAll(picker);
    picker->disconnect(this);
    picker->deleteLater();
}

void ContactHandler::contactPickerDidSelectContactProperty(ContactPicker *,
                                                           const ContactProperty &property)
{
    qint64 linkType = 0;
    if (property.key == QLatin1String(ContactPhoneNumbersKey))
        linkType = DiagramLink::LinkTypePhoneContact;
    else if (property.key == QLatin1String(ContactEmailAddressesKey))
        linkType = DiagramLink::LinkTypeEmailContact;
    else
        return;
    if (property.value.isEmpty())
        return;
    addContactLinkType(linkType, property.value, getImageForContact(property.contact));
}

QImage ContactHandler::getImageForContact(const Contact &contact) const
{
    // The person is looked up again by identifier, and the picture comes from that stored record
    // and not from the picker's copy. A person no longer in the store gives a null image, and the
    // link is then added without a picture.
    const std::optional<Contact> stored = contactStore()->contactWithIdentifier(contact.identifier);
    if (!stored)
        return {};
    const QImage thumbnail = decodePictureData(stored->thumbnailImageData);
    if (thumbnail.isNull())
        return {};
    const double side = MaxProfileImageSize;
    return unscaledImageWithDrawingBlock(
        [&thumbnail, side](QPainter &painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            QPainterPath oval;
            oval.addEllipse(QRectF(0, 0, side, side));
            painter.setClipPath(oval);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setOpacity(1.0);
            painter.drawImage(QRectF(0, 0, side, side), thumbnail);
        },
        side, side);
}

void ContactHandler::addContactLinkType(qint64 linkType, const QString &property,
                                        const QImage &thumbnail)
{
    MindMap *map = mindMap();
    if (!map)
        return;
    QString imageHash;
    if (!thumbnail.isNull() && map->imageStore()) {
        imageHash = map->imageStore()->importImage(thumbnail, MaxProfileImageSize);
        // The prefix goes only before a real hash: without a picture, without an image store or
        // after a failed import the name stays empty, and the link is still added.
        if (!imageHash.isEmpty())
            imageHash.prepend(QLatin1String(CustomIconNamePrefix));
    }
    map->addContactLink(property, imageHash, linkType);
}
