/*
 * Drives the style frames the way a user would and checks what they hand back. The usual path is
 * to load a style into a frame, change it through its widgets, commit into a second style object,
 * and compare both the values and the customised bits. A property's check box stands for its
 * customised bit: the load sets the box, an edit ticks it, and the commit turns it back into the
 * bit. The remaining cases cover modes that bend this path: implicit customisation, hidden font
 * controls, change tracking and the group frame, which is checked by its values alone.
 */
#include "app/controls/ColorWell.h"
#include "app/editor/SegmentedControl.h"
#include "app/panels/NodeGroupStyleFrame.h"
#include "app/panels/NodeStyleFrame.h"
#include "app/panels/RelationStyleFrame.h"
#include "app/panels/StyleFrameKit.h"
#include "app/panels/TextStyleFrame.h"
#include "core/styles/ElementStyleListener.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/TextStyle.h"
#include "core/support/NamedColors.h"
#include "core/support/ValueForms.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The left-to-right mark U+200E, which the frames put in front of the numbers in width labels and
// the font size list. Expected texts have to carry it too, or the comparison fails although both
// look the same.
const QString ltr = QString(QChar(0x200E));

// Clicks a check box on its box, which a stretched grid cell may leave far from the centre.
void clickCheckBox(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// The number is a position in the control. Callers also pass enum values such as sbsDiamond, so
// for the border and stroke styles the segment order has to match the enum.
void clickSegment(SegmentedControl *control, int segment)
{
    QTest::mouseClick(control->segmentButton(segment), Qt::LeftButton);
}

// Picks a colour in the shared colour panel for the well, as the user would.
void pickColor(ColorWell *well, const QColor &color)
{
    // The colour panel is shared by the wells, so the well has to be active while the colour is
    // set. Deactivating it afterwards keeps a later pick from reaching this well as well.
    well->activate();
    ColorWell::sharedColorPanel()->setCurrentColor(color);
    well->deactivate();
}

// A topic style with a mix of customised and inherited properties.
std::shared_ptr<NodeStyle> mixedTopicStyle()
{
    auto style = std::make_shared<NodeStyle>();
    // These five bits are the customised part. They decide which boxes a frame ticks on load and
    // which bits a commit has to give back.
    style->setPropCustomized(NodeStylePropTextColor | NodeStylePropAlignment
                                 | NodeStylePropBorderStyle | NodeStylePropFont
                                 | NodeStylePropBorderWidth,
                             true);
    style->setTextColor(QColor(200, 0, 0));
    style->setAlignment(textAlignmentRight);
    style->setBorderStyle(sbsCloud);
    style->setBorderWidth(2.5);
    style->setFontStyle(TextStyleFontBold | TextStyleFontUnderline);
    style->setFontSize(14);
    // Set without its bit, so the style holds a stroke value that still counts as inherited. A
    // frame that ticked boxes by value and not by bit would be caught by this.
    style->setStrokeStyle(borderStrokeDashMedium);
    return style;
}

// Counts notifications, so a test can tell one combined update from a series of single ones.
class CountingListener : public ElementStyleListener
{
public:
    void styleChanged(ElementStyle *) override { ++changes; }
    int changes = 0;
};

} // namespace

// Sizes are rounded to whole points and then looked up in a list from 8 to 30. Anything smaller
// gives 8, while anything that rounds above 30 gives 9 and not 30: 30.4 rounds to 30 and stays,
// 30.6 rounds to 31 and becomes 9.
TEST(StyleFramesTest, FontSizeListFallsBackAboveTheList)
{
    const struct
    {
        double size;
        int shown;
    } cases[] = {{5, 8},   {7, 8},     {8, 8},    {12.4, 12}, {12.6, 13},
                 {30, 30}, {30.4, 30}, {30.6, 9}, {31, 9},    {72, 9}};
    for (const auto &c : cases)
        EXPECT_EQ(BaseTextStyleFrame::fontSizeTagForSize(c.size), c.shown) << c.size;

    // Through a load: the pop-up shows the fall-back, and a font commit writes what it shows.
    TextStyleFrame frame;
    TextStyle style;
    style.setPropCustomized(TextStylePropFont, true);
    // 40 is beyond the last entry, so this load takes the fall-back path. The commit then writes
    // 9: with the pop-up in use, an oversized font does not survive a load and commit.
    style.setFontSize(40);
    frame.loadFromTextStyle(&style);
    EXPECT_EQ(frame.fontSizePopup()->currentData().toInt(), 9);
    // One entry for each whole size from 8 to 30, which makes 30 - 8 + 1 = 23.
    EXPECT_EQ(frame.fontSizePopup()->count(), 23);
    EXPECT_EQ(frame.fontSizePopup()->itemText(0), ltr + QStringLiteral("8"));
    TextStyle committed;
    frame.commitToTextStyle(&committed);
    EXPECT_EQ(committed.fontSize(), 9);
}

