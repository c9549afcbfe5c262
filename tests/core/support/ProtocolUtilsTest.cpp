#include "core/support/ProtocolUtils.h"

#include <gtest/gtest.h>

TEST(ProtocolUtils, BuildProtocolLinkPutsOneSlashBeforeThePath)
{
    const struct
    {
        const char *path;
        const char *protocol;
        const char *expected;
    } cases[] = {
        {"/a/b", "cloud", "cloud://a/b"},
        {"a/b", "cloud", "cloud://a/b"},
        {"/a", "dropbox", "dropbox://a"},
        {"/a/b", "", "/a/b"},
        {"", "cloud", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ProtocolUtils::buildProtocolLink(QString::fromUtf8(c.path),
                                                   QString::fromUtf8(c.protocol)),
                  QString::fromUtf8(c.expected))
            << c.path << " " << c.protocol;
    }
    EXPECT_EQ(ProtocolUtils::buildCloudLink(QStringLiteral("/x/map")),
              QLatin1String("cloud://x/map"));
}

TEST(ProtocolUtils, ConvertLinkSplitsAtTheFirstSeparator)
{
    QString protocol;
    QString document;
    // "/x/map" went in and "x/map" comes out, without its slash.
    ASSERT_TRUE(ProtocolUtils::convertLink(ProtocolUtils::buildCloudLink(QStringLiteral("/x/map")),
                                           &protocol, &document));
    EXPECT_EQ(protocol, QLatin1String("cloud"));
    EXPECT_EQ(document, QLatin1String("x/map"));

    // Later separators belong to the document.
    ASSERT_TRUE(ProtocolUtils::convertLink(QStringLiteral("a://b://c"), &protocol, &document));
    EXPECT_EQ(protocol, QLatin1String("a"));
    EXPECT_EQ(document, QLatin1String("b://c"));

    // Extra slashes must not make the document an absolute path.
    ASSERT_TRUE(ProtocolUtils::convertLink(QStringLiteral("cloud:///etc/x"), &protocol, &document));
    EXPECT_EQ(document, QLatin1String("etc/x"));

    // Both outputs are optional; a caller may only want to know whether the link splits.
    EXPECT_TRUE(ProtocolUtils::convertLink(QStringLiteral("cloud://x"), nullptr, nullptr));
}

TEST(ProtocolUtils, LinksWithoutSeparatorAreNotConverted)
{
    QString protocol = QStringLiteral("kept");
    QString document = QStringLiteral("kept");
    // A colon alone is no separator, nor is one followed by a single slash.
    for (const char *link : {"", "/a/b", "cloud:/a", "http:x"}) {
        EXPECT_FALSE(ProtocolUtils::containsProtocol(QString::fromUtf8(link))) << link;
        EXPECT_FALSE(ProtocolUtils::convertLink(QString::fromUtf8(link), &protocol, &document));
    }
    // A failed conversion leaves the caller's strings untouched.
    EXPECT_EQ(protocol, QLatin1String("kept"));
    EXPECT_EQ(document, QLatin1String("kept"));
    EXPECT_TRUE(ProtocolUtils::containsProtocol(QStringLiteral("https://example.org")));
}
