/*
 * Checks what a topic carries besides its text: icons, an embedded or floating picture, outline
 * number, check box, date, link, voice memo and hull. The fixture builds a map with one theme and
 * one child node, backed by a store in memory and a listener that writes search changes to a log.
 * A test changes the node and then calls settle(), which returns the pending update bits and
 * clears them, so each call sees just the changes since the last one. searchInvalidated() answers
 * for the period that the last settle() closed. Pictures put into the store later reach the topic
 * through customImagesChanged().
 */
#include "core/model/IconFakes.h"
#include "core/model/ModelFakes.h"

#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/NodeCheckBox.h"
#include "core/model/elements/NodeHullStyle.h"
#include "core/model/icons/EmbeddedImage.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/images/ImageSource.h"
#include "core/support/ValueForms.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Serves pictures from memory, so that pictures can appear and go away during a test.
class MemoryImageStore : public CustomImageStore
{
public:
    // Returns a null QImage for a hash that is not stored, so a picture is missing until a test
    // inserts it.
    QImage customImageWithHash(const QString &hash, bool) override { return pictures.value(hash); }
    QHash<QString, QImage> pictures;
};

class MindMapNodeAttachmentsTest : public ::testing::Test
{
protected:
    MindMapNodeAttachmentsTest()
        : store(std::make_shared<MemoryImageStore>())
        , map(store)
        , searches(&log)
    {
        store->pictures.insert(QStringLiteral("thumb"), pictureOfSize(100, 60));
        store->pictures.insert(QStringLiteral("full"), pictureOfSize(400, 240));
        map.setSearchListener(&searches);
        theme = addTheme(map, QStringLiteral("theme"));
        node = addChild(map, theme, QStringLiteral("node"));
        // Drops the bits and log entries of the set-up, so that the first settle() of a test
        // reports its own changes alone.
        settle();
    }

    // The pending bits since the last call, and whether the map heard of a search change.
    quint64 settle()
    {
        // The bits and the log have to be read before they are cleared. The answer about the
        // search is kept in a member because the log is empty when searchInvalidated() is asked.
        const quint64 bits = node->updateState();
        ModelTestAccess::clearUpdateState(*node);
        searched = log.contains(QStringLiteral("search.changed"));
        log.clear();
        return bits;
    }
    // Whether the map heard of a search change before the last settle().
    bool searchInvalidated() const { return searched; }

    // Declared before the map because members are initialised in this order and the map's
    // constructor takes the store.
    std::shared_ptr<MemoryImageStore> store;
    MindMap map;
    CallLog log;
    RecordingSearchListener searches;
    MindMapNode *theme = nullptr;
    MindMapNode *node = nullptr;
    bool searched = false;
};

TEST_F(MindMapNodeAttachmentsTest, IconNameSetsOneIconAndEmptyDropsThemAll)
{
    // Clearing an icon that was never set must neither create a container nor schedule any update.
    node->setIconName(QStringLiteral(""));
    EXPECT_EQ(node->iconContainer(), nullptr);
    EXPECT_EQ(settle(), 0u);
    EXPECT_EQ(node->iconName(), QStringLiteral(""));
    EXPECT_EQ(node->icon(), nullptr);

    node->setIconName(QStringLiteral("ic8_48_ok"));
    // Adds a second icon beside the first; iconName() and icon() still answer for the first one.
    node->assureIconContainer()->addIconWithName(QStringLiteral("#thumb"), NoIconCustomScale);
    EXPECT_TRUE(node->hasIcon());
    EXPECT_EQ(node->iconName(), QStringLiteral("ic8_48_ok"));
    EXPECT_EQ(node->icon(), node->iconContainer()->defaultIcon());
    // The mask lets other bits pass, while the comparison without a mask after the removal demands
    // the size bit and nothing else.
    EXPECT_EQ(settle() & NodeUpdateSize, NodeUpdateSize);
    EXPECT_TRUE(searchInvalidated());
    QSet<QString> names;
    // Icon names are collected as they are, with the leading #; collectReferencedImages() reports
    // such an icon by its hash without that sign.
    node->collectReferencedIcons(names);
    EXPECT_EQ(names, QSet<QString>({"ic8_48_ok", "#thumb"}));

    node->setIconName(QString());
    EXPECT_EQ(node->iconContainer(), nullptr);
    EXPECT_FALSE(node->hasIcon());
    EXPECT_EQ(settle(), quint64(NodeUpdateSize));
    EXPECT_TRUE(searchInvalidated());
}

