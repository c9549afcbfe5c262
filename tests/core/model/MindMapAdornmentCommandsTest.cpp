/*
 * Checks the map commands that put links, icons, checkbox states, dates and hulls on topics. A
 * table of cases drives one parameterised test, which prepares two topics, selects both, runs the
 * command and expects a single undo step. The plain tests after it look at the resulting model
 * values instead. Several of them run a chain of commands on the same map, so a later expectation
 * depends on the state the earlier calls left behind.
 */
#include "core/model/CommandStepFixture.h"

#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/NodeCheckBox.h"
#include "core/model/elements/TopicLinkBuffer.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/icons/NodeIcon.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

using AdornmentCommandsTest = CommandStepFixture;

// One row of the table: optional preparation, then the command under test. The preparation runs
// outside the measured step, so its changes do not count as part of what the command has to undo.
struct StepCase
{
    // Becomes the suffix of the generated test name, so it must be unique in the table and hold
    // just letters, digits or underscores, as googletest requires.
    const char *name;
    // Unrecorded set-up on the selected topics "a" and "b".
    std::function<void(MindMapNode *a, MindMapNode *b)> prepare;
    std::function<void(MindMap &map)> command;
};

const StepCase stepCases[] = {
    {"fileLink", nullptr,
     [](MindMap &map) {
         map.linkToFileURL(QStringLiteral("/tmp/x.txt"), QStringLiteral("x.txt"), QString());
     }},
    {"webLink", nullptr,
     [](MindMap &map) {
         map.addDiagramLink(QStringLiteral("https://example.org"), QString(), 1);
     }},
    {"contactLink", nullptr,
     [](MindMap &map) {
         map.addContactLink(QStringLiteral("c1"), QStringLiteral("h"), 5);
     }},
    {"clearHyperlink",
     [](MindMapNode *a, MindMapNode *b) {
         a->linkToURL(QStringLiteral("https://a.example"));
         b->linkToURL(QStringLiteral("https://b.example"));
     },
     [](MindMap &map) {
         map.clearHyperlink();
     }},
    {"selectIcon", nullptr,
     [](MindMap &map) {
         map.selectIcon(QStringLiteral(".icon:flag"), 1.5, false);
     }},
    {"appendIcon",
     [](MindMapNode *a, MindMapNode *) { a->setIconName(QStringLiteral(".icon:flag")); },
     [](MindMap &map) {
         map.selectIcon(QStringLiteral(".icon:star"), 1, true);
     }},
    {"checkedState", nullptr,
     [](MindMap &map) {
         map.applyCheckedState(2, 40);
     }},
    {"toggleChecked", nullptr,
     [](MindMap &map) {
         map.toggleCheckedState();
     }},
    {"toggleOneTopic", nullptr,
     [](MindMap &map) {
         // Two topics are selected, but this command is handed a single one, unlike
         // toggleCheckedState above.
         map.toggleNodeCheckedState(map.selectedNode());
     }},
    {"linkNode", nullptr,
     [](MindMap &map) {
         map.linkNode(map.selectedNode(), QStringLiteral("https://example.org/doc"));
     }},
    {"resetChecked",
     [](MindMapNode *a, MindMapNode *) {
         // Gives the reset a mode and a progress to clear on one topic, while the other has no
         // checkbox set up here.
         a->setCheckboxMode(NodeCheckBox::ModeProgressBar);
         a->setProgress(70);
     },
     [](MindMap &map) {
         map.resetCheckedState();
     }},
    {"rollUp",
     [](MindMapNode *a, MindMapNode *b) {
         a->setCheckboxMode(NodeCheckBox::ModeCheckbox);
         a->setCheckedState(1);
         b->setCheckboxMode(NodeCheckBox::ModeCheckbox);
     },
     [](MindMap &map) {
         map.smartRollUpDetection(false);
     }},
    {"date", nullptr,
     [](MindMap &map) {
         map.applyDate(QDateTime(QDate(2026, 3, 4), QTime(12, 0), QTimeZone::utc()));
     }},
    {"hull", nullptr,
     [](MindMap &map) {
         map.toggleShowHull();
     }},
};

