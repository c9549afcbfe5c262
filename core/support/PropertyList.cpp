/*
 * Writes string lists as XML property lists and reads lists and dictionaries back with pugixml.
 * Both readers check the file size, parse the bytes as UTF-8 and accept the container either as
 * the root element or directly inside it. Dictionaries are read by two functions that call each
 * other and pass a depth along to bound the recursion. An empty optional means the file could not
 * be used, while an empty container is a valid result.
 */
#include "core/support/PropertyList.h"

#include "core/support/DataUtils.h"
#include "core/support/XmlElementUtils.h"

#include <QFile>

#include <pugixml.hpp>

#include <charconv>
#include <cstring>

QByteArray stringArrayPropertyList(const QStringList &strings)
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    pugi::xml_node plist = document.append_child("plist");
    plist.append_attribute("version").set_value("1.0");
    pugi::xml_node array = plist.append_child("array");
    // pugixml copies the text, so the temporary UTF-8 array may go at the end of the statement;
    // characters such as & and < are escaped on saving.
    for (const QString &string : strings)
        array.append_child("string").text().set(string.toUtf8().constData());
    XmlByteArrayWriter writer;
    document.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
    return writer.bytes;
}

std::optional<QStringList> readStringArrayPropertyList(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumStringArrayPropertyListSize)
        return std::nullopt;
    // The read is capped as well, so the bound holds even if the file grows after its size was
    // checked.
    const QByteArray data = file.read(MaximumStringArrayPropertyListSize);
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(
        data.constData(), size_t(data.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        return std::nullopt;
    pugi::xml_node root = document.document_element();
    const pugi::xml_node array
        = std::strcmp(root.name(), "array") == 0 ? root : root.child("array");
    if (!array)
        return std::nullopt;
    QStringList strings;
    // An empty string element yields an empty entry, so the positions of the other strings are
    // kept.
    for (pugi::xml_node entry : array.children("string"))
        strings.append(QString::fromUtf8(entry.child_value()));
    return strings;
}

bool writeStringArrayPropertyList(const QString &path, const QStringList &strings)
{
    if (path.isEmpty())
        return false;
    return writeFileAtomically(path, stringArrayPropertyList(strings));
}

namespace {

// Containers at depths 0 to 32 are read; a deeper one becomes an empty map or list. This bounds
// the recursion and with it the stack.
constexpr int MaximumPropertyListDepth = 32;

QVariant propertyListValue(pugi::xml_node node, int depth);

QVariantMap propertyListDictionary(pugi::xml_node dict, int depth)
{
    QVariantMap map;
    if (depth > MaximumPropertyListDepth)
        return map;
    // A value belongs to the key element directly before it. For key a, key b, integer 1, integer
    // 2 the map is b = 1: the second key replaces the first, and a value without a key is dropped.
    QString key;
    bool haveKey = false;
    for (pugi::xml_node child : dict.children()) {
        // Loose text between elements is passed over without separating a key from its value.
        if (child.type() != pugi::node_element)
            continue;
        if (std::strcmp(child.name(), "key") == 0) {
            key = QString::fromUtf8(child.child_value());
            haveKey = true;
            continue;
        }
        // A repeated key overwrites the earlier entry, so the last one counts.
        if (haveKey)
            map.insert(key, propertyListValue(child, depth + 1));
        haveKey = false;
    }
    return map;
}

// Depth is that of the node itself: a dictionary gets it unchanged, because the step down was
// already counted by the caller that reached this node.
QVariant propertyListValue(pugi::xml_node node, int depth)
{
    const char *name = node.name();
    if (std::strcmp(name, "dict") == 0)
        return propertyListDictionary(node, depth);
    if (std::strcmp(name, "array") == 0) {
        QVariantList list;
        if (depth <= MaximumPropertyListDepth) {
            for (pugi::xml_node child : node.children())
                if (child.type() == pugi::node_element)
                    list.append(propertyListValue(child, depth + 1));
        }
        return list;
    }
    if (std::strcmp(name, "true") == 0)
        return true;
    if (std::strcmp(name, "false") == 0)
        return false;
    // Trimmed because std::from_chars does not skip leading white space.
    const QByteArray text = QByteArray(node.child_value()).trimmed();
    if (std::strcmp(name, "integer") == 0) {
        qint64 value = 0;
        // The value stays 0 when the text does not start with a number or the number does not fit;
        // parsing stops at the first character that is no digit, so "12abc" gives 12.
        std::from_chars(text.constData(), text.constData() + text.size(), value);
        return value;
    }
    if (std::strcmp(name, "real") == 0) {
        double value = 0;
        std::from_chars(text.constData(), text.constData() + text.size(), value);
        return value;
    }
    // Strings and elements of any other name end here, with the text untrimmed so that a string
    // keeps its outer spaces.
    return QString::fromUtf8(node.child_value());
}

} // namespace

std::optional<QVariantMap> readDictionaryPropertyList(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumDictionaryPropertyListSize)
        return std::nullopt;
    const QByteArray data = file.read(MaximumDictionaryPropertyListSize);
    pugi::xml_document document;
    if (!document.load_buffer(data.constData(), size_t(data.size()), pugi::parse_default,
                              pugi::encoding_utf8))
        return std::nullopt;
    pugi::xml_node root = document.document_element();
    const pugi::xml_node dict = std::strcmp(root.name(), "dict") == 0 ? root : root.child("dict");
    if (!dict)
        return std::nullopt;
    return propertyListDictionary(dict, 0);
}