TEST_F(MindMapNodeAttachmentsTest, EmbeddedPictureComesFromTheMapsStore)
{
    node->setEmbeddedImageName(QStringLiteral("thumb"));
    ASSERT_TRUE(node->hasEmbeddedImage());
    EXPECT_EQ(node->embeddedImageName(), QStringLiteral("thumb"));
    EXPECT_EQ(node->embeddedImage()->size(), QSizeF(100, 60));
    EXPECT_EQ(settle() & NodeUpdateSize, NodeUpdateSize);
    // Setting the same name again must not cause another measuring.
    node->setEmbeddedImageName(QStringLiteral("thumb"));
    EXPECT_EQ(settle(), 0u);

    // The circle cuts 100 by 60 to the shorter side, giving 60 by 60, so both the text layout and
    // the topic's size have to be renewed.
    node->setImageClipping(imageClippingCircle);
    EXPECT_EQ(node->imageClipping(), quint64(imageClippingCircle));
    EXPECT_EQ(node->embeddedImage()->size(), QSizeF(60, 60));
    EXPECT_EQ(settle() & (NodeUpdateText | NodeUpdateSize), NodeUpdateText | NodeUpdateSize);
    EXPECT_FALSE(node->hasFullSizeView());
    node->embeddedImage()->setLink(QStringLiteral("https://example.org/p.png"));
    EXPECT_TRUE(node->hasFullSizeView());

    // An empty name removes the picture together with its clipping, which then reads as 0.
    node->setEmbeddedImageName(QStringLiteral(""));
    EXPECT_FALSE(node->hasEmbeddedImage());
    EXPECT_EQ(node->embeddedImageName(), QStringLiteral(""));
    EXPECT_EQ(node->imageClipping(), 0u);
    EXPECT_EQ(settle(), quint64(NodeUpdateText | NodeUpdateSize));
    // Without a picture there is nothing to clip, so the call must leave no update behind.
    node->setImageClipping(imageClippingSquare);
    EXPECT_EQ(settle(), 0u);

    // A picture as large as an icon's first size still has the topic measured again.
    store->pictures.insert(QStringLiteral("icon-sized"), pictureOfSize(20, 20));
    node->setEmbeddedImageName(QStringLiteral("icon-sized"));
    // The embedded picture keeps its 20 by 20 pixels as its size; it is not enlarged to the 24
    // point minimum of floating pictures.
    EXPECT_EQ(node->embeddedImage()->size(), QSizeF(20, 20));
    EXPECT_EQ(settle() & NodeUpdateSize, NodeUpdateSize);
}

