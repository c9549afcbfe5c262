/*
 * Reads a folder of vCard files through the contact store and checks order, decoding, pictures and
 * lookups. Most tests open the same fixture folder and address contacts by their position in the
 * store order, so adding or renaming a fixture card can shift the indexes used here. Further tests
 * cover folders that cannot be read and the default store, which depends on a user default and on
 * the service registry, both shared by the whole process. The last one feeds raw bytes straight to
 * the card parser, without a store.
 */
#include "platform/system/VdirContactStore.h"
#include "platform/foundation/ServiceRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/VCardReader.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

QString contactsFolder()
{
    return fixturePath(QStringLiteral("contacts"));
}

QStringList names(const QList<Contact> &contacts)
{
    QStringList result;
    for (const Contact &contact : contacts)
        result.append(contactDisplayName(contact));
    return result;
}

// Drops the labels, so phone numbers and mail addresses can be compared as plain lists in card
// order.
QStringList values(const QList<ContactLabeledValue> &list)
{
    QStringList result;
    for (const ContactLabeledValue &value : list)
        result.append(value.value);
    return result;
}

// The eight bytes every PNG file starts with. Finding them at the front shows that the picture was
// decoded to binary, without comparing the whole image.
const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);

TEST(VdirContactStoreTest, ReadsEveryCardInFileOrderAndSkipsDamagedOnes)
{
    const VdirContactStore store(contactsFolder());
    ASSERT_EQ(store.authorizationStatusForContacts(), ContactStore::Authorized);
    const QList<Contact> contacts = store.contacts();
    // The unclosed cards of the damaged file and the text file are left out.
    EXPECT_EQ(names(contacts),
              QStringList({"Ada Marguerite Quillfeather", QString::fromUtf8("Brunó Martínez"),
                           "Carla Ostrander", "Dmitri Vale", "Eve Ashdown", "Frank Hollis"}));
}

TEST(VdirContactStoreTest, DecodesFoldedQuotedPrintableAndUriValues)
{
    const QList<Contact> contacts = VdirContactStore(contactsFolder()).contacts();
    // An assertion, not an expectation, because the positions used below would be out of range in
    // a shorter list.
    ASSERT_EQ(contacts.size(), 6);
    const Contact &ada = contacts.at(0);
    EXPECT_EQ(ada.identifier, "ada-quill-0001");
    EXPECT_EQ(ada.middleName, "Marguerite");
    // Letters in a number are kept as written and not turned into digits.
    EXPECT_EQ(values(ada.phoneNumbers), QStringList({"+1 555 FLOWERS", "+1 555 0100"}));
    EXPECT_EQ(ada.phoneNumbers.at(0).label, "work");
    EXPECT_EQ(values(ada.emailAddresses), QStringList({"ada.quill@example.org"}));
    EXPECT_EQ(values(contacts.at(1).emailAddresses), QStringList({"team@example.org"}));
    EXPECT_EQ(values(contacts.at(2).phoneNumbers), QStringList({"+33-1-5550-1234"}));
    // Cards without a UID still get an identifier of their own.
    EXPECT_FALSE(contacts.at(1).identifier.isEmpty());
    EXPECT_NE(contacts.at(1).identifier, contacts.at(5).identifier);
}

TEST(VdirContactStoreTest, PicturesInEveryEncoding)
{
    const QList<Contact> contacts = VdirContactStore(contactsFolder()).contacts();
    ASSERT_EQ(contacts.size(), 6);
    struct Case
    {
        qsizetype index;
        bool isPng;
    } cases[] = {
        {0, true}, // folded base64
        {1, true}, // quoted-printable with soft line breaks
        {2, true}, // data URI
        {3, false}, // a web address is never fetched
        {5, true}, // base64 continued on unindented lines
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        // A false result alone could also mean undecoded bytes, so the check after the loop
        // requires the picture of contact 3 to be empty.
        EXPECT_EQ(contacts.at(c.index).thumbnailImageData.startsWith(pngSignature), c.isPng);
    }
    EXPECT_TRUE(contacts.at(3).thumbnailImageData.isEmpty());
}

TEST(VdirContactStoreTest, FindsByPhoneAndEmailIgnoringCaseOnly)
{
    // Phone lookup compares the whole text and folds only the case: "flowers" finds "FLOWERS", but
    // leaving out the blanks or using hyphens finds nobody. An empty number matches no one.
    const VdirContactStore store(contactsFolder());
    struct Case
    {
        const char *phone;
        const char *expected; // identifier; empty when nobody matches
    } phones[] = {
        {"+1 555 flowers", "ada-quill-0001"},
        {"+1 555 0100", "ada-quill-0001"},
        {"+15550100", ""}, // other spacing is another number
        {"+1-555-0100", ""},
        {"", ""},
    };
    for (const Case &c : phones) {
        SCOPED_TRACE(c.phone);
        const std::optional<Contact> found
            = store.contactWithPhoneNumber(QString::fromUtf8(c.phone));
        // No match becomes a null string, which Qt treats as equal to the empty expected text, so
        // one comparison covers both outcomes.
        EXPECT_EQ(found ? found->identifier : QString(), QString::fromUtf8(c.expected));
    }
    // Two people share an address: the first in store order wins.
    const std::optional<Contact> team = store.contactWithEmailAddress("Team@Example.org");
    // Stops the test before the empty optional would be dereferenced below.
    ASSERT_TRUE(team);
    EXPECT_EQ(team->familyName, QString::fromUtf8("Martínez"));
    EXPECT_FALSE(store.contactWithEmailAddress("nobody@example.org"));
    ASSERT_TRUE(store.contactWithIdentifier("dmitri-0004"));
    EXPECT_FALSE(store.contactWithIdentifier(QString()));
}

