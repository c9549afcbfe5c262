/*
 * Checks the link a topic can carry to a web address, a map, a document or a contact. The linkTo
 * calls replace whatever was linked before, set a type number and work out validity and picture
 * anew, so one object can pass through several kinds in a row. Where the topic plays no part the
 * link is built with a null one; the tests of pictures and update bits build a map first, because
 * both reach through the topic.
 */
#include "core/model/ModelFakes.h"

#include "core/model/elements/DiagramLink.h"
#include "core/model/icons/CustomIcon.h"
#include "core/model/icons/LinkIcon.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DiagramLinkTest, NewLinkIsAnUncheckedLocalMapLink)
{
    DiagramLink link(nullptr);
    EXPECT_EQ(link.linkType(), 0);
    EXPECT_TRUE(link.linkID().isEmpty());
    // QString tells null from empty, and a new link has to give the empty one.
    EXPECT_FALSE(link.linkID().isNull());
    // Validity is not worked out on construction. The first updateStatus() does that, and type 0
    // passes even with an empty id.
    EXPECT_FALSE(link.isValid());
    link.updateStatus();
    EXPECT_TRUE(link.isValid());
    EXPECT_EQ(link.iconName(), QStringLiteral("link_32"));
}

TEST(DiagramLinkTest, ValidityAndMarkByType)
{
    // One row: the call to make, then the type, validity and picture name it must lead to.
    struct Case
    {
        std::function<void(DiagramLink &)> link;
        qint32 type;
        bool valid;
        QString mark;
    };
    // No updateStatus() is called, so the linkTo calls must refresh the status themselves. An
    // empty path is valid for a map (type 2) but not for a document (type 3). A contact needs its
    // id: "ab12" alone leaves type 5 invalid. With an id, the hash gives the picture name "#ab12",
    // while the phone row without a hash falls back to a stock picture.
    const Case cases[] = {
        {[](DiagramLink &l) { l.linkToURL(QString()); }, 1, false, "link_invalid_32"},
        {[](DiagramLink &l) { l.linkToURL("https://example.org"); }, 1, true, "link_32"},
        {[](DiagramLink &l) { l.linkToCloudMap("", "native", ""); }, 2, true, "link_32"},
        {[](DiagramLink &l) { l.linkToCloudDocument("", ""); }, 3, false, "link_invalid_32"},
        {[](DiagramLink &l) { l.linkToPhoneContact("c1", ""); }, 4, true, "ic8_96_id_card"},
        {[](DiagramLink &l) { l.linkToEmailContact("c1", "ab12"); }, 5, true, "#ab12"},
        {[](DiagramLink &l) { l.linkToEmailContact("", "ab12"); }, 5, false, "link_invalid_32"},
    };
    for (const Case &c : cases) {
        // A fresh link for each row, so no status carries over from the one before.
        DiagramLink link(nullptr);
        c.link(link);
        EXPECT_EQ(link.linkType(), c.type);
        EXPECT_EQ(link.isValid(), c.valid) << c.type;
        EXPECT_EQ(link.iconName(), c.mark) << c.type;
    }
}

TEST(DiagramLinkTest, LinkingClearsWhatTheKindDoesNotUse)
{
    DiagramLink link(nullptr);
    link.linkToCloudMap("maps/a.ovmx", "native", "guid");
    link.setEncodedBookmark("bookmark");
    // The relative path has gained a leading slash on the way in, as normalizeCloudLink() does it.
    EXPECT_EQ(link.linkID(), QStringLiteral("/maps/a.ovmx"));
    // A document keeps a native link but has no element and no bookmark, so both must be gone; the
    // contact after it drops the native link as well.
    link.linkToCloudDocument("doc.pdf", "native2");
    EXPECT_EQ(link.element(), QString());
    EXPECT_EQ(link.nativeLink(), QStringLiteral("native2"));
    EXPECT_TRUE(link.encodedBookmark().isEmpty());
    link.linkToPhoneContact("c", "hash");
    EXPECT_TRUE(link.nativeLink().isEmpty());
    EXPECT_EQ(link.imageHash(), QStringLiteral("hash"));
    link.clearLink();
    EXPECT_EQ(link.linkType(), 0);
    EXPECT_TRUE(link.isValid());
    EXPECT_TRUE(link.imageHash().isEmpty());

    // With a null first argument the relative path decides the kind: "." and the .ovmx file become
    // maps (type 2) and keep "g" as element, while "x/doc.txt" becomes a document (type 3) and
    // loses it.
    link.linkToFileURL(QString(), ".", "g");
    EXPECT_EQ(link.linkType(), 2);
    EXPECT_EQ(link.element(), QStringLiteral("g"));
    link.linkToFileURL(QString(), "x/map.ovmx", "g");
    EXPECT_EQ(link.linkType(), 2);
    link.linkToFileURL(QString(), "x/doc.txt", "g");
    EXPECT_EQ(link.linkType(), 3);
    EXPECT_TRUE(link.element().isEmpty());
}