TEST_F(MindMapNodeAttachmentsTest, DetachAndEmbedRoundTripAStoreLink)
{
    node->setEmbeddedImageName(QStringLiteral("thumb"));
    EmbeddedImage *embedded = node->embeddedImage();
    // A link into the store names the full-size picture. On detaching, its hash becomes the
    // floating picture's main hash, the embedded name becomes the thumbnail, and the link itself
    // is used up.
    embedded->setLink(QStringLiteral("map_images://full"));
    embedded->setScale(2.5);
    embedded->setClipping(imageClippingSquare);
    const ImageSource source(ImageSource::CacheType, QStringLiteral("source-id"));
    embedded->setImageSource(&source);
    // Read before detaching, as the picture is placed by the height the topic has at that moment.
    // A height of 60 would put the picture at y = -(30 + 20) = -50, so its centre lies 20 points
    // above the topic's upper edge.
    const qreal height = node->size().height();

    MindMapImage *floating = node->detachEmbeddedImage();
    ASSERT_NE(floating, nullptr);
    EXPECT_FALSE(node->hasEmbeddedImage());
    EXPECT_EQ(floating->container(), node);
    EXPECT_EQ(floating->imageHash(), QStringLiteral("full"));
    EXPECT_EQ(floating->thumbnailHash(), QStringLiteral("thumb"));
    EXPECT_TRUE(floating->imageLink().isEmpty());
    EXPECT_EQ(floating->scale(), 2.5);
    EXPECT_EQ(floating->clipping(), quint64(imageClippingSquare));
    ASSERT_NE(floating->imageSource(), nullptr);
    EXPECT_EQ(floating->imageSource()->sourceId(), QStringLiteral("source-id"));
    EXPECT_EQ(floating->relLocation(), QPointF(0, -(height / 2 + 20)));
    // The count must be back at 0 after detaching and again after embedding, so that neither call
    // leaves an update of the map open.
    EXPECT_EQ(map.updateCount(), 0);

    // The topic no longer contains the floating picture after this call, so the pointer must not
    // be used any more. The link is built again from the full hash, and the thumbnail becomes the
    // embedded name.
    node->embedFloatingImage(floating);
    EXPECT_FALSE(node->hasContainedElements());
    ASSERT_TRUE(node->hasEmbeddedImage());
    EXPECT_EQ(node->embeddedImageName(), QStringLiteral("thumb"));
    EXPECT_EQ(node->embeddedImage()->link(), QStringLiteral("map_images://full"));
    EXPECT_EQ(node->embeddedImage()->scale(), 2.5);
    EXPECT_EQ(node->imageClipping(), quint64(imageClippingSquare));
    ASSERT_NE(node->embeddedImage()->imageSource(), nullptr);
    EXPECT_EQ(node->embeddedImage()->imageSource()->sourceId(), QStringLiteral("source-id"));
    EXPECT_EQ(map.updateCount(), 0);
}

TEST_F(MindMapNodeAttachmentsTest, DetachAndEmbedRoundTripAnOutsideLink)
{
    node->setEmbeddedImageName(QStringLiteral("thumb"));
    // A link to the outside gives no hash for the store, so the embedded picture stays the main
    // picture and the link moves along with it unchanged.
    node->embeddedImage()->setLink(QStringLiteral("https://example.org/big.png"));

    MindMapImage *floating = node->detachEmbeddedImage();
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->imageHash(), QStringLiteral("thumb"));
    EXPECT_TRUE(floating->thumbnailHash().isEmpty());
    EXPECT_EQ(floating->imageLink(), QStringLiteral("https://example.org/big.png"));

    node->embedFloatingImage(floating);
    EXPECT_EQ(node->embeddedImageName(), QStringLiteral("thumb"));
    EXPECT_EQ(node->embeddedImage()->link(), QStringLiteral("https://example.org/big.png"));
    // The first call takes the picture out, so the second finds none and returns null.
    EXPECT_NE(node->detachEmbeddedImage(), nullptr);
    EXPECT_EQ(node->detachEmbeddedImage(), nullptr);
}

TEST_F(MindMapNodeAttachmentsTest, OnlyTheCarryingTopicEmbedsAFloatingPicture)
{
    // This picture belongs to the theme. The node must refuse it and leave it where it is, and
    // must also accept a null pointer without effect.
    MindMapImage *foreign = theme->addCustomImage(QStringLiteral("full"), QString());
    node->embedFloatingImage(foreign);
    node->embedFloatingImage(nullptr);
    EXPECT_FALSE(node->hasEmbeddedImage());
    EXPECT_TRUE(theme->hasContainedElements());
}

