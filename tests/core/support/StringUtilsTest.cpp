/*
 * Tests the string helpers: digests and generated names, comparison, cleaning of file names and
 * paths, and relative paths. Most tests are tables of input and expected output, with the input
 * printed on failure. Several helpers share one concern, that a name from elsewhere must not lead
 * out of its folder: stringByRemovingInvalidChars repairs such a name, while
 * isSafeFileNameComponent only accepts or refuses it. Results that depend on time or chance are
 * matched by pattern and length.
 */
#include "core/support/StringUtils.h"

#include "core/support/DataUtils.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Decodes explicitly as UTF-8, so that letters outside ASCII in the literals arrive as intended.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(StringUtils, StringDigestsUseUtf8Bytes)
{
    // The letter is one QString unit but two bytes in UTF-8, so hashing the UTF-16 data would give
    // another digest.
    EXPECT_EQ(SHA1(text("é")), SHA1(QByteArray("\xC3\xA9")));
    EXPECT_EQ(SHA256(text("é")), SHA256(QByteArray("\xC3\xA9")));
    EXPECT_EQ(SHA512(text("é")), SHA512(QByteArray("\xC3\xA9")));
    // The well-known SHA-1 digest of "abc", which also fixes the hex output as upper case.
    EXPECT_EQ(stringByHexEncoding(SHA1(text("abc"))),
              QLatin1String("A9993E364706816ABA3E25717850C26C9CD0D89D"));
}

TEST(StringUtils, GuidStringsHaveTheirFormAndDiffer)
{
    const QRegularExpression hex(QStringLiteral("^[0-9A-F]{24}$"));
    // The alphabet has - and _ in place of + and /, which keeps the string usable in file names.
    // 16 bytes take 22 characters once the padding is left off.
    const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9_-]{22}$"));
    QSet<QString> seen;
    for (int index = 0; index < 500; ++index) {
        const QString guid = createGUIDString();
        ASSERT_TRUE(hex.match(guid).hasMatch()) << guid.toStdString();
        seen.insert(guid);
        const QString base64Guid = createBase64GUIDString();
        ASSERT_TRUE(base64.match(base64Guid).hasMatch()) << base64Guid.toStdString();
    }
    // A set drops duplicates, so one repeated value would make it smaller.
    EXPECT_EQ(seen.size(), 500);
}

TEST(StringUtils, CaseInsensitiveEqual)
{
    EXPECT_TRUE(caseInsensitiveEqual(text("Straße"), text("STRAßE")));
    EXPECT_TRUE(caseInsensitiveEqual(text("Ünder"), text("ünder")));
    EXPECT_FALSE(caseInsensitiveEqual(text("a"), text("ab")));
}

TEST(StringUtils, ControlCharactersBecomeSpacesExceptLineFeed)
{
    // The tab, the zero-width space, the control character and the carriage return each become one
    // space, which explains the two at the end. The line feed stays.
    const QString input = text("a\tb\nc\u200Bd\x01\r");
    const QString stripped = stringByStrippingControlCharacters(input);
    EXPECT_EQ(stripped, text("a b\nc d  "));
    // A format character outside the basic plane takes two units and leaves two spaces.
    const QString tag = text("x\U000E0001y");
    EXPECT_EQ(stringByStrippingControlCharacters(tag), text("x  y"));
    EXPECT_EQ(stringByStrippingControlCharacters(text("😀")), text("😀"));
    // The edges of printable ASCII: space and tilde stay, unit separator and delete go.
    EXPECT_EQ(stringByStrippingControlCharacters(text(" a~")), text(" a~"));
    // Two removed characters and the space that was already there make three: runs are not merged
    // here.
    EXPECT_EQ(stringByStrippingControlCharacters(text("a\x1f\x7f b")), text("a   b"));
    EXPECT_EQ(stringByStrippingControlCharacters(text("a\u00adb")), text("a b"));
}

TEST(StringUtils, InvalidCharacterSets)
{
    // The file name set is the path set of seven plus the two slashes.
    EXPECT_EQ(invalidFileNameCharacters().size(), 9);
    EXPECT_EQ(invalidPathCharacters().size(), 7);
    for (const QChar character : text("<>:\"|?*")) {
        EXPECT_TRUE(invalidFileNameCharacters().contains(character));
        EXPECT_TRUE(invalidPathCharacters().contains(character));
    }
    for (const QChar character : text("/\\")) {
        EXPECT_TRUE(invalidFileNameCharacters().contains(character));
        EXPECT_FALSE(invalidPathCharacters().contains(character));
    }
    EXPECT_TRUE(containsInvalidFilenameChars(text("a/b")));
    EXPECT_TRUE(containsInvalidFilenameChars(text("what?")));
    EXPECT_FALSE(containsInvalidFilenameChars(text("0A1B-c_d.é")));
    EXPECT_FALSE(containsInvalidFilenameChars(QString()));
}

