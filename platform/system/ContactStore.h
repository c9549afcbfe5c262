#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One phone number or e-mail address of a person, with its kind ("work", "home", ...).
struct ContactLabeledValue
{
    QString label;
    QString value;

    bool operator==(const ContactLabeledValue &) const = default;
};

// A person of the address book, as far as contact links use it.
struct Contact
{
    // Unique within its store; stable while the address book is unchanged.
    QString identifier;
    QString givenName;
    QString middleName;
    QString familyName;
    // The card's display name, for cards that give no structured name.
    QString formattedName;
    QList<ContactLabeledValue> phoneNumbers;
    QList<ContactLabeledValue> emailAddresses;
    // Encoded picture bytes as the card holds them; empty without a picture.
    QByteArray thumbnailImageData;
};

// Property keys of a picked contact property.
inline constexpr char ContactGivenNameKey[] = "givenName";
inline constexpr char ContactFamilyNameKey[] = "familyName";
inline constexpr char ContactPhoneNumbersKey[] = "phoneNumbers";
inline constexpr char ContactEmailAddressesKey[] = "emailAddresses";

// One property of one person, as a picker hands it over.
struct ContactProperty
{
    Contact contact;
    QString key;
    QString value;
};

// The folder of the vCard address book (a vdir: one or more cards per .vcf file); unset means
// the user has given the application no address book.
inline constexpr char ContactsFolderDefaultsKey[] = "contactsFolder";

// The user's address book. The application reads the vCard folder named in the user defaults;
// tests register their own store.
class ContactStore
{
public:
    // The values of the desktop contact services: 1 and 2 refuse access.
    enum AuthorizationStatus {
        NotDetermined = 0,
        Restricted = 1,
        Denied = 2,
        Authorized = 3,
        Limited = 4,
    };

    virtual ~ContactStore() = default;

    virtual AuthorizationStatus authorizationStatusForContacts() const = 0;
    // Every person in the store's order; empty when access is refused.
    virtual QList<Contact> contacts() const = 0;

    std::optional<Contact> contactWithIdentifier(const QString &identifier) const;
    // The first person in store order with a phone number, respectively an e-mail address, that
    // equals the text ignoring case; spaces and punctuation must match as written.
    std::optional<Contact> contactWithPhoneNumber(const QString &phoneNumber) const;
    std::optional<Contact> contactWithEmailAddress(const QString &emailAddress) const;

    // The registered store, else one on the folder the user defaults name.
    static ContactStore *defaultStore();
};

// "Given Middle Family" with empty parts left out; the display name when all three are empty.
QString contactDisplayName(const Contact &contact);