TEST_F(MindMapNodeAttachmentsTest, OutlineNumbersCountFromTheCentralThemes)
{
    MindMapNode *first = node;
    MindMapNode *second = addChild(map, theme);
    MindMapNode *deep = addChild(map, second);
    // With a single theme the theme has no number and its children start the count: the first
    // child of the second child is 2.1.
    EXPECT_EQ(theme->calcAutoNumberPath(), QStringLiteral(""));
    EXPECT_FALSE(theme->hasAutoNumberPath());
    EXPECT_EQ(first->calcAutoNumberPath(), QStringLiteral("1"));
    EXPECT_EQ(deep->calcAutoNumberPath(), QStringLiteral("2.1"));
    EXPECT_TRUE(deep->hasAutoNumberPath());

    // A second theme makes the themes count as well, which puts a number before every path: 2.1
    // turns into 1.2.1.
    MindMapNode *other = addTheme(map);
    MindMapNode *otherChild = addChild(map, other);
    EXPECT_TRUE(theme->hasAutoNumberPath());
    EXPECT_EQ(theme->calcAutoNumberPath(), QStringLiteral("1"));
    EXPECT_EQ(deep->calcAutoNumberPath(), QStringLiteral("1.2.1"));
    EXPECT_EQ(otherChild->calcAutoNumberPath(), QStringLiteral("2.1"));
}

TEST_F(MindMapNodeAttachmentsTest, RollUpDetectsAndAveragesTheChildren)
{
    // Modes are 0 for none, 1 for a check box, 2 for a progress bar and 3 for a roll-up. Detection
    // turns a parent of mode 0 into a roll-up when two children show check boxes, but not when
    // just one does. The average divides by the shown children and drops the fraction: 100 / 3
    // gives 33, and 90 and 30 beside a hidden child give 120 / 2 = 60.
    const struct
    {
        const char *name;
        bool autoDetect;
        qint32 parentMode;
        QList<std::pair<qint32, qint64>> children; // mode, progress
        qint32 mode;
        qint64 progress;
    } cases[] = {
        {"two checkboxes, one checked", true, 0, {{1, 100}, {1, 0}}, 3, 50},
        {"one checkbox is no roll-up", true, 0, {{1, 100}}, 0, 0},
        {"no detection without the flag", false, 0, {{1, 100}, {1, 0}}, 0, 0},
        {"truncated average", false, 3, {{2, 33}, {2, 33}, {2, 34}}, 3, 33},
        {"hidden checkboxes do not count", false, 3, {{2, 90}, {0, 0}, {2, 30}}, 3, 60},
        {"no shown checkbox", false, 3, {{0, 0}}, 3, 0},
        {"progress bar keeps its own value", true, 2, {{1, 100}}, 2, 0},
    };
    for (const auto &c : cases) {
        MindMapNode *parent = addChild(map, theme);
        parent->setCheckboxMode(c.parentMode);
        for (const auto &[mode, progress] : c.children) {
            MindMapNode *child = addChild(map, parent);
            child->setCheckboxMode(mode);
            child->setProgress(progress);
        }
        // Called on the theme and not on the parent, so the result also shows that the update
        // works down through the subtree.
        theme->updateRollUpProgress(c.autoDetect);
        EXPECT_EQ(parent->checkboxMode(), c.mode) << c.name;
        EXPECT_EQ(parent->progress(), c.progress) << c.name;
        // Removed so that the next row starts again with the theme's own children.
        map.removeMindMapNode(parent);
    }
}

TEST_F(MindMapNodeAttachmentsTest, RollUpRunsFromTheLeavesUp)
{
    node->setCheckboxMode(NodeCheckBox::ModeRollUp);
    MindMapNode *done = addChild(map, node);
    MindMapNode *open = addChild(map, node);
    MindMapNode *unshown = addChild(map, node);
    done->setShowCheckbox(true);
    done->setCheckedState(1);
    open->setShowCheckbox(true);
    // Checked but without a shown checkbox: not counted.
    unshown->setCheckedState(1);
    MindMapNode *sibling = addChild(map, theme);
    sibling->setCheckboxMode(NodeCheckBox::ModeProgressBar);
    sibling->setProgress(100);

    // The node has to be finished before the theme. It averages 100 and 0 to 50, and the theme
    // then averages that 50 with the sibling's 100 to 75. In the other order the theme would use
    // the node's outdated progress. Counting the third child would lower the node to 33.
    theme->updateRollUpProgress(true);
    EXPECT_EQ(node->progress(), 50);
    EXPECT_EQ(theme->checkboxMode(), NodeCheckBox::ModeRollUp);
    EXPECT_EQ(theme->progress(), 75);
    EXPECT_EQ(theme->showCheckbox(), true);
}

