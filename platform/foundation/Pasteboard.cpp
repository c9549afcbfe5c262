/*
 * Adds text conversion and type lookup on top of a pasteboard's byte-level calls, and implements
 * the in-memory pasteboard. A writer calls declareTypes, which drops the old data, then setData
 * for each type; the in-memory types() lists a type only after that second step. The string
 * helpers go through the virtual calls alone, so they work alike on a registered pasteboard and on
 * the fallback.
 */
#include "platform/foundation/Pasteboard.h"

#include "platform/foundation/ServiceRegistry.h"

const QString PasteboardTypeString = QStringLiteral("text/plain;charset=utf-8");
const QString PasteboardTypeRTF = QStringLiteral("text/rtf");
const QString PasteboardTypeHTML = QStringLiteral("text/html");
const QString PasteboardTypePNG = QStringLiteral("image/png");
const QString PasteboardTypeTIFF = QStringLiteral("image/tiff");
const QString PasteboardTypeURL = QStringLiteral("text/x-moz-url");
const QString PasteboardTypeFileURL = QStringLiteral("text/uri-list");

bool Pasteboard::setString(const QString &text, const QString &type)
{
    return setData(text.toUtf8(), type);
}

QString Pasteboard::stringForType(const QString &type) const
{
    if (!types().contains(type))
        return {};
    return QString::fromUtf8(dataForType(type));
}

QString Pasteboard::availableTypeFromArray(const QStringList &candidates) const
{
    const QStringList present = types();
    // The caller's order decides, not the pasteboard's, so the preferred type has to come first.
    for (const QString &type : candidates)
        if (present.contains(type))
            return type;
    return {};
}

Pasteboard &Pasteboard::generalPasteboard()
{
    // Looked up on each call, so a service registered later takes over from the fallback.
    if (Pasteboard *registered = ServiceRegistry<Pasteboard>::registered())
        return *registered;
    static MemoryPasteboard fallback;
    return fallback;
}

qint64 MemoryPasteboard::declareTypes(const QStringList &types)
{
    m_types = types;
    m_data.clear();
    return ++m_changeCount;
}

QStringList MemoryPasteboard::types() const
{
    // Declared types count once their data is written.
    QStringList present;
    for (const QString &type : m_types)
        if (m_data.contains(type))
            present.append(type);
    return present;
}

bool MemoryPasteboard::setData(const QByteArray &data, const QString &type)
{
    // An undeclared type is accepted and joins the end of the order; the change count stays as it
    // is.
    if (!m_types.contains(type))
        m_types.append(type);
    m_data.insert(type, data);
    return true;
}

QByteArray MemoryPasteboard::dataForType(const QString &type) const
{
    return m_data.value(type);
}
