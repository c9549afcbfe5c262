/*
 * Lists the contacts of a folder by checking that it can be accessed, taking its .vcf and .vcard
 * files in name order and passing the bytes of each one within the size limit to VCardReader.
 */
#include "platform/system/VdirContactStore.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/system/VCardReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

VdirContactStore::VdirContactStore()
    : m_fromUserDefaults(true)
{ }

VdirContactStore::VdirContactStore(const QString &folder)
    : m_folder(folder)
{ }

QString VdirContactStore::folder() const
{
    if (m_fromUserDefaults)
        return UserDefaults::standardUserDefaults().stringForKey(
            QString::fromLatin1(ContactsFolderDefaultsKey));
    return m_folder;
}

ContactStore::AuthorizationStatus VdirContactStore::authorizationStatusForContacts() const
{
    const QString path = folder();
    if (path.isEmpty())
        return Denied;
    // Listing a folder takes read permission, and reaching the files in it takes execute
    // permission as well.
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        return Denied;
    return Authorized;
}

QList<Contact> VdirContactStore::contacts() const
{
    if (authorizationStatusForContacts() != Authorized)
        return {};
    const QDir dir(folder());
    const QFileInfoList files
        = dir.entryInfoList({QStringLiteral("*.vcf"), QStringLiteral("*.vcard")},
                            QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    QList<Contact> contacts;
    for (const QFileInfo &info : files) {
        if (info.size() > MaximumCardFileSize)
            continue;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Reads at most one byte past the limit, so a file that has grown since the size check is
        // noticed without being loaded whole.
        const QByteArray data = file.read(MaximumCardFileSize + 1);
        if (data.size() > MaximumCardFileSize)
            continue;
        // The file name keeps fallback identifiers apart between files, as in "ann.vcf#0".
        contacts.append(VCardReader::readContacts(data, info.fileName()));
    }
    return contacts;
}
