/*
 * Runs the map's picture commands on a small map and checks their undo steps, selection changes
 * and effect on pictures. A picture is either embedded in a topic or floats as an image element of
 * its own, and several commands turn one form into the other. The table of step cases feeds a
 * parameterized test that expects one exact undo step from a command; the later tests check single
 * behaviours in detail. Pictures are named by hash, and the pixels come from the image store
 * attached to the map.
 */
#include "core/model/CommandStepFixture.h"

#include "core/model/elements/ParentRelation.h"
#include "core/model/icons/EmbeddedImage.h"
#include "core/model/images/CustomImageSettings.h"
#include "core/model/images/ImageSource.h"
#include "core/model/images/PictureConstants.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"
#include "core/styles/NodeStyle.h"
#include "core/support/NamedColors.h"

#include <QColor>
#include <QImage>

namespace {

// Adds picture helpers to the shared command fixture. Storing goes through whichever store the map
// holds at the time of the call, so after the map's store is replaced, new pictures land in the
// new one.
struct ImageCommandsTest : CommandStepFixture
{
    // A picture in the map's store; its hash.
    QString storePicture(Qt::GlobalColor color)
    {
        QImage picture(40, 30, QImage::Format_ARGB32);
        picture.fill(color);
        return map.imageStore()->importImage(picture, 640);
    }

    // Counts only image elements, in the order the composite holds them: found++ runs after the
    // type check has passed, so other elements do not use up an index. Returns nullptr when there
    // are too few images, which tests also use to show that an image is gone.
    MindMapImage *floatingImage(CompositeElement *composite, qsizetype index = 0)
    {
        qsizetype found = 0;
        for (const auto &element : composite->containedElements()) {
            if (element->elementType() == ElementTypeImage && found++ == index)
                return static_cast<MindMapImage *>(element.get());
        }
        return nullptr;
    }

    // For tests that only compare names: it is used without storing a picture first.
    QString hash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
};

// The table is built before a fixture exists, so a case cannot capture one and receives it as an
// argument instead. The name becomes part of the test name and must therefore be unique and free
// of spaces and punctuation.
struct StepCase
{
    const char *name;
    std::function<void(ImageCommandsTest &test)> run;
};

// Each case prepares its topics, pictures and selection first and passes only the command itself
// to expectOneExactStep, so that the preparation does not count as part of the step.
const StepCase stepCases[] = {
    {"addFloating",
     [](ImageCommandsTest &t) {
         t.map.setSelectedElement(t.topic("a"));
         t.expectOneExactStep([&t] {
             EXPECT_NE(t.map.addCustomImageWithHash(t.hash, QString(), QString(), nullptr),
                       nullptr);
         });
     }},
    {"changeImage",
     [](ImageCommandsTest &t) {
         MindMapImage *image = t.topic("a")->addCustomImage(t.hash, QString());
         t.map.setSelectedElement(image);
         t.expectOneExactStep([&t, image] {
             t.map.changeImage(image, QStringLiteral("ff"), QString(),
                               QStringLiteral("https://example.org/p.png"), nullptr);
         });
     }},
    {"imageTopicChild",
     [](ImageCommandsTest &t) {
         t.map.setSelectedElement(t.topic("a"));
         t.expectOneExactStep([&t] { t.map.addImageAsTopicWithHash(t.hash, nullptr); });
     }},
    {"imageTopicTheme",
     [](ImageCommandsTest &t) {
         // Without a selected element the picture becomes a new central theme rather than a child
         // topic, as in the case above.
         t.map.setSelectedElement(nullptr);
         t.expectOneExactStep([&t] { t.map.addImageAsTopicWithHash(t.hash, nullptr); }, false);
     }},
    {"selectEmbedded",
     [](ImageCommandsTest &t) {
         // Two topics are selected, yet the command must still record one step that covers both.
         t.select({t.topic("a"), t.topic("b")});
         t.expectOneExactStep([&t] {
             t.map.selectEmbeddedImage(t.hash, nullptr, QStringLiteral("https://example.org"));
         });
     }},
    {"clearEmbedded",
     [](ImageCommandsTest &t) {
         t.topic("a")->setEmbeddedImageName(t.hash);
         t.map.setSelectedElement(t.topic("a"));
         t.expectOneExactStep([&t] { t.map.clearEmbeddedImage(); });
     }},
    {"detach",
     [](ImageCommandsTest &t) {
         t.topic("a")->setEmbeddedImageName(t.hash);
         t.map.setSelectedElement(t.topic("a"));
         t.expectOneExactStep([&t] { t.map.detachEmbeddedImage(); });
     }},
    {"embed",
     [](ImageCommandsTest &t) {
         t.map.setSelectedElement(t.topic("a")->addCustomImage(t.hash, QString()));
         t.expectOneExactStep([&t] { t.map.embedSelectedImage(); });
     }},
    {"lock",
     [](ImageCommandsTest &t) {
         t.map.setSelectedElement(t.topic("a")->addCustomImage(t.hash, QString()));
         t.expectOneExactStep([&t] { t.map.toggleImagePositionLocked(); });
     }},
    {"clipping",
     [](ImageCommandsTest &t) {
         t.topic("a")->setEmbeddedImageName(t.hash);
         // The selection mixes a topic that has an embedded picture with a floating image, so one
         // clipping change has to handle both forms in the same step.
         t.select({t.topic("a"), t.topic("a")->addCustomImage(t.hash, QString())});
         t.expectOneExactStep([&t] { t.map.changeImageClipping(1); });
     }},
};

// The saved form keeps a picture's scale to two decimals, so a topic restored by undo can be a
// fraction wider than before; the layout engine would turn that into moved topics. These steps
// are about the pictures, so their topics keep their places.
class ImageStepTest : public ImageCommandsTest, public ::testing::WithParamInterface<StepCase>
{
public:
    // Runs after the base fixture is set up, so no layout engine is registered while the case
    // runs. The destructor puts the engine back before the base fixture is torn down.
    ImageStepTest() { ServiceRegistry<MindMapLayoutEngine>::registerService(nullptr); }
    ~ImageStepTest() override
    {
        ServiceRegistry<MindMapLayoutEngine>::registerService(previousEngine);
    }

private:
    // Member initializers run before the constructor body, so this still sees the engine that the
    // body then replaces with nullptr. Moving the assignment after that call would save nullptr
    // and lose the engine for later tests.
    MindMapLayoutEngine *previousEngine = ServiceRegistry<MindMapLayoutEngine>::registered();
};

} // namespace