// Topic borders snap to the nearest 0.25 and relation lines to the nearest 0.5, with halves going
// up. For a topic, 2.62 / 0.25 = 10.48 gives 10 steps, or 2.50, and 2.63 / 0.25 = 10.52 gives 11,
// or 2.75. For a relation, 2.75 / 0.5 = 5.5 gives 6 steps, or 3.0.
TEST(StyleFramesTest, WidthSlidersStepToQuarterAndHalfPoints)
{
    const struct
    {
        // Chooses the frame, and with it the step and the label format: two decimals for a topic,
        // one for a relation.
        bool relation;
        double slider;
        double committed;
        QString shown;
    } cases[] = {
        {false, 2.74, 2.75, QStringLiteral("2.75")}, {false, 2.62, 2.5, QStringLiteral("2.50")},
        {false, 2.63, 2.75, QStringLiteral("2.75")}, {false, 0.12, 0.0, QStringLiteral("0.00")},
        {false, 0.13, 0.25, QStringLiteral("0.25")}, {true, 2.74, 2.5, QStringLiteral("2.5")},
        {true, 2.75, 3.0, QStringLiteral("3.0")},    {true, 0.24, 0.0, QStringLiteral("0.0")},
        {true, 0.25, 0.5, QStringLiteral("0.5")},    {true, 7.0, 7.0, QStringLiteral("7.0")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.slider);
        if (c.relation) {
            RelationStyleFrame frame;
            // Setting the value from code is enough to run the slider's action, which ticks the
            // box and rewrites the label. The raw value goes in here; label and commit both show
            // the stepped one.
            frame.lineWidthSlider()->setDoubleValue(c.slider);
            EXPECT_TRUE(frame.lineWidthCheck()->isChecked());
            EXPECT_EQ(frame.lineWidthLabel()->text(), ltr + c.shown);
            RelationStyle style;
            frame.commitToRelationStyle(&style);
            EXPECT_TRUE(style.isPropCustomized(RelationStylePropLineWidth));
            EXPECT_DOUBLE_EQ(style.lineWidth(), c.committed);
        } else {
            NodeStyleFrame frame;
            frame.borderWidthSlider()->setDoubleValue(c.slider);
            EXPECT_TRUE(frame.borderWidthCheck()->isChecked());
            EXPECT_EQ(frame.borderWidthLabel()->text(), ltr + c.shown);
            NodeStyle style;
            frame.commitToNodeStyle(&style);
            EXPECT_TRUE(style.isPropCustomized(NodeStylePropBorderWidth));
            EXPECT_DOUBLE_EQ(style.borderWidth(), c.committed);
        }
    }
}

