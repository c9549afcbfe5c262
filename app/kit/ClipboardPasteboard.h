#pragma once

#include "platform/foundation/Pasteboard.h"

#include <QClipboard>
#include <QColor>
#include <QMetaObject>

#include <memory>

class QMimeData;

// Pasteboard types of dropped and pasted content beyond the core's own, as MIME types.
extern const QString PasteboardTypeColor; // "application/x-color"; data from pasteboardDataForColor
extern const QString PasteboardTypeURLName; // the title of a web address, UTF-8

// Colour data on a pasteboard: "#AARRGGBB". Reading also takes the eight-byte form that other
// desktop programs put under "application/x-color" (red, green, blue, alpha as 16-bit values).
QByteArray pasteboardDataForColor(const QColor &color);
QColor colorFromPasteboardData(const QByteArray &data);

// The MIME type that carries a pasteboard type on the desktop, and back. Types that are MIME
// types already stay as they are; the application's own names get "application/x-orvella-..."
// types.
QString mimeTypeForPasteboardType(const QString &type);
QString pasteboardTypeForMimeType(const QString &mimeType);

// A pasteboard over one QMimeData: what a drop brings, or what a copy is about to publish.
// Strings are UTF-8 on the pasteboard whatever the MIME form (web addresses and their titles
// travel as UTF-16 between browsers); "text/uri-list" keeps its lines; a Qt image offers PNG.
class MimeDataPasteboard : public Pasteboard
{
public:
    // Reads and writes `mimeData` without owning it; null gives an empty pasteboard that
    // accepts writes into a QMimeData of its own.
    explicit MimeDataPasteboard(QMimeData *mimeData = nullptr);
    ~MimeDataPasteboard() override;

    qint64 declareTypes(const QStringList &types) override;
    QStringList types() const override;
    bool setData(const QByteArray &data, const QString &type) override;
    QByteArray dataForType(const QString &type) const override;
    qint64 changeCount() const override { return m_changeCount; }

    QMimeData *mimeData() const { return m_mimeData; }

    // The pasteboard view of any QMimeData, and writing one type into a QMimeData.
    static QStringList typesOfMimeData(const QMimeData &mimeData);
    static QByteArray dataOfMimeData(const QMimeData &mimeData, const QString &type);
    static void writeToMimeData(QMimeData &mimeData, const QByteArray &data, const QString &type);

private:
    std::unique_ptr<QMimeData> m_owned;
    QMimeData *m_mimeData;
    qint64 m_changeCount = 0;
};

// The general pasteboard on the desktop clipboard. Writes build one QMimeData that is handed to
// the clipboard again after every setData, so other programs see each type as soon as it is
// written. The change count also moves when another program replaces the clipboard.
class ClipboardPasteboard : public Pasteboard
{
public:
    explicit ClipboardPasteboard(QClipboard *clipboard,
                                 QClipboard::Mode mode = QClipboard::Clipboard);
    ~ClipboardPasteboard() override;

    qint64 declareTypes(const QStringList &types) override;
    QStringList types() const override;
    bool setData(const QByteArray &data, const QString &type) override;
    QByteArray dataForType(const QString &type) const override;
    qint64 changeCount() const override { return m_changeCount; }

private:
    void publish();

    QClipboard *m_clipboard;
    QClipboard::Mode m_mode;
    std::unique_ptr<QMimeData> m_pending;
    qint64 m_changeCount = 0;
    bool m_publishing = false;
    QMetaObject::Connection m_connection;
};

// Makes the desktop clipboard the general pasteboard for the rest of the process; called once
// by the application's start-up, after the QApplication exists.
void registerClipboardPasteboard();