class AdornmentStepTest : public CommandStepFixture, public ::testing::WithParamInterface<StepCase>
{
};

} // namespace

TEST_P(AdornmentStepTest, IsOneExactUndoStep)
{
    MindMapNode *a = topic("a");
    MindMapNode *b = topic("b");
    // A nullptr in the table makes an empty std::function, and calling that would throw
    // std::bad_function_call.
    if (GetParam().prepare)
        GetParam().prepare(a, b);
    select({a, b});
    expectOneExactStep([this] { GetParam().command(map); });
}

// The generator replaces the default numeric suffixes with the row names, so a failing command can
// be told from the test name.
INSTANTIATE_TEST_SUITE_P(Commands, AdornmentStepTest, ::testing::ValuesIn(stepCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(AdornmentCommandsTest, ToggleStepsThroughEachCheckboxMode)
{
    MindMapNode *a = topic("a");
    map.setSelectedElement(a);
    map.toggleCheckedState();
    // The first toggle on a plain topic only brings in an unchecked box; it takes a second toggle
    // to reach state 1.
    EXPECT_EQ(a->checkboxMode(), NodeCheckBox::ModeCheckbox);
    EXPECT_EQ(a->checkedState(), 0);
    map.toggleNodeCheckedState(a);
    EXPECT_EQ(a->checkedState(), 1);

    a->setCheckboxMode(NodeCheckBox::ModeProgressBar);
    // A bar that is not full is completed first, 95 to 100, and a full one starts over at 0.
    a->setProgress(95);
    map.toggleCheckedState();
    EXPECT_EQ(a->progress(), 100);
    map.toggleCheckedState();
    EXPECT_EQ(a->progress(), 0);

    // A roll-up topic keeps its progress through all three commands: toggle, reset and applying 80
    // each leave it at 30.
    a->setCheckboxMode(NodeCheckBox::ModeRollUp);
    a->setProgress(30);
    map.toggleCheckedState();
    map.resetCheckedState();
    EXPECT_EQ(a->progress(), 30);
    map.applyCheckedState(NodeCheckBox::ModeRollUp, 80);
    EXPECT_EQ(a->progress(), 30);
}

TEST_F(AdornmentCommandsTest, IconsAreReplacedAppendedAndRemoved)
{
    MindMapNode *a = topic("a");
    MindMapNode *b = topic("b");
    select({a, b});
    // A picture icon, which keeps a scale of its own.
    map.selectIcon(QStringLiteral("#0123456789abcdef0123456789abcdef01234567"), 2, false);
    ASSERT_TRUE(a->hasIcon());
    EXPECT_EQ(a->icon()->customScale(), 2);
    map.selectIcon(QStringLiteral(".icon:star"), 1, true);
    // The last argument asks for appending, so the star joins the picture icon instead of
    // replacing it. Looking at b shows that the second selected topic got both icons too.
    EXPECT_EQ(b->iconContainer()->icons().size(), 2);

    // A container without a topic serves as a clipboard here: it takes b's two icons and hands
    // them to the theme.
    IconContainer copied(nullptr);
    copied.assignIcons(b->iconContainer());
    map.setSelectedElement(theme);
    map.assignIcons(&copied);
    ASSERT_NE(theme->iconContainer(), nullptr);
    EXPECT_EQ(theme->iconContainer()->icons().size(), 2);

    select({a, b, theme});
    // With a null icon name and no appending, the command strips the icons from the three selected
    // topics, whether they were picked or assigned.
    map.selectIcon(QString(), 1, false);
    EXPECT_FALSE(a->hasIcon());
    EXPECT_FALSE(b->hasIcon());
    EXPECT_FALSE(theme->hasIcon());

    // The topics have no icons at this point, so a flag that slipped through on a read-only map
    // would show up, as would an extra undo step.
    map.setReadOnly(true);
    const qsizetype steps = map.undoManager()->undoCount();
    map.selectIcon(QStringLiteral(".icon:flag"), 1, false);
    EXPECT_FALSE(a->hasIcon());
    EXPECT_EQ(map.undoManager()->undoCount(), steps);
}

TEST_F(AdornmentCommandsTest, LinksByType)
{
    MindMapNode *a = topic("a");
    map.setSelectedElement(a);
    map.addDiagramLink(QStringLiteral("c1"), QString(), DiagramLink::LinkTypePhoneContact);
    ASSERT_NE(a->diagramLink(), nullptr);
    EXPECT_EQ(a->diagramLink()->linkType(), DiagramLink::LinkTypePhoneContact);
    EXPECT_TRUE(a->diagramLink()->imageHash().isEmpty());

    map.addContactLink(QStringLiteral("c2"), QStringLiteral("abc"),
                       DiagramLink::LinkTypeEmailContact);
    // The contact link takes the place of the phone link and brings an image hash, which the plain
    // link above left empty.
    EXPECT_EQ(a->diagramLink()->imageHash(), QStringLiteral("abc"));

    // An unknown type still leaves its undo step.
    const qsizetype steps = map.undoManager()->undoCount();
    map.addDiagramLink(QStringLiteral("x"), QString(), 9);
    EXPECT_EQ(map.undoManager()->undoCount(), steps + 1);
    // The hash of the previous link is still there, so the unknown type did not replace that link.
    EXPECT_EQ(a->diagramLink()->imageHash(), QStringLiteral("abc"));

    MindMapNode *leaf = topic("leaf");
    // Folded beforehand so that linking the leaf has something to open: the command selects the
    // leaf and unfolds this topic.
    a->setCollapsed(true);
    map.linkNode(leaf, QStringLiteral("https://example.org"));
    EXPECT_EQ(map.selectedNode(), leaf);
    EXPECT_FALSE(a->collapsed());
    ASSERT_NE(leaf->diagramLink(), nullptr);
}

TEST_F(AdornmentCommandsTest, HullFlipsEachTopicOwnState)
{
    MindMapNode *a = topic("a");
    MindMapNode *b = topic("b");
    // Topic a starts with its hull shown and b without one. Each flips its own state, so they end
    // up opposite rather than alike.
    a->assureHullStyle();
    select({a, b});
    map.toggleShowHull();
    EXPECT_FALSE(a->showHull());
    EXPECT_TRUE(b->showHull());
}

TEST_F(AdornmentCommandsTest, PickersArePostedWithTheMap)
{
    QList<Notification> posted;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    for (const char *name : {InvokeIconPickerNotification, InvokeDatePickerNotification}) {
        // The sender filter limits the observer to this map. The lambda refers to the local list,
        // so the observer has to be removed before the test returns.
        center.addObserver(this, QString::fromLatin1(name), &map,
                           [&posted](const Notification &note) { posted.append(note); });
    }
    map.showIconPickerPanelWithIconIndex(3);
    map.showDatePickerPanel();
    center.removeObserver(this);
    // Fatal on purpose, since the lines below index into the list.
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted.at(0)
                  .userInfo.value(QString::fromLatin1(IconPickerNotificationIconIndex))
                  .toULongLong(),
              3u);
    EXPECT_EQ(posted.at(1).name, QString::fromLatin1(InvokeDatePickerNotification));
}

TEST(TopicLinkBufferTest, AssureLinkKeepsOneLinkUntilCleared)
{
    TopicLinkBuffer &buffer = TopicLinkBuffer::instance();
    // The buffer is one shared instance, so a link left by other code is dropped before the test
    // looks at it, and the last clear leaves none behind.
    buffer.clear();
    EXPECT_FALSE(buffer.hasLink());
    DiagramLink *link = buffer.assureLink();
    // A second call returns the same link rather than a new one, and that link belongs to no
    // topic.
    EXPECT_EQ(buffer.assureLink(), link);
    EXPECT_EQ(link->node(), nullptr);
    buffer.clear();
    EXPECT_FALSE(buffer.hasLink());
}