TEST(StringUtils, NormalizingPathSeparators)
{
    // Both kinds of slash become "/" and a run of them becomes one, but a separator at the end is
    // kept.
    EXPECT_EQ(stringByNormalizingPathSeparators(text("a\\\\b//c///d\\")), text("a/b/c/d/"));
    // The double backslash that starts a network path is shortened like any other run.
    EXPECT_EQ(stringByNormalizingPathSeparators(text("\\\\server\\x")), text("/server/x"));
    EXPECT_EQ(stringByNormalizingPathSeparators(QString()), QString());
}

TEST(StringUtils, CleaningNames)
{
    // In "a/b:c  d" the slash and the colon vanish without leaving a gap, and the two spaces
    // become one. " .. " comes out empty, so the check for dots has to see the trimmed name. In a
    // path, "a/ ../b" stays, because a space before the dots makes it an ordinary folder name.
    const struct
    {
        const char *input;
        bool isPath;
        bool allowSpaces;
        const char *expected;
    } cases[] = {
        {"a/b:c  d", false, true, "abc d"},
        {"a/b:c  d", false, false, "abcd"},
        {"  lead\t\n trail \r\n", false, true, "lead trail"},
        {"a \x01 b", false, true, "a b"}, // a dropped character does not end the run
        {"a?\u200Bb", false, true, "ab"},
        {"Plan 😀 2024.ovmx", false, true, "Plan 😀 2024.ovmx"},
        {"x<y>|z*", true, true, "xyz"},
        {"dir/sub/ name", true, true, "dir/sub/ name"},
        {"a\\b", true, true, "a\\b"},
        {"a\\b", false, true, "ab"},
        {"", false, true, ""},
        {"\x01\x02", false, true, ""},
        // Nothing may lead out of the folder the name is used in.
        {"..", false, true, ""},
        {".", false, true, ""},
        {" .. ", false, true, ""},
        {"...", false, true, "..."},
        {"../../etc/passwd", true, true, "etc/passwd"},
        {"/abs/./x//y/..", true, true, "abs/x/y"},
        {"a/ ../b", true, true, "a/ ../b"},
        {"/", true, true, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(stringByRemovingInvalidChars(text(c.input), c.isPath, c.allowSpaces),
                  text(c.expected))
            << c.input << " path " << c.isPath << " spaces " << c.allowSpaces;
    }
    // The flag here says whether spaces are allowed; as a path the text keeps its slash, as a file
    // name it loses it.
    EXPECT_EQ(stringByRemovingInvalidPathCharsAllowSpaces(text("a/b:c d"), false), text("a/bcd"));
    EXPECT_EQ(stringByRemovingInvalidFileNameCharsAllowSpaces(text("a/b:c d"), true),
              text("abc d"));
}

TEST(StringUtils, SaneFileNameLengthAndTrailingSeparator)
{
    const QString long71(71, QLatin1Char('x'));
    // The limit is 70 UTF-16 units, and a name of exactly that length is not touched.
    EXPECT_EQ(stringWithSaneFileNameLength(long71), long71.left(70));
    EXPECT_EQ(stringWithSaneFileNameLength(long71.left(70)), long71.left(70));
    // A surrogate pair across the cut is dropped whole.
    const QString emoji = QString(69, QLatin1Char('x')) + text("😀z");
    // The emoji fills units 70 and 71, so a plain cut at 70 would leave half of it behind.
    EXPECT_EQ(stringWithSaneFileNameLength(emoji), emoji.left(69));

    // An empty path stays empty; adding a separator would turn it into the root folder.
    EXPECT_EQ(includeTrailingPathSeparator(QString()), QString());
    EXPECT_EQ(includeTrailingPathSeparator(text("/")), text("/"));
    EXPECT_EQ(includeTrailingPathSeparator(text("/a")), text("/a/"));
    EXPECT_EQ(includeTrailingPathSeparator(text("/a/")), text("/a/"));
}

TEST(StringUtils, DefaultFileNameFromDateAndTime)
{
    const QString name = defaultFileNameGuid();
    ASSERT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{8}_\\d{8}_[0-9A-F]{8}$")).match(name).hasMatch())
        << name.toStdString();
    // The day fills the fifth field as well, as stored names always had it.
    EXPECT_EQ(name.mid(6, 2), name.mid(11, 2));

    // With no identifier wanted, the underscore before it goes too.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}_\\d{8}$"))
                    .match(defaultFileNameGuidLength(0))
                    .hasMatch());
    // Date and time take 8 + 1 + 8 = 17 characters. The identifier cannot grow beyond its 24
    // characters, so asking for 100 gives 42 in all.
    EXPECT_EQ(defaultFileNameGuidLength(100).size(), 17 + 1 + 24);
    EXPECT_EQ(defaultFileNameGuidLength(3).size(), 17 + 1 + 3);
}