TEST_P(ImageStepTest, IsOneExactUndoStep)
{
    GetParam().run(*this);
}

// The generator turns the case name into the suffix, for example
// Commands/ImageStepTest.IsOneExactUndoStep/detach, so a single command can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Commands, ImageStepTest, ::testing::ValuesIn(stepCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ImageCommandsTest, EmbedAndDetachRoundTrip)
{
    const QString thumbnail = storePicture(Qt::red);
    const QString fullSize = storePicture(Qt::blue);
    QList<MindMapNode *> topics = {topic("a"), topic("b"), topic("c")};
    for (MindMapNode *node : topics) {
        node->setEmbeddedImageName(thumbnail);
        // An embedded picture has one name, which holds the thumbnail; the full-size picture is
        // reached through a link made of the protocol prefix and its hash. Detaching must split
        // this into the image's two hashes, and embedding must build the same link again.
        node->embeddedImage()->setLink(QLatin1String(ImageAssetsProtocolPrefix) + fullSize);
        node->embeddedImage()->setScale(2);
    }
    select({topics.at(0), topics.at(1), topics.at(2)});
    map.detachEmbeddedImage();

    // Detaching replaces the selected topics with their new images in the same order, and the
    // first one becomes the selected element.
    ASSERT_EQ(map.selection().size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_FALSE(topics.at(i)->hasEmbeddedImage());
        MindMapImage *image = floatingImage(topics.at(i));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(map.selection().at(i), image);
        EXPECT_EQ(image->imageHash(), fullSize);
        EXPECT_EQ(image->thumbnailHash(), thumbnail);
        EXPECT_EQ(image->scale(), 2);
    }
    EXPECT_EQ(map.selectedElement(), floatingImage(topics.at(0)));

    // Only the second topic's image is embedded again. It disappears as a floating element, and
    // name, link and scale must match what the topic had before detaching.
    map.setSelectedElement(floatingImage(topics.at(1)));
    map.embedSelectedImage();
    EXPECT_EQ(floatingImage(topics.at(1)), nullptr);
    ASSERT_TRUE(topics.at(1)->hasEmbeddedImage());
    EXPECT_EQ(topics.at(1)->embeddedImageName(), thumbnail);
    EXPECT_EQ(topics.at(1)->embeddedImage()->link(),
              QLatin1String(ImageAssetsProtocolPrefix) + fullSize);
    EXPECT_EQ(topics.at(1)->embeddedImage()->scale(), 2);
}

TEST_F(ImageCommandsTest, ReadOnlyMapRefusesPictureCommands)
{
    MindMapNode *a = topic("a");
    a->setEmbeddedImageName(hash);
    map.setSelectedElement(a);
    map.setReadOnly(true);
    // Counted after the setup, so a step recorded by one of the refused commands would show up as
    // a difference at the end.
    const qsizetype steps = map.undoManager()->undoCount();
    map.detachEmbeddedImage();
    map.selectEmbeddedImage(QStringLiteral("ff"), nullptr, QString());
    map.clearEmbeddedImage();
    EXPECT_EQ(a->embeddedImageName(), hash);
    // Adding the image directly on the topic still works on a read-only map and records no step;
    // the refusal is in the map's commands. The image must survive the embed call that follows.
    map.setSelectedElement(a->addCustomImage(hash, QString()));
    map.embedSelectedImage();
    EXPECT_NE(floatingImage(a), nullptr);
    EXPECT_EQ(map.undoManager()->undoCount(), steps);
}

