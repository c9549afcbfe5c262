#include "core/support/PropertyList.h"

#include "core/support/DataUtils.h"
#include "core/support/XmlElementUtils.h"

#include <QFile>

#include <pugixml.hpp>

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