// Loads a mix of customised and inherited properties and commits it into a style that already has
// other bits set. Both directions matter: ticked properties must arrive, and unticked ones must be
// taken away from the target.
TEST(StyleFramesTest, TopicStyleRoundTripsValuesAndCustomisedBits)
{
    const auto source = mixedTopicStyle();
    NodeStyleFrame frame;
    frame.loadFromNodeStyle(source.get());

    EXPECT_TRUE(frame.textColorCheck()->isChecked());
    EXPECT_FALSE(frame.fillColorCheck()->isChecked());
    EXPECT_TRUE(frame.alignmentCheck()->isChecked());
    // Right alignment sits at segment 3. The position is spelled out here, whereas the border
    // style below is compared with its enum value.
    EXPECT_EQ(frame.alignmentSegments()->selectedSegment(), 3);
    EXPECT_TRUE(frame.borderStyleCheck()->isChecked());
    EXPECT_EQ(frame.borderStyleSegments()->selectedSegment(), int(sbsCloud));
    // The source does hold a dash style, but without the customised bit, so the box stays clear.
    EXPECT_FALSE(frame.strokeStyleCheck()->isChecked());
    EXPECT_TRUE(frame.boldFontCheck()->isChecked());
    EXPECT_FALSE(frame.italicFontCheck()->isChecked());
    EXPECT_TRUE(frame.underlineFontCheck()->isChecked());
    EXPECT_EQ(frame.fontSizePopup()->currentData().toInt(), 14);
    EXPECT_EQ(frame.borderWidthLabel()->text(), ltr + QStringLiteral("2.50"));

    NodeStyle committed;
    // Two bits the source lacks are set beforehand. If the commit merely added bits and did not
    // clear the unticked ones, the comparison of the bits below would fail.
    committed.setPropCustomized(NodeStylePropFillColor | NodeStylePropStrokeStyle, true);
    committed.setFillColor(Qt::green);
    frame.commitToNodeStyle(&committed);
    EXPECT_EQ(committed.customizedProps(), source->customizedProps());
    EXPECT_TRUE(committed.equals(source.get()));
    // An unticked colour is written as none.
    committed.setPropCustomized(NodeStylePropFillColor, true);
    // The green from before the commit is gone. Turning the bit on again brings back no colour, so
    // the commit cleared the value along with the bit.
    EXPECT_FALSE(committed.fillColor().isValid());
}

// Separates changes made by a load from changes made by a user. Both may run the same control
// actions, but just the user's edit may tick a box, and the window is marked as modified only when
// tracking is on.
TEST(StyleFramesTest, LoadingTicksNothingAndOnlyTrackedEditsMarkTheWindow)
{
    const auto source = mixedTopicStyle();
    for (bool track : {false, true}) {
        SCOPED_TRACE(track);
        NodeStyleFrame frame;
        frame.setTrackDocumentChanges(track);
        frame.loadFromNodeStyle(source.get());
        EXPECT_FALSE(frame.fillColorCheck()->isChecked());
        EXPECT_FALSE(frame.strokeStyleCheck()->isChecked());
        EXPECT_FALSE(frame.isWindowModified());
        // A load with other values runs the slider's action, and still marks nothing.
        NodeStyle other;
        // The width goes from 2.5 to 6, so the slider really moves. This style has no customised
        // bit for it, so the tick left by the first load must also disappear.
        other.setBorderWidth(6);
        frame.loadFromNodeStyle(&other);
        EXPECT_FALSE(frame.borderWidthCheck()->isChecked());
        EXPECT_FALSE(frame.isWindowModified());

        clickSegment(frame.strokeStyleSegments(), borderStrokeDashLong);
        EXPECT_TRUE(frame.strokeStyleCheck()->isChecked());
        // The tick does not depend on tracking, but the modified mark does: it stays off in the
        // first pass and comes on in the second.
        EXPECT_EQ(frame.isWindowModified(), track);
    }
}

