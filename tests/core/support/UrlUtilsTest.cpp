/*
 * Checks the conversion of absolute paths to Base64 bookmarks and back, and the calls that bracket
 * access to a bookmarked file. Both directions report failure with a null string, for unsuitable
 * paths as well as for unusable bookmarks.
 */
#include "core/support/UrlUtils.h"

#include <gtest/gtest.h>

TEST(UrlUtils, BookmarkRoundTripsAnAbsolutePath)
{
    // The space and the umlaut make sure that the path is carried as UTF-8 and comes back
    // unchanged.
    const QString path = QString::fromUtf8("/home/user/Mind Maps/Übersicht.ovmx");
    const QString bookmark = base64EncodedBookmark(path);
    ASSERT_FALSE(bookmark.isEmpty());
    EXPECT_FALSE(bookmark.contains(QLatin1Char('\n')));
    EXPECT_EQ(URLFromBase64EncodedBookmark(bookmark), path);
    // Standard Base64, not the URL-safe alphabet.
    EXPECT_EQ(base64EncodedBookmark(QStringLiteral("/a")), QLatin1String("L2E="));
}

TEST(UrlUtils, BookmarkIsNotMadeForRelativeOrEmptyPaths)
{
    EXPECT_TRUE(base64EncodedBookmark(QString()).isNull());
    EXPECT_TRUE(base64EncodedBookmark(QStringLiteral("relative/file")).isNull());
    // A NUL is refused even though the path starts with a slash.
    EXPECT_TRUE(
        base64EncodedBookmark(QStringLiteral("/a") + QChar(0) + QStringLiteral("b")).isNull());
}

TEST(UrlUtils, ResolvingIgnoresStrayCharactersAndRejectsBadBookmarks)
{
    // Dropping the line feed and the asterisk leaves "L2E=", the bookmark of "/a" in the round
    // trip test.
    EXPECT_EQ(URLFromBase64EncodedBookmark(QStringLiteral("L2\nE*=")), QLatin1String("/a"));
    EXPECT_EQ(URLFromBase64EncodedBookmark(QString::fromUtf8("L2é\tE=")), QLatin1String("/a"));

    EXPECT_TRUE(URLFromBase64EncodedBookmark(QString()).isNull());
    EXPECT_TRUE(URLFromBase64EncodedBookmark(QStringLiteral("")).isNull());
    EXPECT_TRUE(URLFromBase64EncodedBookmark(QStringLiteral("!!!")).isNull());
    // "relative", a NUL inside the path, and bytes that are no UTF-8.
    EXPECT_TRUE(URLFromBase64EncodedBookmark(QStringLiteral("cmVsYXRpdmU=")).isNull());
    EXPECT_TRUE(URLFromBase64EncodedBookmark(QStringLiteral("L2EAYg==")).isNull());
    EXPECT_TRUE(URLFromBase64EncodedBookmark(QStringLiteral("L/7/")).isNull());
}

TEST(UrlUtils, AccessToBookmarkedFilesIsAlwaysGranted)
{
    // Any path is granted, without the file having to exist.
    EXPECT_TRUE(startAccessingSecurityScopedResource(QStringLiteral("/a")));
    stopAccessingSecurityScopedResource(QStringLiteral("/a"));
}
