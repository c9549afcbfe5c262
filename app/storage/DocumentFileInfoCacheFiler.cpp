/*
 * Converts the recent-documents list to XML and back, with the static methods handling the file
 * and the others only the bytes. Loading checks each entry by itself, so one damaged or vanished
 * document is skipped and the rest still arrive in the cache in file order. Dates are kept as
 * nanoseconds in memory and written as decimal seconds. Both conversions are independent of the
 * locale, so a list written under one language setting reads the same under another.
 */
#include "app/storage/DocumentFileInfoCacheFiler.h"

#include "app/storage/DocumentURLCache.h"
#include "app/storage/SafeFileWriter.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <pugixml.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>
#include <string_view>

namespace {

constexpr char RootName[] = "file-cache";
constexpr char FileName[] = "file";
constexpr char IdName[] = "id";
constexpr char ModifiedName[] = "modified";

// Dates that a file system can hold; anything else is damage and reads as no date, which also
// keeps the conversion to nanoseconds from overflowing.
constexpr double MaximumSeconds = 9.0e9;

// The whole text must be one number: "12.5" gives 12,500,000,000 nanoseconds, while "12.5s" and an
// empty text give no date. White space is trimmed first because from_chars does not skip it.
std::optional<FileDate> parseModified(const char *text)
{
    std::string_view view(text);
    while (!view.empty() && std::isspace(static_cast<unsigned char>(view.front())))
        view.remove_prefix(1);
    while (!view.empty() && std::isspace(static_cast<unsigned char>(view.back())))
        view.remove_suffix(1);
    if (view.empty())
        return std::nullopt;
    double seconds = 0.0;
    const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), seconds);
    // from_chars also reads "inf" and "nan". The finite test is needed for the latter, since a
    // comparison with NaN is false and would let it pass the limit.
    if (ec != std::errc() || end != view.data() + view.size() || !std::isfinite(seconds)
        || std::fabs(seconds) > MaximumSeconds)
        return std::nullopt;
    // At the limit, 9.0e9 seconds make 9.0e18 nanoseconds, just below the 64-bit maximum of about
    // 9.22e18.
    return FileDate(std::llround(seconds * 1.0e9));
}

std::string formatModified(const FileDate &date)
{
    // Six decimals keep microseconds: 1,234,567,890 nanoseconds are written as "1.234568". A
    // 64-bit count is at most ten digits of seconds, so the buffer has ample room.
    const double seconds = double(date.nanosecondsSinceReferenceDate()) / 1.0e9;
    char buffer[64];
    const auto [end, ec]
        = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 6);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

} // namespace

DocumentFileInfoCacheFiler::DocumentFileInfoCacheFiler(DocumentURLCache *cache)
    : m_cache(cache)
{ }

void DocumentFileInfoCacheFiler::loadCache(DocumentURLCache *cache)
{
    if (!cache || cache->fileName().isEmpty())
        return;
    const QFileInfo info(cache->fileName());
    if (!info.isFile() || info.size() > MaximumFileSize)
        return;
    QFile file(cache->fileName());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError || data.isEmpty())
        return;
    DocumentFileInfoCacheFiler(cache).loadCacheFromData(data);
}

void DocumentFileInfoCacheFiler::saveCache(DocumentURLCache *cache)
{
    if (!cache || cache->fileName().isEmpty())
        return;
    const QByteArray data = DocumentFileInfoCacheFiler(cache).buildDataFromCache();
    // Empty bytes mean that nothing could be built; writing them would replace a good list with an
    // empty file.
    if (data.isEmpty())
        return;
    if (!SafeFileWriter::writeData(data, cache->fileName()))
        qWarning().noquote() << QStringLiteral("Cannot write the recent documents list")
                             << cache->fileName();
}

bool DocumentFileInfoCacheFiler::loadCacheFromData(const QByteArray &data)
{
    if (data.isNull() || !m_cache)
        return false;
    pugi::xml_document document;
    // No DOCTYPE processing: the file is read as plain elements and attributes.
    const pugi::xml_parse_result parsed = document.load_buffer(
        data.constData(), size_t(data.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        return false;
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != RootName)
        return false;
    // The first of several entries with the same id wins, which is the most recent one given the
    // order of the list.
    QSet<QString> seen;
    for (pugi::xml_node element = root.child(FileName); element;
         element = element.next_sibling(FileName)) {
        const QString mindMapId = QString::fromUtf8(element.attribute(IdName).value());
        // Ids are full paths; a damaged entry must not resolve against the working folder.
        if (mindMapId.isEmpty() || !QDir::isAbsolutePath(mindMapId) || seen.contains(mindMapId))
            continue;
        // The location is worked out from the id, as the file stores no separate one.
        const QString url = urlForFileId(mindMapId);
        if (!QFileInfo::exists(url))
            continue;
        seen.insert(mindMapId);
        auto item = std::make_shared<DocumentURLCacheItem>(mindMapId, url);
        const pugi::xml_attribute modified = element.attribute(ModifiedName);
        // An unreadable date clears the timestamp but keeps the document in the list.
        if (modified)
            item->setTimestamp(parseModified(modified.value()));
        m_cache->itemLoaded(item);
    }
    return true;
}

QByteArray DocumentFileInfoCacheFiler::buildDataFromCache() const
{
    if (!m_cache)
        return {};
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child(RootName);
    for (const std::shared_ptr<DocumentURLCacheItem> &item : m_cache->items()) {
        pugi::xml_node element = root.append_child(FileName);
        // The temporary UTF-8 bytes live until the end of the statement, which is enough because
        // pugixml copies attribute text.
        if (!item->mindMapId().isEmpty())
            element.append_attribute(IdName) = item->mindMapId().toUtf8().constData();
        if (item->timestamp()) {
            const std::string modified = formatModified(*item->timestamp());
            if (!modified.empty())
                element.append_attribute(ModifiedName) = modified.c_str();
        }
    }
    std::ostringstream stream;
    document.save(stream, "  ", pugi::format_default, pugi::encoding_utf8);
    const std::string text = stream.str();
    return QByteArray(text.data(), qsizetype(text.size()));
}
