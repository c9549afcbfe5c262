/*
 * Sorts and classifies the rows of file lists. The type comes from the disk for folders and from
 * the lower-cased extension for the rest. Comparing two rows goes by folder or file first, then by
 * a collation key of the name without extension, then by the full name. Name and key are worked
 * out on first request and cached, and setFileName() drops both. The readable picture formats and
 * the collator are built once and shared by all rows.
 */
#include "app/storage/FileListItem.h"

#include <QCollator>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QSet>

namespace {

const QSet<QString> &readableImageExtensions()
{
    static const QSet<QString> extensions = [] {
        QSet<QString> result;
        for (const QByteArray &format : QImageReader::supportedImageFormats())
            result.insert(QString::fromLatin1(format).toLower());
        // Readers name JPEG and TIFF files by their usual short forms too.
        if (result.contains(QStringLiteral("jpeg")))
            result.insert(QStringLiteral("jpg"));
        if (result.contains(QStringLiteral("tiff")))
            result.insert(QStringLiteral("tif"));
        return result;
    }();
    return extensions;
}

// The desktop's collation, numbers by value; made once, used from the main thread only.
const QCollator &nameCollator()
{
    static const QCollator collator = [] {
        // The C locale collates by code point, which knows neither case nor numbers.
        const QLocale locale
            = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
        QCollator result(locale);
        result.setNumericMode(true);
        result.setCaseSensitivity(Qt::CaseInsensitive);
        return result;
    }();
    return collator;
}

int threeWay(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

FileListItem::FileListItem(qint32 type)
    : m_type(type)
{ }

qint32 FileListItem::extensionToItemType(const QString &extension)
{
    const QString lower = extension.toLower();
    if (lower == QLatin1String("ovmx"))
        return NativeMap;
    if (lower == QLatin1String("opml"))
        return Opml;
    if (lower == QLatin1String("mm"))
        return Freemind;
    // Asked before PDF, so where Qt's image plugins list pdf as readable, such a file counts as
    // Image.
    if (!lower.isEmpty() && readableImageExtensions().contains(lower))
        return Image;
    if (lower == QLatin1String("pdf"))
        return Pdf;
    return Other;
}

qint32 FileListItem::detectItemType(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return Folder;
    return extensionToItemType(info.suffix());
}

void FileListItem::setFileName(const QString &fileName)
{
    // Both caches derive from the name, so they must go with it, or sorting would still use the
    // old name.
    m_fileName = fileName;
    m_justFileNameKnown = false;
    m_sortKey.reset();
}

const QString &FileListItem::justFileName() const
{
    if (!m_justFileNameKnown) {
        // Only the last dot counts: "plan.v2.mm" gives "plan.v2". A dot at position 0 cuts
        // nothing, so ".mm" stays whole.
        const qsizetype dot = m_fileName.lastIndexOf(QLatin1Char('.'));
        m_justFileName = dot > 0 ? m_fileName.left(dot) : m_fileName;
        m_justFileNameKnown = true;
    }
    return m_justFileName;
}

const QCollatorSortKey &FileListItem::sortKey() const
{
    if (!m_sortKey)
        m_sortKey.emplace(nameCollator().sortKey(justFileName()));
    return *m_sortKey;
}

int FileListItem::compare(const FileListItem &other) const
{
    // Folder has the lowest type value, 2, so the smaller type sorts first.
    if (isDirectory() != other.isDirectory())
        return m_type < other.m_type ? -1 : 1;
    const int byName = threeWay(sortKey().compare(other.sortKey()));
    if (byName != 0)
        return byName;
    // The key ignores case and extension, so "Plan.mm" and "plan.opml" tie there; the exact name
    // gives them a fixed order.
    return threeWay(m_fileName.compare(other.m_fileName));
}

int FileListItem::compareDate(const FileListItem &other) const
{
    if (isDirectory() != other.isDirectory())
        return m_type < other.m_type ? -1 : 1;
    // A date count of 200 against 100 gives -1, which puts the later file first.
    if (!isDirectory() && m_modified && other.m_modified && !(*m_modified == *other.m_modified))
        return m_modified->nanosecondsSinceReferenceDate()
                > other.m_modified->nanosecondsSinceReferenceDate()
            ? -1
            : 1;
    return compare(other);
}
