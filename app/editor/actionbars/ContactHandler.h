#pragma once

#include "app/editor/actionbars/BaseContactHandler.h"

#include <QImage>

class ContactPicker;

// Side of the square contact picture kept with a link, in points and pixels; also the size limit
// given to the image store.
inline constexpr int MaxProfileImageSize = 96;

// The editing view's contact handler: it also adds contact links, through a picker beside the
// selected topic.
class ContactHandler : public BaseContactHandler
{
    Q_OBJECT

public:
    ContactHandler(QWidget *editor, MindMapSource mindMap, RectMapper mapRectToViewRect = {});
    ~ContactHandler() override;

    // Closes the cards, then every open picker.
    void cancelPopovers() override;
    // Opens the picker to the right of the selected topic.
    void addContactLink() override;

    void contactPickerWillClose(ContactPicker *picker);
    // A phone number adds a link of type 4, an e-mail address one of type 5; any other property
    // adds nothing.
    void contactPickerDidSelectContactProperty(ContactPicker *picker,
                                               const ContactProperty &property);
    // The person's picture clipped to the circle in a 96 x 96 image; null without a picture.
    QImage getImageForContact(const Contact &contact) const;
    // Stores the picture in the map's images and adds the link to the selected topic as one
    // undoable change.
    void addContactLinkType(qint64 linkType, const QString &property, const QImage &thumbnail);

    const QList<ContactPicker *> &contactPickers() const { return m_contactPickers; }

private:
    QList<ContactPicker *> m_contactPickers;
};