// Makes one edit per frame and expects exactly one customised bit in the result, so a control
// wired to a neighbour's box, or to two boxes, is caught.
TEST(StyleFramesTest, EachControlTicksItsOwnCheckBox)
{
    struct Case
    {
        const char *name;
        std::function<void(NodeStyleFrame &)> edit;
        // The box expected to be ticked, which need not be the control that was edited: clicking
        // italic has to tick the font box, since the font traits share one customised bit.
        std::function<QCheckBox *(NodeStyleFrame &)> check;
        quint64 bit;
    };
    const Case cases[] = {
        {"alignment", [](NodeStyleFrame &f) { clickSegment(f.alignmentSegments(), 2); },
         [](NodeStyleFrame &f) { return f.alignmentCheck(); }, NodeStylePropAlignment},
        {"border", [](NodeStyleFrame &f) { clickSegment(f.borderStyleSegments(), sbsDiamond); },
         [](NodeStyleFrame &f) { return f.borderStyleCheck(); }, NodeStylePropBorderStyle},
        {"italic", [](NodeStyleFrame &f) { clickCheckBox(f.italicFontCheck()); },
         [](NodeStyleFrame &f) { return f.fontCheck(); }, NodeStylePropFont},
        {"text colour", [](NodeStyleFrame &f) { pickColor(f.textColorWell(), QColor(1, 2, 3)); },
         [](NodeStyleFrame &f) { return f.textColorCheck(); }, NodeStylePropTextColor},
        {"stroke colour",
         [](NodeStyleFrame &f) { pickColor(f.strokeColorWell(), QColor(9, 8, 7)); },
         [](NodeStyleFrame &f) { return f.strokeColorCheck(); }, NodeStylePropStrokeColor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeStyleFrame frame;
        // clickCheckBox works from the height of the box, so the frame is shown first to get its
        // layout done.
        frame.show();
        NodeStyle start;
        frame.loadFromNodeStyle(&start);
        // A box that was already ticked would let the check after the edit pass without proving
        // anything.
        ASSERT_FALSE(c.check(frame)->isChecked());
        c.edit(frame);
        EXPECT_TRUE(c.check(frame)->isChecked());
        NodeStyle committed;
        frame.commitToNodeStyle(&committed);
        // Compares the whole set of bits, not just the expected one, so an extra bit fails too.
        EXPECT_EQ(committed.customizedProps(), c.bit);
    }

    // Unticking a box by hand drops the property again.
    NodeStyleFrame frame;
    frame.show();
    // The temporary style lives only until the end of this statement, so the frame has to take
    // over what it needs during the load.
    frame.loadFromNodeStyle(mixedTopicStyle().get());
    clickCheckBox(frame.textColorCheck());
    NodeStyle committed;
    frame.commitToNodeStyle(&committed);
    EXPECT_FALSE(committed.isPropCustomized(NodeStylePropTextColor));
    EXPECT_FALSE(committed.textColor().isValid());
}

TEST(StyleFramesTest, ATranslucentFillBecomesTheClearColour)
{
    NodeStyleFrame frame;
    // Alpha 128 is neither opaque nor fully clear. The fill has no half-transparent state, so the
    // well itself changes to the clear colour and does not wait for the commit.
    pickColor(frame.fillColorWell(), QColor(10, 20, 30, 128));
    EXPECT_TRUE(isNormalizedClearColor(frame.fillColorWell()->color()));
    EXPECT_TRUE(frame.fillColorCheck()->isChecked());
    NodeStyle committed;
    frame.commitToNodeStyle(&committed);
    EXPECT_TRUE(isNormalizedClearColor(committed.fillColor()));

    TextStyleFrame label;
    TextStyle style;
    label.loadFromTextStyle(&style);
    // The button is a second way to the same result: it ticks the fill box and leaves the
    // normalised clear colour to be committed. The plain style loaded before it ensures that the
    // tick comes from the click.
    label.transparentButton()->click();
    EXPECT_TRUE(label.fillColorCheck()->isChecked());
    TextStyle labelCommitted;
    label.commitToTextStyle(&labelCommitted);
    EXPECT_TRUE(labelCommitted.isPropCustomized(TextStylePropFillColor));
    EXPECT_TRUE(isNormalizedClearColor(labelCommitted.fillColor()));
}

// In implicit mode some properties lose their check box to a plain caption and are written on
// commit whatever the loaded style had customised. Each of the three frames has its own set of
// such properties.
TEST(StyleFramesTest, ImplicitCustomisationTurnsChecksIntoCaptionsAndAlwaysWrites)
{
    NodeStyleFrame topic;
    NodeStyle plain;
    topic.loadFromNodeStyle(&plain);
    QGridLayout *grid = qobject_cast<QGridLayout *>(topic.layout());
    ASSERT_TRUE(grid);
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    // Notes the grid cell of the check box before the change, because the caption has to take over
    // that very cell.
    grid->getItemPosition(grid->indexOf(topic.borderStyleCheck()), &row, &column, &rowSpan,
                          &columnSpan);
    topic.makeImplicitCustomProps();
    // The second call must add nothing. Two captions in one cell would be hard to see on screen,
    // so the search by object name below insists on exactly one.
    topic.makeImplicitCustomProps();
    // A widget reports itself visible only when its parents are shown, so without this the caption
    // check would fail and the hidden box would prove nothing.
    topic.show();
    EXPECT_FALSE(topic.borderStyleCheck()->isVisible());
    const auto captions = topic.findChildren<QLabel *>(QStringLiteral("borderStyleCheckCaption"));
    ASSERT_EQ(captions.size(), 1);
    EXPECT_TRUE(captions.first()->isVisible());
    int captionRow = -1, captionColumn = -1;
    grid->getItemPosition(grid->indexOf(captions.first()), &captionRow, &captionColumn, &rowSpan,
                          &columnSpan);
    EXPECT_EQ(captionRow, row);
    EXPECT_EQ(captionColumn, column);

    NodeStyle committed;
    topic.commitToNodeStyle(&committed);
    // The loaded style had no customised bits, yet these three come back. Colours, border width
    // and font still follow their boxes, which are clear here.
    EXPECT_EQ(
        committed.customizedProps(),
        quint64(NodeStylePropAlignment | NodeStylePropBorderStyle | NodeStylePropStrokeStyle));

    TextStyleFrame label;
    // Here the mode is set before the load. The call-out has no customised bit in the loaded
    // style, so an ordinary load would clear the box; in this mode it has to stay ticked.
    label.makeImplicitCustomProps();
    TextStyle labelStyle;
    labelStyle.setCallOut(callOutLine);
    label.loadFromTextStyle(&labelStyle);
    EXPECT_TRUE(label.callOutCheck()->isChecked());
    TextStyle labelCommitted;
    label.commitToTextStyle(&labelCommitted);
    EXPECT_EQ(labelCommitted.customizedProps(),
              quint64(TextStylePropAlignment | TextStylePropCallOut));
    EXPECT_EQ(labelCommitted.callOut(), quint64(callOutLine));

    RelationStyleFrame relation;
    relation.makeImplicitCustomProps();
    RelationStyle relationStyle;
    relationStyle.setTargetArrowStyle(relationArrowFilled);
    relation.loadFromRelationStyle(&relationStyle);
    RelationStyle relationCommitted;
    relation.commitToRelationStyle(&relationCommitted);
    EXPECT_EQ(relationCommitted.customizedProps(),
              quint64(RelationStylePropLineStyle | RelationStylePropPathStyle
                      | RelationStylePropSourceArrow | RelationStylePropTargetArrow));
    EXPECT_EQ(relationCommitted.targetArrowStyle(), relationArrowFilled);
}

TEST(StyleFramesTest, HiddenFontRowLeavesOnlyTheOtherRowsAndWritesTheFontBackAsLoaded)
{
    NodeStyleFrame frame;
    frame.hideFontControls();
    // Shown after hiding, so the font widgets are invisible because of hideFontControls and not
    // because the frame is closed. Showing the frame must not bring them back either.
    frame.show();
    for (QWidget *font : QList<QWidget *> {frame.fontGroupLabel(), frame.fontSizeLabel(),
                                           frame.fontCheck(), frame.boldFontCheck(),
                                           frame.italicFontCheck(), frame.strikeThroughFontCheck(),
                                           frame.underlineFontCheck(), frame.fontSizePopup()})
        EXPECT_FALSE(font->isVisible()) << font->objectName().toStdString();
    for (QWidget *other : QList<QWidget *> {frame.alignmentCheck(), frame.fillColorWell(),
                                            frame.textColorWell(), frame.borderStyleSegments(),
                                            frame.strokeColorWell(), frame.borderWidthSlider()})
        EXPECT_TRUE(other->isVisible()) << other->objectName().toStdString();

    // A size above the list is not cut down to the pop-up's fall-back when nobody can see it.
    NodeStyle big;
    big.setPropCustomized(NodeStylePropFont, true);
    big.setFontStyle(TextStyleFontItalic);
    // This is about 3.343, or 40.12 points on a base of 12. It is above the list and not a whole
    // size, so a commit that read the pop-up would be noticed.
    big.setFontScale(40.0 / 12.0 + 0.01);
    frame.loadFromNodeStyle(&big);
    NodeStyle committed;
    frame.commitToNodeStyle(&committed);
    EXPECT_TRUE(committed.isPropCustomized(NodeStylePropFont));
    EXPECT_EQ(committed.fontStyle(), quint64(TextStyleFontItalic));
    EXPECT_DOUBLE_EQ(committed.fontScale(), big.fontScale());
}

TEST(StyleFramesTest, RelationFrameShowsGreyForNoColourAndWritesNone)
{
    RelationStyle style;
    style.setPropCustomized(RelationStylePropPathStyle | RelationStylePropSourceArrow, true);
    style.setRelationPathStyle(relationPathOrtho);
    style.setSourceArrowStyle(relationArrowOpenDiamond);
    RelationStyleFrame frame;
    frame.setTrackDocumentChanges(true);
    frame.loadFromRelationStyle(&style);
    EXPECT_FALSE(frame.isWindowModified());
    EXPECT_FALSE(frame.colorCheck()->isChecked());
    EXPECT_FALSE(frame.lineWidthCheck()->isChecked());
    // One third of 255 is 85 in each channel. Comparing rgb() works on these 8-bit values and so
    // avoids differences in how the two colours are stored.
    EXPECT_EQ(frame.colorWell()->color().rgb(), QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3).rgb());
    EXPECT_EQ(frame.pathStyleSegments()->selectedSegment(), int(relationPathOrtho));
    EXPECT_EQ(frame.sourceArrowPopup()->currentData().toInt(), int(relationArrowOpenDiamond));

    RelationStyle committed;
    // The target starts out red and customised. The commit has to remove that colour without
    // writing the grey from the well, which is mere display.
    committed.setPropCustomized(RelationStylePropColor, true);
    committed.setColor(Qt::red);
    frame.commitToRelationStyle(&committed);
    EXPECT_EQ(committed.customizedProps(),
              quint64(RelationStylePropPathStyle | RelationStylePropSourceArrow));
    EXPECT_TRUE(committed.equals(&style));

    frame.show();
    frame.targetArrowPopup()->setFocus();
    // The arrow key moves the pop-up on by one entry as a user's choice, unlike the load above, so
    // this time the box is ticked and the window marked.
    QTest::keyClick(frame.targetArrowPopup(), Qt::Key_Down);
    EXPECT_TRUE(frame.targetArrowStyleCheck()->isChecked());
    EXPECT_TRUE(frame.isWindowModified());
}

