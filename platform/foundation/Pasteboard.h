#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include "platform/foundation/ServiceRegistry.h"

// Types that the system's pasteboards carry besides its own.
extern const QString PasteboardTypeString; // UTF-8 plain text
extern const QString PasteboardTypeRTF;
extern const QString PasteboardTypeHTML;
extern const QString PasteboardTypePNG;
extern const QString PasteboardTypeTIFF;
extern const QString PasteboardTypeURL; // a web or file address
extern const QString PasteboardTypeFileURL; // a list of file addresses

// A pasteboard: typed data in the order the writer declared it. The application binds the
// general pasteboard to the clipboard; tests use MemoryPasteboard.
class Pasteboard
{
public:
    virtual ~Pasteboard() = default;

    // Empties the pasteboard and declares the types about to be written; answers the new
    // change count.
    virtual qint64 declareTypes(const QStringList &types) = 0;
    virtual qint64 clearContents() { return declareTypes({}); }
    virtual QStringList types() const = 0;
    virtual bool setData(const QByteArray &data, const QString &type) = 0;
    virtual QByteArray dataForType(const QString &type) const = 0;
    virtual qint64 changeCount() const = 0;

    bool setString(const QString &text, const QString &type);
    QString stringForType(const QString &type) const;
    // The first of `types` that the pasteboard holds, or a null string.
    QString availableTypeFromArray(const QStringList &candidates) const;

    // The pasteboard that copy and paste use: the one registered in ServiceRegistry<Pasteboard>,
    // or else a process-wide MemoryPasteboard.
    static Pasteboard &generalPasteboard();
};

class MemoryPasteboard : public Pasteboard
{
public:
    qint64 declareTypes(const QStringList &types) override;
    QStringList types() const override;
    bool setData(const QByteArray &data, const QString &type) override;
    QByteArray dataForType(const QString &type) const override;
    qint64 changeCount() const override { return m_changeCount; }

private:
    QStringList m_types;
    QHash<QString, QByteArray> m_data;
    qint64 m_changeCount = 0;
};
