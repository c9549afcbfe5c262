/*
 * Stores a font as UTF-8 text under a defaults key and reads it back, giving nothing when any step
 * of the reading fails.
 */
#include "core/text/FontDefaults.h"

#include "platform/foundation/UserDefaults.h"

#include <QStringDecoder>

void setFont(UserDefaults &defaults, const QFont &font, const QString &key)
{
    defaults.setData(font.toString().toUtf8(), key);
}

std::optional<QFont> fontForKey(const UserDefaults &defaults, const QString &key)
{
    const QByteArray data = defaults.dataForKey(key);
    if (data.isEmpty())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString description = decoder.decode(data);
    // Malformed UTF-8 is rejected here, before replacement characters could reach the font parser.
    if (decoder.hasError())
        return std::nullopt;
    QFont font;
    if (!font.fromString(description))
        return std::nullopt;
    return font;
}
