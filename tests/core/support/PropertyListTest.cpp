/*
 * Tests readDictionaryPropertyList on XML property lists, covering both the values it returns and
 * the input it turns down. It reads from a path, so readText writes each text to a temporary file
 * first. An unset optional stands for anything that is not a readable dictionary.
 */
#include "core/support/PropertyList.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A failed write also returns nothing, the same result as a refused list, so tests that expect a
// map assert it first.
std::optional<QVariantMap> readText(const QByteArray &text)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.plist"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return std::nullopt;
    // Closing flushes the text to disk before it is read by path; the folder is removed when the
    // function returns.
    file.close();
    return readDictionaryPropertyList(path);
}

TEST(PropertyListTest, ReadsDictionariesWithTheirValues)
{
    const std::optional<QVariantMap> map = readText(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x.dtd\">\n"
        "<plist version=\"1.0\"><dict>"
        "<key>A.ovmx</key><dict><key>sha1</key><string>AB12</string>"
        "<key>title</key><string>Plan &amp; more</string></dict>"
        "<key>count</key><integer> 42 </integer><key>scale</key><real>1.5</real>"
        "<key>on</key><true/><key>list</key><array><string>x</string><false/></array>"
        "<key>orphan</key>"
        "</dict></plist>");
    ASSERT_TRUE(map);
    const QVariantMap entry = map->value(QStringLiteral("A.ovmx")).toMap();
    EXPECT_EQ(entry.value(QStringLiteral("sha1")).toString(), QStringLiteral("AB12"));
    EXPECT_EQ(entry.value(QStringLiteral("title")).toString(), QStringLiteral("Plan & more"));
    // The number is written with spaces around it, which must not spoil it.
    EXPECT_EQ(map->value(QStringLiteral("count")).toLongLong(), 42);
    EXPECT_EQ(map->value(QStringLiteral("scale")).toDouble(), 1.5);
    EXPECT_TRUE(map->value(QStringLiteral("on")).toBool());
    // Strings and booleans both count as list entries, so the false value is kept.
    EXPECT_EQ(map->value(QStringLiteral("list")).toList().size(), 2);
    // A key without a value is left out.
    EXPECT_FALSE(map->contains(QStringLiteral("orphan")));
}

TEST(PropertyListTest, WhatIsNoXmlDictionaryReadsAsNothing)
{
    // A binary list, an array at the top, a dictionary cut short and an empty file.
    for (const QByteArray &text :
         {QByteArray("bplist00\xd1\x01\x02"), QByteArray("<plist><array/></plist>"),
          QByteArray("<plist><dict>"), QByteArray()}) {
        EXPECT_FALSE(readText(text)) << text.toStdString();
    }
    EXPECT_FALSE(readDictionaryPropertyList(QStringLiteral("/no/such/list.plist")));
    // Nesting beyond any real list is cut, not followed to the end of the stack.
    QByteArray deep = "<plist><dict><key>k</key>";
    // The arrays are closed properly, so the document stays well formed and only its depth is
    // unusual. The outer dictionary must survive with its key.
    for (int i = 0; i < 5000; ++i)
        deep += "<array>";
    for (int i = 0; i < 5000; ++i)
        deep += "</array>";
    deep += "</dict></plist>";
    const std::optional<QVariantMap> map = readText(deep);
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->contains(QStringLiteral("k")));
}

} // namespace
