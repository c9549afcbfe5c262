/*
 * Builds a person's card once, in the constructor, from the contact it is given. The picture
 * stands on the left; name, phone numbers and e-mail addresses are stacked on its right as plain,
 * selectable text. Nothing here refreshes the card later, so a changed contact needs a new card.
 */
#include "app/editor/actionbars/ContactViewController.h"

#include "core/support/PictureUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Address-book texts are outside input: never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setText(text);
    return label;
}

// One value per line in the given order, without the labels; an empty list gives an empty text.
QString joinedValues(const QList<ContactLabeledValue> &values)
{
    QStringList lines;
    for (const ContactLabeledValue &value : values)
        lines.append(value.value);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

ContactViewController::ContactViewController(const Contact &contact, QWidget *parent)
    : QWidget(parent)
    , m_contact(contact)
{
    m_imageView = new QLabel(this);
    // The size is fixed even without a picture, so the texts start at the same place on every
    // card.
    m_imageView->setFixedSize(PictureSide, PictureSide);
    m_imageView->setAlignment(Qt::AlignCenter);
    const QImage picture = decodePictureData(contact.thumbnailImageData);
    if (!picture.isNull())
        m_imageView->setPixmap(QPixmap::fromImage(picture.scaled(
            PictureSide, PictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));

    m_nameLabel = plainLabel(contactDisplayName(contact), this);
    QFont nameFont = m_nameLabel->font();
    nameFont.setBold(true);
    m_nameLabel->setFont(nameFont);
    m_phoneLabel = plainLabel(joinedValues(contact.phoneNumbers), this);
    m_emailLabel = plainLabel(joinedValues(contact.emailAddresses), this);

    auto *texts = new QVBoxLayout;
    texts->addWidget(m_nameLabel);
    texts->addWidget(m_phoneLabel);
    texts->addWidget(m_emailLabel);
    // The stretch takes the spare height, which keeps the texts at the top beside the picture.
    texts->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_imageView, 0, Qt::AlignTop);
    layout->addLayout(texts);
}