TEST_F(MindMapNodeAttachmentsTest, RollUpClimbsAVeryDeepChainWithoutRecursion)
{
    // Deep enough that one nested call per level could exhaust the stack.
    constexpr int depth = 100000;
    QList<MindMapNode *> chain;
    chain.reserve(depth);
    for (int i = 0; i < depth; ++i) {
        // The levels are created in the loading state and linked first; loaded() follows from the
        // top down once the whole chain stands.
        MindMapNode *level = map.addNodeLoadingAtLocation({});
        level->linkToParent(chain.isEmpty() ? node : chain.constLast());
        chain.append(level);
    }
    for (MindMapNode *level : std::as_const(chain))
        level->loaded();
    // Stops before the last level, which keeps a plain check box and is the one source of
    // progress. Its 100 has to pass through each roll-up above it.
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        chain.at(i)->setCheckboxMode(NodeCheckBox::ModeRollUp);
    chain.constLast()->setShowCheckbox(true);
    chain.constLast()->setCheckedState(1);

    // Detection is off, so the node above the chain keeps mode 0 although its child shows
    // progress.
    theme->updateRollUpProgress(false);
    EXPECT_EQ(chain.at(depth / 2)->progress(), 100);
    EXPECT_EQ(chain.constFirst()->progress(), 100);
    EXPECT_EQ(node->checkboxMode(), 0);
}

TEST_F(MindMapNodeAttachmentsTest, DateChangesScheduleTheDateText)
{
    const QDateTime day(QDate(2024, 2, 29), QTime(12, 0));
    node->setDate(day);
    EXPECT_TRUE(node->hasDate());
    EXPECT_EQ(node->date(), day);
    EXPECT_EQ(settle() & NodeUpdateDate, NodeUpdateDate);
    EXPECT_TRUE(searchInvalidated());
    // The same date again must neither schedule the date text nor disturb the search.
    node->setDate(day);
    EXPECT_EQ(settle(), 0u);
    EXPECT_FALSE(searchInvalidated());
    // An invalid QDateTime stands for no date, and taking the date away has to renew the date text
    // as well.
    node->setDate(QDateTime());
    EXPECT_FALSE(node->hasDate());
    EXPECT_EQ(settle() & NodeUpdateDate, NodeUpdateDate);
}