TEST(StringUtils, RelativePaths)
{
    // From "/a/b/d" to "/a/b/c/test.txt" the shared part is "/a/b", so one step up and then
    // "c/test.txt". A path is returned unchanged when there is no way to relate it: another drive,
    // a relative path against an absolute folder, or no folder. So is "../b/x.txt" against
    // "../../a", where the way back would need the name of a folder that neither of them gives.
    const struct
    {
        const char *path;
        const char *folder;
        bool caseSensitive;
        const char *expected;
    } cases[] = {
        {"/a/b/c/test.txt", "/a/b/c", true, "./test.txt"},
        {"/a/b/c/test.txt", "/a/b/c/", true, "./test.txt"},
        {"/a/b/c/test.txt", "/a/b/d", true, "../c/test.txt"},
        {"/a/b/c/test.txt", "/a/r/", true, "../b/c/test.txt"},
        {"/a/b/c/test.txt", "/", true, "./a/b/c/test.txt"},
        {"/a/b/c/test.txt", "/a", true, "./b/c/test.txt"},
        {"/a/b/c/test.txt", "/d", true, "../a/b/c/test.txt"},
        {"/test.txt", "/a", true, "../test.txt"},
        {"/test.txt", "/", true, "./test.txt"},
        {"/test.txt", "/a/b", true, "../../test.txt"},
        {"/test.txt", "/a/b/c", true, "../../../test.txt"},
        {"/test.txt", "/a/b/c/", true, "../../../test.txt"},
        {"/a/test.txt", "/A", true, "../a/test.txt"},
        {"/a/test.txt", "/A", false, "./test.txt"},
        {"/a/b/test.txt", "/a/B", true, "../b/test.txt"},
        {"/a/b/test.txt", "/a/B", false, "./test.txt"},
        {"f:/a/b/test.txt", "/a/b", false, "f:/a/b/test.txt"},
        {"a/b/test.txt", "/a/b", true, "a/b/test.txt"},
        {"/a/b", "", true, "/a/b"},
        {"", "/a", true, ""},
        // Folders and paths are compared as the places they name.
        {"/a/x.txt", "/a/../b", true, "../a/x.txt"},
        {"/a/./b//x.txt", "/a//b/.", true, "./x.txt"},
        {"a/x.txt", "a/b", true, "../x.txt"},
        {"../b/x.txt", "../../a", true, "../b/x.txt"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(makeFileRelativeToDirectory(text(c.path), text(c.folder), c.caseSensitive),
                  text(c.expected))
            << c.path << " against " << c.folder << " case " << c.caseSensitive;
    }
}

TEST(StringUtils, DriveSpecAndCanonicalForm)
{
    EXPECT_TRUE(containsWinDriveSpec(text("c:")));
    EXPECT_TRUE(containsWinDriveSpec(text("f:/a")));
    EXPECT_FALSE(containsWinDriveSpec(text(":")));
    // A colon later in the path does not make a drive.
    EXPECT_FALSE(containsWinDriveSpec(text("/a:b")));

    const QString composed = text("\u00E9t\u00E9");
    const QString decomposed = text("e\u0301te\u0301");
    // Accented letters are split into base letter and combining mark; text already in that form is
    // unchanged, so applying it twice does no harm.
    EXPECT_EQ(canonicalForFileSystem(composed), decomposed);
    EXPECT_EQ(canonicalForFileSystem(decomposed), decomposed);
}

TEST(StringUtils, SafeFileNameComponentsStayInsideTheirFolder)
{
    // Besides separators and leading dots, a null character and the right-to-left override U+202E
    // are refused: the first can end the name early in C interfaces, the second changes how it is
    // displayed. A space inside is fine, while 201 characters are too many.
    const struct
    {
        QString name;
        bool safe;
    } cases[] = {
        {QStringLiteral("0a1b2c3d4e5f60718293a4b5c6d7e8f901234567"), true},
        {QStringLiteral("pattern 1"), true},
        {QString(), false},
        {QStringLiteral(".."), false},
        {QStringLiteral(".hidden"), false},
        {QStringLiteral("../x"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("/etc"), false},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), false},
        {QStringLiteral("a") + QChar(0x202E) + QStringLiteral("b"), false},
        {QString(201, QLatin1Char('a')), false},
    };
    for (const auto &c : cases) {
        // Some names are empty or hold unprintable characters, so the trace puts the name beside a
        // failure.
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(isSafeFileNameComponent(c.name), c.safe);
    }
}
