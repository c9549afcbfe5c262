/*
 * Finds people in an address book by scanning what contacts() returns, and chooses the store the
 * application works with. Each lookup asks for the list anew and stops at the first match, so the
 * store's order decides between duplicates, and an empty list simply gives no result.
 */
#include "platform/system/ContactStore.h"

#include "platform/foundation/ServiceRegistry.h"
#include "platform/system/VdirContactStore.h"

#include <QStringList>

namespace {

bool equalIgnoringCase(const QString &string, const QString &other)
{
    return string.compare(other, Qt::CaseInsensitive) == 0;
}

// The member pointer names the list to search, so one scan serves phone numbers and e-mail
// addresses alike.
std::optional<Contact> firstWithValue(const QList<Contact> &contacts, const QString &wanted,
                                      QList<ContactLabeledValue> Contact::*values)
{
    for (const Contact &contact : contacts) {
        for (const ContactLabeledValue &value : contact.*values) {
            if (equalIgnoringCase(value.value, wanted))
                return contact;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Contact> ContactStore::contactWithIdentifier(const QString &identifier) const
{
    // An empty identifier finds nobody, not even a contact whose own identifier is empty.
    if (identifier.isEmpty())
        return std::nullopt;
    for (const Contact &contact : contacts()) {
        if (contact.identifier == identifier)
            return contact;
    }
    return std::nullopt;
}

std::optional<Contact> ContactStore::contactWithPhoneNumber(const QString &phoneNumber) const
{
    return firstWithValue(contacts(), phoneNumber, &Contact::phoneNumbers);
}

std::optional<Contact> ContactStore::contactWithEmailAddress(const QString &emailAddress) const
{
    return firstWithValue(contacts(), emailAddress, &Contact::emailAddresses);
}

ContactStore *ContactStore::defaultStore()
{
    // Asked on every call, so a registered store takes precedence even after the user's store was
    // built.
    if (ContactStore *registered = ServiceRegistry<ContactStore>::registered())
        return registered;
    // Built on the first call that finds no registered store, then shared; callers must not delete
    // it.
    static VdirContactStore userStore;
    return &userStore;
}

QString contactDisplayName(const Contact &contact)
{
    QStringList parts;
    for (const QString &part : {contact.givenName, contact.middleName, contact.familyName}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.isEmpty() ? contact.formattedName : parts.join(QLatin1Char(' '));
}