TEST_F(ImageCommandsTest, NewPicturesTakeTheDefaults)
{
    MindMapNode *a = topic("a");
    map.setSelectedElement(a);
    const double defaultScale = CustomImageSettings::customImageSettings().defaultImageScale();
    // A scale of 0.005 is not accepted and the default is used instead, while the 3 passed further
    // down is kept.
    MindMapImage *image = map.addCustomImageWithHash(hash, QString(), QString(), 0.005, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(map.selectedElement(), image);
    EXPECT_DOUBLE_EQ(image->scale(), defaultScale);
    EXPECT_EQ(image->clipping(), getDefaultImageClipping());

    // The first call moved the selection to the new image, so the topic has to be selected again.
    map.setSelectedElement(a);
    EXPECT_DOUBLE_EQ(map.addCustomImageWithHash(hash, QString(), QString(), 3, nullptr)->scale(),
                     3);

    // Another image focused: nothing changes, but the step is recorded.
    MindMapImage *other = a->addCustomImage(hash, QString());
    map.setSelectedElement(other);
    const qsizetype steps = map.undoManager()->undoCount();
    map.changeImage(image, QStringLiteral("ff"), QString(), QString(), nullptr);
    EXPECT_EQ(image->imageHash(), hash);
    EXPECT_EQ(map.undoManager()->undoCount(), steps + 1);
}

TEST_F(ImageCommandsTest, ImageTopicWithoutFocusIsABorderlessTransparentTheme)
{
    map.setSelectedElement(nullptr);
    ImageSource source(ImageSource::CacheType, QStringLiteral("src"));
    MindMapNode *node = map.addImageAsTopicWithHash(hash, &source);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->parent(), nullptr);
    // The fixture's map already has one theme; the picture topic is the second and has no parent.
    EXPECT_EQ(map.centralThemes().size(), 2);
    EXPECT_EQ(map.selectedElement(), node);
    EXPECT_EQ(node->embeddedImageName(), hash);
    ASSERT_NE(node->embeddedImage()->imageSource(), nullptr);
    EXPECT_EQ(node->embeddedImage()->imageSource()->sourceId(), QStringLiteral("src"));
    // An exact comparison of the flags: if the command customized one more property than the two
    // bits in 0x42, this would fail.
    EXPECT_EQ(node->style()->customizedProps(), 0x42u);
    EXPECT_EQ(node->style()->borderStyle(), 11u);
    EXPECT_EQ(node->style()->fillColor(), normalizedClearColor());
}

TEST_F(ImageCommandsTest, LockFollowsTheFirstSelectedImage)
{
    MindMapNode *a = topic("a");
    MindMapImage *first = a->addCustomImage(hash, QString());
    MindMapImage *second = a->addCustomImage(hash, QString());
    MindMapImage *third = a->addCustomImage(hash, QString());
    second->setPositionLocked(true);
    // The new state is the opposite of the first selected image's and goes to the whole selection.
    // The first is unlocked here, so all three end up locked, including the second, which already
    // was. With the locked second image leading below, both are unlocked.
    select({first, second, third});
    map.toggleImagePositionLocked();
    EXPECT_TRUE(first->positionLocked());
    EXPECT_TRUE(second->positionLocked());
    EXPECT_TRUE(third->positionLocked());
    select({second, first});
    map.toggleImagePositionLocked();
    EXPECT_FALSE(first->positionLocked());
    EXPECT_FALSE(second->positionLocked());
}

TEST_F(ImageCommandsTest, DeletedStorePictureReachesEveryElement)
{
    const QString stored = storePicture(Qt::green);
    ASSERT_FALSE(stored.isEmpty());
    MindMapNode *a = topic("a");
    MindMapNode *b = topic("b");
    a->setEmbeddedImageName(stored);
    // The images hang on a theme, a parent relation and a cross link, so the deletion has to reach
    // more than the images inside topics.
    QList<MindMapImage *> images = {theme->addCustomImage(stored, QString()),
                                    a->parentRelation()->addCustomImage(stored, QString()),
                                    addCrossLink(map, a, b)->addCustomImage(stored, QString())};
    // The pictures must be loaded before the deletion, or the null checks after it would prove
    // nothing.
    for (MindMapImage *image : images)
        ASSERT_FALSE(image->image().isNull());

    map.imageStore()->deleteCustomImage(stored);
    for (MindMapImage *image : images)
        EXPECT_TRUE(image->image().isNull());

    // A replaced store no longer reaches the map, the new one does.
    auto other = std::make_shared<CustomImageStore>(imagesDir.path());
    // This shared pointer keeps the old store alive once the map lets go of it, so that it can
    // still be asked to delete below.
    const std::shared_ptr<CustomImageStore> old = map.imageStore();
    map.setImageStore(other);
    const QString again = storePicture(Qt::green);
    MindMapImage *image = theme->addCustomImage(again, QString());
    ASSERT_FALSE(image->image().isNull());
    // Both stores are given the same hash. Deleting through the old one must leave the image's
    // picture alone; deleting through the new one must clear it.
    old->deleteCustomImage(again);
    EXPECT_FALSE(image->image().isNull());
    other->deleteCustomImage(again);
    EXPECT_TRUE(image->image().isNull());
}