TEST(DiagramLinkTest, AssignCopiesTheOtherLinkAndItsBookmark)
{
    DiagramLink source(nullptr);
    source.linkToCloudMap("/a.ovmx", "n", "e");
    source.setEncodedBookmark("bm");
    DiagramLink copy(nullptr);
    // Starts out as another kind, so anything assign() fails to overwrite would show.
    copy.linkToURL("https://x");
    copy.assign(&source);
    EXPECT_EQ(copy.linkType(), 2);
    EXPECT_EQ(copy.linkID(), QStringLiteral("/a.ovmx"));
    EXPECT_EQ(copy.nativeLink(), QStringLiteral("n"));
    EXPECT_EQ(copy.element(), QStringLiteral("e"));
    EXPECT_EQ(copy.encodedBookmark(), QStringLiteral("bm"));
    // Assigning null resets the link to type 0.
    copy.assign(nullptr);
    EXPECT_EQ(copy.linkType(), 0);
    EXPECT_TRUE(copy.linkID().isEmpty());
}

TEST(DiagramLinkTest, NormalizeCloudLink)
{
    const std::pair<QString, QString> cases[] = {
        {QString(), ""},      {"a\\b\\c.ovmx", "/a/b/c.ovmx"}, {"./x", "./x"},
        {"/abs/x", "/abs/x"}, {"C:\\maps\\x", "C:/maps/x"},    {"..\\up", "../up"},
    };
    for (const auto &[path, expected] : cases) {
        const QString result = DiagramLink::normalizeCloudLink(path);
        EXPECT_EQ(result, expected) << path.toStdString();
        EXPECT_FALSE(result.isNull());
    }
}

TEST(DiagramLinkTest, ResolveUrlString)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("a file.txt"));
    QFile file(existing);
    // The file has to exist on disk: an existing path becomes a file URL, a missing one an empty
    // URL. The space in the name checks that the path is not parsed as a URL string.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_EQ(DiagramLink::resolveURLString(existing), QUrl::fromLocalFile(existing));
    EXPECT_TRUE(DiagramLink::resolveURLString(dir.filePath(QStringLiteral("missing"))).isEmpty());
    EXPECT_EQ(DiagramLink::resolveURLString(QStringLiteral("https://example.org/a?b=c")),
              QUrl(QStringLiteral("https://example.org/a?b=c")));
    EXPECT_TRUE(DiagramLink::resolveURLString(QString()).isEmpty());
}

TEST(DiagramLinkTest, MarkIsALinkPictureOrTheContactsPicture)
{
    DiagramLink link(nullptr);
    // Made on first request.
    ASSERT_NE(link.icon(), nullptr);
    // Repeated requests return the same object as long as the link does not change.
    EXPECT_EQ(link.icon(), link.icon());
    link.linkToURL("https://example.org");
    EXPECT_NE(dynamic_cast<LinkIcon *>(link.icon()), nullptr);
    EXPECT_EQ(link.icon()->size(), QSizeF(16, 16));
    // Without a hash the contact shows the stock picture, at 48 x 48 and not the 16 x 16 of a link
    // picture.
    link.linkToPhoneContact("c", "");
    EXPECT_EQ(link.icon()->imageName(), QStringLiteral("ic8_96_id_card"));
    EXPECT_EQ(link.icon()->size(), QSizeF(48, 48));

    // A contact's picture comes from the topic's map, with room left and right.
    MindMap map;
    MindMapNode *node = map.addMindMapNodeAsChild(nullptr, {});
    DiagramLink contact(node);
    contact.linkToEmailContact("c", "face");
    const auto *picture = dynamic_cast<CustomIcon *>(contact.icon());
    // Stops the test here, since the checks below go through the pointer.
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->imageHash(), QStringLiteral("face"));
    EXPECT_EQ(picture->node(), node);
    EXPECT_EQ(picture->hMargin(), 3);
    EXPECT_EQ(picture->vMargin(), 0);
}

TEST(DiagramLinkTest, TopicHearsOnlyRealMarkChanges)
{
    MindMap map;
    MindMapNode *node = map.addMindMapNodeAsChild(nullptr, {});
    DiagramLink link(node);
    // Bits left over from creating the topic would otherwise satisfy the next check.
    ModelTestAccess::clearUpdateState(*node);
    link.linkToURL("https://a");
    EXPECT_EQ(node->updateState() & NodeUpdateSize, NodeUpdateSize);
    ModelTestAccess::clearUpdateState(*node);
    // Both addresses show the same picture, so the topic's size cannot change and no bit may be
    // set; just the tooltip follows the new address.
    link.linkToURL("https://b");
    EXPECT_EQ(node->updateState(), 0u);
    EXPECT_EQ(link.stringForToolTip(), QStringLiteral("https://b"));
}

} // namespace
