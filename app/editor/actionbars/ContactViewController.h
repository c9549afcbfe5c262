#pragma once

#include "platform/system/ContactStore.h"

#include <QWidget>

class QLabel;

// The card of a linked person: picture, name, phone numbers and e-mail addresses.
class ContactViewController : public QWidget
{
    Q_OBJECT

public:
    explicit ContactViewController(const Contact &contact, QWidget *parent = nullptr);

    QLabel *imageView() const { return m_imageView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *phoneLabel() const { return m_phoneLabel; }
    QLabel *emailLabel() const { return m_emailLabel; }

    // Largest side of the picture on the card.
    static constexpr int PictureSide = 96;

private:
    Contact m_contact;
    QLabel *m_imageView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_phoneLabel = nullptr;
    QLabel *m_emailLabel = nullptr;
};
