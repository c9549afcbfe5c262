#pragma once

#include "platform/system/ContactStore.h"

// An address book kept as a vdir: a folder of .vcf files, each holding one or more vCards
// (versions 2.1, 3.0 and 4.0). Files are read in name order, cards in file order. Damaged cards
// and unreadable files are skipped.
class VdirContactStore : public ContactStore
{
public:
    // The folder named by the user default ContactsFolderDefaultsKey, read at every request.
    VdirContactStore();
    explicit VdirContactStore(const QString &folder);

    // Denied when no folder is set or it cannot be listed.
    AuthorizationStatus authorizationStatusForContacts() const override;
    QList<Contact> contacts() const override;

    QString folder() const;

    // Files larger than this are skipped unread.
    static constexpr qint64 MaximumCardFileSize = 16 * 1024 * 1024;

private:
    bool m_fromUserDefaults = false;
    QString m_folder;
};