TEST_F(MindMapNodeAttachmentsTest, LinkingMakesALinkOnlyForATarget)
{
    using Link = std::function<void(MindMapNode *)>;
    const struct
    {
        const char *name;
        Link link;
        qint32 type; // -1: no link
    } cases[] = {
        {"local map", [](MindMapNode *n) { n->linkToLocalMap("map-1", ""); }, 0},
        {"empty local map", [](MindMapNode *n) { n->linkToLocalMap("", "guid"); }, -1},
        {"web", [](MindMapNode *n) { n->linkToURL("https://example.org"); }, 1},
        {"empty web", [](MindMapNode *n) { n->linkToURL(""); }, -1},
        {"cloud map by native link", [](MindMapNode *n) { n->linkToCloudMap("", "n", ""); }, 2},
        {"empty cloud map", [](MindMapNode *n) { n->linkToCloudMap("", "", "g"); }, -1},
        {"document", [](MindMapNode *n) { n->linkToCloudDocument("a/b.pdf", ""); }, 3},
        {"document that is a map", [](MindMapNode *n) { n->linkToCloudDocument("b.ovmx", ""); }, 2},
        {"document by native link only",
         [](MindMapNode *n) { n->linkToCloudDocument("", "native"); }, -1},
        {"file", [](MindMapNode *n) { n->linkToFileURL("", "notes.txt", ""); }, 3},
        {"file here", [](MindMapNode *n) { n->linkToFileURL("", ".", "g"); }, 2},
        {"empty file", [](MindMapNode *n) { n->linkToFileURL("file:///x", "", ""); }, -1},
        {"phone", [](MindMapNode *n) { n->linkToPhoneContact("c1", ""); }, 4},
        {"e-mail", [](MindMapNode *n) { n->linkToEmailContact("c2", "face"); }, 5},
        {"empty e-mail", [](MindMapNode *n) { n->linkToEmailContact("", "face"); }, -1},
    };
    for (const auto &c : cases) {
        // Each row starts with a link in place, so an empty target has to remove it and not merely
        // fail to add one. The settle() after it keeps the size bit of this step out of the row's
        // result.
        node->linkToURL(QStringLiteral("https://previous.example"));
        settle();
        c.link(node);
        EXPECT_EQ(settle() & NodeUpdateSize, NodeUpdateSize) << c.name;
        if (c.type < 0) {
            EXPECT_EQ(node->diagramLink(), nullptr) << c.name;
            continue;
        }
        // Has to end the test on null, because the lines below go through the pointer.
        ASSERT_NE(node->diagramLink(), nullptr) << c.name;
        EXPECT_EQ(node->diagramLink()->linkType(), c.type) << c.name;
        EXPECT_EQ(node->diagramLink()->node(), node);
        EXPECT_TRUE(node->diagramLink()->isValid()) << c.name;
    }
    // The last row left the node without a link, so this shows that clearing asks for a new
    // measuring even when there is nothing to clear.
    node->clearHyperlink();
    EXPECT_EQ(node->diagramLink(), nullptr);
    EXPECT_EQ(settle(), quint64(NodeUpdateSize));
    // Checks just that the call copes with a topic that has no link.
    node->refreshDiagramLink();
}

TEST_F(MindMapNodeAttachmentsTest, VoiceMemoAndHullChangesResizeTheTopic)
{
    node->setVoiceMemo(QStringLiteral("cloud://memo.m4a"));
    EXPECT_TRUE(node->hasVoiceMemo());
    EXPECT_EQ(settle(), quint64(NodeUpdateSize));
    node->setVoiceMemo(QStringLiteral("cloud://memo.m4a"));
    EXPECT_EQ(settle(), 0u);

    EXPECT_EQ(node->hullLevel(), 0);
    NodeHullStyle *hull = node->assureHullStyle();
    EXPECT_TRUE(node->showHull());
    EXPECT_EQ(settle(), quint64(NodeUpdateSize));
    // The style is created on the first call; a second one must return the same object and
    // schedule nothing.
    EXPECT_EQ(node->assureHullStyle(), hull);
    EXPECT_EQ(settle(), 0u);

    MindMapNode *child = addChild(map, node);
    MindMapNode *grandchild = addChild(map, child);
    grandchild->assureHullStyle();
    theme->assureHullStyle();
    // A level counts the topic's own hull and those of its ancestors, and is 0 for a topic without
    // a hull. The theme and the node give 2, the child has none and gives 0, and the grandchild
    // adds its own to reach 3. Removing the node's hull lowers the grandchild to 2.
    EXPECT_EQ(node->hullLevel(), 2);
    EXPECT_EQ(child->hullLevel(), 0);
    EXPECT_EQ(grandchild->hullLevel(), 3);
    node->setHullStyle(nullptr);
    EXPECT_EQ(grandchild->hullLevel(), 2);
}

