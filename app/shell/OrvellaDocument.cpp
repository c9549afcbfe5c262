#include "app/shell/OrvellaDocument.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

namespace {

// Our type identifiers and the MIME types they stand for here.
const QHash<QString, QString> &identifierToMime()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("com.brindlecraft.orvella.mindmapx"),
         QStringLiteral("application/x-orvella-mindmap")},
        {QStringLiteral("org.opml.opml"), QStringLiteral("text/x-opml+xml")},
        {QStringLiteral("public.data.xml.opml"), QStringLiteral("text/x-opml+xml")},
        {QStringLiteral("org.freemind.mm"), QStringLiteral("application/x-freemind")},
        {QStringLiteral("public.plain-text"), QStringLiteral("text/plain")},
        {QStringLiteral("com.adobe.pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("public.png"), QStringLiteral("image/png")},
    };
    return table;
}

QString mimeName(const QString &typeName)
{
    return identifierToMime().value(typeName, typeName);
}

} // namespace

bool OrvellaDocument::typeConformsTo(const QString &typeName, const QString &parent)
{
    const QString child = mimeName(typeName);
    const QString ancestor = mimeName(parent);
    if (child == ancestor)
        return true;
    const QMimeType type = QMimeDatabase().mimeTypeForName(child);
    return type.isValid() && type.inherits(ancestor);
}

namespace {

bool isMarkupType(const QString &typeName)
{
    // Web pages and other markup count as text to the desktop's database, but their lines are
    // no outline: the text importer would make a topic of every tag.
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeName(typeName));
    if (!type.isValid())
        return false;
    for (const char *markup : {"text/html", "application/xhtml+xml", "application/xml"}) {
        if (type.inherits(QLatin1String(markup)))
            return true;
    }
    return false;
}

} // namespace

qint32 OrvellaDocument::getMindMapFileFormatForTypeName(const QString &typeName)
{
    if (typeName.isEmpty())
        return 0;
    // The files the application itself declares are known even where the system's database
    // lacks them (no installed MIME package).
    const QString name = mimeName(typeName);
    static const QHash<QString, qint32> own = {
        {QStringLiteral("application/x-orvella-mindmap"), 1},
        {QStringLiteral("text/x-opml+xml"), 3},
        {QStringLiteral("text/x-opml"), 3},
        {QStringLiteral("application/x-freemind"), 4},
    };
    if (const auto found = own.constFind(name); found != own.constEnd())
        return found.value();
    const QMimeType type = QMimeDatabase().mimeTypeForName(name);
    if (!type.isValid() || isMarkupType(typeName))
        return 0;
    for (const auto &[parent, code] :
         {std::pair {QStringLiteral("application/x-orvella-mindmap"), 1},
          std::pair {QStringLiteral("text/x-opml+xml"), 3},
          std::pair {QStringLiteral("text/x-opml"), 3},
          std::pair {QStringLiteral("application/x-freemind"), 4},
          std::pair {QStringLiteral("text/plain"), 6}}) {
        if (type.inherits(parent))
            return code;
    }
    return 0;
}

QString OrvellaDocument::typeForContentsOfURL(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return QString();
    // Our own extension first: the system's database may not know it.
    if (info.suffix() == QLatin1String("ovmx"))
        return QStringLiteral("com.brindlecraft.orvella.mindmapx");
    // The name decides, as for the documents the system types by extension: another program's
    // file is not read as plain text because its content happens to be text.
    return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).name();
}