TEST(VdirContactStoreTest, UnsetOrMissingFolderIsDenied)
{
    QTemporaryDir dir;
    const QString missing = dir.path() + QStringLiteral("/nowhere");
    const QString file = dir.path() + QStringLiteral("/file.vcf");
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement. The path then exists but is not a folder.
    QFile(file).open(QIODevice::WriteOnly);
    // Three ways to have no usable folder: none set, a path that was never created, and a regular
    // file. All must give the same denied status, an empty list and no match.
    for (const QString &folder : {QString(), missing, file}) {
        SCOPED_TRACE(folder.toStdString());
        const VdirContactStore store(folder);
        EXPECT_EQ(store.authorizationStatusForContacts(), ContactStore::Denied);
        EXPECT_TRUE(store.contacts().isEmpty());
        EXPECT_FALSE(store.contactWithPhoneNumber("+1 555 0100"));
    }
}

TEST(VdirContactStoreTest, DefaultStoreFollowsTheUserDefault)
{
    // Starts from a clean registry, so that a store registered earlier does not take the place of
    // the default one.
    ServiceRegistry<ContactStore>::reset();
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString key = QString::fromLatin1(ContactsFolderDefaultsKey);
    defaults.removeObjectForKey(key);
    // The same pointer is used before and after the setting changes. It must go from denied to
    // authorized without being fetched again, so the store may not fix its folder when it is
    // created.
    ContactStore *store = ContactStore::defaultStore();
    EXPECT_EQ(store->authorizationStatusForContacts(), ContactStore::Denied);
    defaults.setString(contactsFolder(), key);
    EXPECT_EQ(store->authorizationStatusForContacts(), ContactStore::Authorized);
    EXPECT_TRUE(store->contactWithEmailAddress("dmitri@example.net"));
    // The defaults outlive this test, and a leftover key would point later users of the default
    // store at the fixtures.
    defaults.removeObjectForKey(key);

    // Declared before the registration so that it is destroyed after it; the registry then never
    // holds a pointer to a dead store.
    VdirContactStore registered(contactsFolder());
    ScopedServiceRegistration<ContactStore> registration(&registered);
    EXPECT_EQ(ContactStore::defaultStore(), &registered);
}

TEST(VCardReaderTest, DamagedDataNeverFails)
{
    // Covers empty input, stray or missing END lines, properties without names, a fold with
    // nothing before it, an unclosed quote and a block of zero bytes. A trailing = in
    // quoted-printable is a soft line break that runs on into the next line, which can take the
    // END line into the value and leave that card unclosed.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("BEGIN:VCARD"),
        QByteArray("END:VCARD\nBEGIN:VCARD\nN:;;;\nEND:VCARD\nEND:VCARD\n"),
        QByteArray(
            "BEGIN:VCARD\n:\n;\n\"\n N:folded onto nothing\nPHOTO;ENCODING=b:\n=\nEND:VCARD"),
        QByteArray("BEGIN:VCARD\nN;ENCODING=QUOTED-PRINTABLE:=\nEND:VCARD\n"),
        QByteArray("BEGIN:VCARD\nPHOTO:data:image/png;base64\nTEL;\"unclosed:1\nEND:VCARD\n"),
        QByteArray(4096, '\0'),
    };
    // One sum over all inputs: a wrong total shows that some count changed, but not for which
    // input.
    qsizetype total = 0;
    for (const QByteArray &data : cases)
        total += VCardReader::readContacts(data, QStringLiteral("x")).size();
    // The closed cards are the only ones read.
    EXPECT_EQ(total, 3);
    // Fields must be split at bare semicolons before escapes are resolved. Otherwise "O\;Brien"
    // would break in two and push "Brien" into the given name. An escaped n becomes a real line
    // break inside the value.
    const QList<Contact> escaped = VCardReader::readContacts(
        "BEGIN:VCARD\nN:O\\;Brien;Seán\\nMore;;;\nEND:VCARD\n", QStringLiteral("x"));
    ASSERT_EQ(escaped.size(), 1);
    EXPECT_EQ(escaped.at(0).familyName, QStringLiteral("O;Brien"));
    EXPECT_EQ(escaped.at(0).givenName, QString::fromUtf8("Seán\nMore"));
}

} // namespace
