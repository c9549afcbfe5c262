#pragma once

#include "platform/system/ContactStore.h"

// Reads the people of vCard data (versions 2.1, 3.0 and 4.0): folded lines, quoted-printable
// soft line breaks, base64 and data-URI pictures, escaped text and character sets. A card that
// is not closed is dropped; nothing in the data can make reading fail.
class VCardReader
{
public:
    // Decoded pictures larger than this are dropped.
    static constexpr qsizetype MaximumPictureBytes = 8 * 1024 * 1024;

    // Cards without a UID get `fallbackIdentifier` followed by "#" and their index in the data.
    static QList<Contact> readContacts(const QByteArray &data, const QString &fallbackIdentifier);
};