TEST(StyleFramesTest, GroupFrameWritesEveryValueInOneUpdate)
{
    NodeGroupStyle start;
    start.setBorderStyle(groupBorderCloud);
    start.setStrokeStyle(borderStrokeDashShort);
    // 3.3 is no multiple of a quarter point. A load shows and keeps it as it is; stepping belongs
    // to moving the slider.
    start.setBorderWidth(3.3);
    start.setPadding(11);
    start.setFillColor(QColor(240, 240, 200));
    start.setStrokeColor(QColor(20, 40, 60));
    NodeGroupStyleFrame frame;
    frame.loadFromNodeGroupStyle(&start);
    EXPECT_EQ(frame.borderWidthValueLabel()->text(), ltr + QStringLiteral("3.30"));
    EXPECT_EQ(frame.paddingValueLabel()->text(), QStringLiteral("11"));

    NodeGroupStyle result;
    CountingListener listener;
    // Attached before the commit, so that the six values written there are counted. The single
    // notification expected below means that they are grouped into one update.
    result.setListener(&listener);
    frame.commitToNodeGroupStyle(&result);
    EXPECT_EQ(listener.changes, 1);
    EXPECT_EQ(result.borderStyle(), groupBorderCloud);
    EXPECT_EQ(result.strokeStyle(), borderStrokeDashShort);
    EXPECT_DOUBLE_EQ(result.borderWidth(), 3.3);
    EXPECT_EQ(result.padding(), 11);
    EXPECT_EQ(result.fillColor(), start.fillColor());
    EXPECT_EQ(result.strokeColor(), start.strokeColor());
}