TEST_F(MindMapNodeAttachmentsTest, LoadingTopicsTakeAttachmentsSilently)
{
    MindMapNode *loading = map.addNodeLoadingAtLocation({});
    ModelTestAccess::clearUpdateState(*loading);
    // QDateTime takes midnight when the date is valid and the time is not, so this counts as a
    // date.
    loading->setDate(QDateTime(QDate(2020, 1, 1), QTime()));
    loading->setVoiceMemo(QStringLiteral("memo"));
    loading->assureHullStyle();
    loading->setEmbeddedImageName(QStringLiteral("thumb"));
    loading->setImageClipping(imageClippingCircle);
    loading->linkToURL(QStringLiteral("https://example.org"));
    // No bit may be pending while the topic loads, yet the values must already be in place: the
    // circle has cut the picture to 60 by 60.
    EXPECT_EQ(loading->updateState(), 0u);
    EXPECT_TRUE(loading->hasDate());
    EXPECT_EQ(loading->embeddedImage()->size(), QSizeF(60, 60));
}

TEST_F(MindMapNodeAttachmentsTest, CollectsEveryPictureTheTopicShows)
{
    node->addCustomImage(QStringLiteral("floating-full"), QStringLiteral("floating-thumb"));
    // The # marks an icon whose picture comes from the store, so it is collected as "icon". The
    // stock icon added next has no hash and must not appear in the set.
    node->setIconName(QStringLiteral("#icon"));
    node->assureIconContainer()->addIconWithName(QStringLiteral("ic8_48_ok"), NoIconCustomScale);
    node->setEmbeddedImageName(QStringLiteral("thumb"));
    node->embeddedImage()->setLink(QStringLiteral("map_images://full"));
    node->linkToEmailContact(QStringLiteral("c"), QStringLiteral("face"));

    QSet<QString> hashes;
    node->collectReferencedImages(hashes);
    EXPECT_EQ(hashes,
              QSet<QString>({"floating-full", "floating-thumb", "icon", "thumb", "full", "face"}));

    // An empty store hash in a link and a contact without picture add nothing.
    node->embeddedImage()->setLink(QStringLiteral("map_images://"));
    node->linkToEmailContact(QStringLiteral("c"), QString());
    node->setIconName(QString());
    node->removeAllContainedElements();
    hashes.clear();
    node->collectReferencedImages(hashes);
    EXPECT_EQ(hashes, QSet<QString>({"thumb"}));

    map.collectReferencedImages(hashes);
    EXPECT_TRUE(hashes.contains(QStringLiteral("thumb")));
}

TEST_F(MindMapNodeAttachmentsTest, StoreChangesReachEveryPicture)
{
    node->setIconName(QStringLiteral("#late"));
    node->setEmbeddedImageName(QStringLiteral("late"));
    node->linkToPhoneContact(QStringLiteral("c"), QStringLiteral("late"));
    MindMapImage *floating = node->addCustomImage(QStringLiteral("late"), QString());
    EXPECT_TRUE(floating->image().isNull());

    store->pictures.insert(QStringLiteral("late"), pictureOfSize(64, 64));
    // Clears the bits left by attaching the pictures, so that the size bit checked below comes
    // from the store's notice.
    settle();
    // One call on the topic has to reach the icon, the embedded picture, the contact's picture and
    // the floating picture, all of which wait for the same hash.
    node->customImagesChanged(QStringLiteral("late"), 0);
    EXPECT_EQ(node->iconContainer()->size(), QSizeF(40, 40));
    EXPECT_EQ(node->embeddedImage()->size(), QSizeF(64, 64));
    // The contact's picture with its margins of 3 points left and right.
    EXPECT_EQ(node->diagramLink()->icon()->size(), QSizeF(46, 40));
    EXPECT_FALSE(floating->image().isNull());
    EXPECT_EQ(settle() & NodeUpdateSize, NodeUpdateSize);

    // The store still holds the picture; the 1 alone makes the elements drop it. The floating
    // picture is then null, while the embedded one shows the stock image for missing icons.
    node->customImagesChanged(QStringLiteral("late"), 1);
    EXPECT_TRUE(floating->image().isNull());
    EXPECT_EQ(node->embeddedImage()->image().size(), NodeIcon::missingStockIconImage().size());
}

} // namespace
