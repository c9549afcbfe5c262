/*
 * Covers what a topic shows and how it looks: its text and note, the styled display text made from
 * them, tooltips, labels, colours, borders and fonts. Setters clean what comes in and mark pending
 * work, and validateNodeState() works that off, taking font and colours from the style sheet. Many
 * tests therefore validate a topic before they read derived values or count notifications. Some
 * tests change the sheet's fonts, which are shared beyond a single map, through a guard that puts
 * the defaults back.
 */
#include "core/model/ModelFakes.h"

#include "core/geometry/LayoutModes.h"
#include "core/styles/KDColorScheme.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/StyleSheet.h"
#include "core/styles/TextStyle.h"
#include "core/support/ValueForms.h"
#include "platform/foundation/Localized.h"

#include <gtest/gtest.h>

namespace {

// A main topic (whose font is not bold) that the style sheet has given its font and colours.
MindMapNode *validatedTopic(MindMap &map, const QString &text, quint64 format)
{
    // The theme is there to put the returned topic on the first level below it, since the font
    // differs between levels.
    MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {});
    MindMapNode *topic = map.addMindMapNodeAsChild(theme, {});
    topic->setText(text, format);
    // Font and colours are first filled in here; without this step the topic may still lack a font
    // when a test reads it.
    topic->validateNodeState();
    return topic;
}

// Main topics in a regular installed family, so that fonts can be derived from it.
class InstalledMainTopicFont
{
public:
    // Replaces the second of the five fonts, the one for main topics; the empty optionals leave
    // the others alone. Has to be constructed before the topics are validated, as that is when
    // they take their font.
    InstalledMainTopicFont()
    {
        QFont dejaVu(QStringLiteral("DejaVu Sans"));
        dejaVu.setPointSizeF(13);
        StyleSheet::changeStyleSheetFonts(std::nullopt, dejaVu, std::nullopt, std::nullopt,
                                          std::nullopt);
    }
    // The sheet's fonts are static state, so they are put back for the tests that run afterwards,
    // also when an assertion leaves the test early.
    ~InstalledMainTopicFont() { StyleSheet::restoreDefaultFonts(); }
    // A copy would restore the default fonts on its own destruction, while the original still
    // relies on the changed ones.
    InstalledMainTopicFont(const InstalledMainTopicFont &) = delete;
    InstalledMainTopicFont &operator=(const InstalledMainTopicFont &) = delete;
};

} // namespace

// Line endings become a plain newline and a pair of carriage return and newline becomes just one.
// Tabs and control characters turn into spaces. Blanks and newlines at the ends stay, unlike in
// notes, which are trimmed.
TEST(MindMapNodeTextTest, IncomingTextIsCleanedButNotTrimmed)
{
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("a\rb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\tb\x01"), QStringLiteral("a b ")},
        {QStringLiteral("  keep  \n"), QStringLiteral("  keep  \n")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MindMapNode::validateNodeText(c.in), c.out) << c.in.toStdString();
    // A null string has to stay null; the comparison in the loop would also accept an empty one.
    EXPECT_TRUE(MindMapNode::validateNodeText(QString()).isNull());

    MindMap map;
    MindMapNode *topic = map.addMindMapNodeAsChild(nullptr, {});
    // Shows that the setter sends its text through the same cleaning, so callers don't have to do
    // it first.
    topic->setText(QStringLiteral("x\ry\tz"), 1);
    EXPECT_EQ(topic->text(), QStringLiteral("x\ny z"));
}

TEST(MindMapNodeTextTest, TextAndNoteChangesReachTheMapOnlyWhenTheyChangeSomething)
{
    CallLog log;
    RecordingNodeEditor editor(&log);
    RecordingHierarchyListener outliner(&log);
    MindMap map;
    MindMapNode *topic = map.addMindMapNodeAsChild(nullptr, {});
    // Works off the initial pending state before the listeners are attached, so the log and the
    // bits start out clean.
    topic->validateNodeState();
    map.setNodeEditor(&editor);
    map.setHierarchyListener(&outliner);

    // The topic is empty already and keeps its format, so this changes nothing and has to stay
    // silent.
    topic->setText(QString(), topic->textFormat());
    EXPECT_TRUE(log.isEmpty()) << log.join(u',').toStdString();
    EXPECT_EQ(topic->updateState(), 0u);

    topic->setText(QStringLiteral("words"), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("outliner.hierarchyChanged")));
    EXPECT_TRUE(topic->updateState() & NodeUpdateText);

    // Refreshing the search matches reports a hierarchy change of its own; a note appearing
    // or going away reports one more.
    const QString hierarchyChanged = QStringLiteral("outliner.hierarchyChanged");
    log.clear();
    // Finishes the pending text change first, so that the bits read after setting the note come
    // from the note alone.
    topic->validateNodeState();
    topic->setNote(QStringLiteral("  \t words here \n"), 1);
    EXPECT_EQ(topic->note(), QStringLiteral("words here"));
    EXPECT_TRUE(topic->hasNote());
    EXPECT_TRUE(topic->updateState() & NodeUpdateColors);
    // Two reports: one from refreshing the search matches and one because the topic now has a note
    // where it had none.
    EXPECT_EQ(log.count(hierarchyChanged), 2);

    log.clear();
    topic->validateNodeState();
    topic->setNote(QStringLiteral("other words"), 1);
    // Replacing one note by another leaves the topic with a note as before, so the refresh is the
    // only report and no update bit is set.
    EXPECT_EQ(log.count(hierarchyChanged), 1);
    EXPECT_EQ(topic->updateState(), 0u);

    log.clear();
    topic->setNote(QString(), 1);
    EXPECT_FALSE(topic->hasNote());
    EXPECT_EQ(log.count(hierarchyChanged), 2);

    map.setNodeEditor(nullptr);
    map.setHierarchyListener(nullptr);
}

// The same words go through three formats. Format 0 reads asterisks as markup, format 1 shows them
// as typed, and format 2 takes them as markup when a backslash stands before them. The plain text
// has to match what is shown, without the markers.
TEST(MindMapNodeTextTest, DisplayAndPlainTextFollowTheFormat)
{
    const struct
    {
        quint64 format;
        QString text;
        QString shown;
        bool boldStart;
    } cases[] = {
        {0, QStringLiteral("*big* idea"), QStringLiteral("big idea"), true},
        {1, QStringLiteral("*big* idea"), QStringLiteral("*big* idea"), false},
        {2, QStringLiteral("\\*big\\* idea"), QStringLiteral("big idea"), true},
    };
    // Needs a family from which a bold font can be derived, otherwise the check for a bold start
    // could fail for lack of a fitting face.
    const InstalledMainTopicFont font;
    MindMap map;
    for (const auto &c : cases) {
        MindMapNode *topic = validatedTopic(map, c.text, c.format);
        ASSERT_TRUE(topic->font().has_value());
        EXPECT_EQ(topic->displayText().string(), c.shown) << c.format;
        EXPECT_EQ(topic->textAsPlainText(), c.shown) << c.format;
        // Looks at the run at position 0, which covers the emphasised word if the markup was
        // recognised.
        const std::optional<QFont> first = StyledText::font(topic->displayText().runAt(0).format);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->bold(), c.boldStart) << c.format;
        EXPECT_EQ(StyledText::foregroundColor(topic->displayText().runAt(0).format),
                  topic->textColor());
    }

    MindMapNode *topic = validatedTopic(map, QStringLiteral("t"), 1);
    topic->setNote(QStringLiteral("\\*n\\*"), 2);
    EXPECT_EQ(topic->noteAsPlainText(), QStringLiteral("n"));
    // A note in format 0 comes back with its asterisks, whereas a topic's text in that format is
    // read as markup.
    topic->setNote(QStringLiteral("**n**"), 0);
    EXPECT_EQ(topic->noteAsPlainText(), QStringLiteral("**n**"));
}

// The display text is a stored result and isn't worked out on each read. It changes when it is
// made again, by setText() or updateDisplayText(), so storing a text directly leaves the old one
// showing.
TEST(MindMapNodeTextTest, DisplayTextShowsTheTextItWasMadeFromUntilMadeAgain)
{
    MindMap map;
    MindMapNode *topic = validatedTopic(map, QStringLiteral("first"), 1);
    ASSERT_EQ(topic->displayText().string(), QStringLiteral("first"));
    // Keeps a copy of the attributes to compare with later; they must stay with the old string,
    // since ranges made for other text would not fit it.
    const QList<QTextLayout::FormatRange> formats = topic->displayText().formats();
    ASSERT_FALSE(formats.isEmpty());

    // Stored without making the display text again, as while loading.
    ModelTestAccess::setText(*topic, QStringLiteral("second"), 1);
    EXPECT_EQ(topic->text(), QStringLiteral("second"));
    EXPECT_EQ(topic->displayText().string(), QStringLiteral("first"));
    EXPECT_EQ(topic->displayText().formats(), formats);
    topic->updateDisplayText();
    EXPECT_EQ(topic->displayText().string(), QStringLiteral("second"));

    // Markup shown differently from the text, then as written again.
    topic->setText(QStringLiteral("**bold**"), 0);
    EXPECT_EQ(topic->displayText().string(), QStringLiteral("bold"));
    EXPECT_EQ(topic->text(), QStringLiteral("**bold**"));
    // The shown string is the same before and after although the text differs, so comparing shown
    // strings would not be enough to notice the change.
    topic->setText(QStringLiteral("bold"), 0);
    EXPECT_EQ(topic->displayText().string(), QStringLiteral("bold"));

    // An empty text shows nothing at all: a null string without attributes.
    topic->setText(QString(), 1);
    topic->validateNodeState();
    EXPECT_TRUE(topic->displayText().string().isNull());
    EXPECT_TRUE(topic->displayText().formats().isEmpty());
}

// The tooltip puts the layout first and the note after an empty line, leaving out whichever part
// the topic doesn't have. With neither there is no tooltip.
TEST(MindMapNodeTextTest, ToolTipShowsLayoutModeThenNote)
{
    MindMap map;
    MindMapNode *topic = map.addMindMapNodeAsChild(nullptr, {});
    EXPECT_FALSE(topic->hasToolTip());
    topic->setNote(QStringLiteral("the note"), 1);
    EXPECT_TRUE(topic->hasToolTip());
    EXPECT_EQ(topic->stringForToolTip(), QStringLiteral("the note"));

    // With a default mode the line consists of the title, the mode's name and its direction. The
    // flow isn't mentioned as long as it is the usual one for that mode.
    topic->setDefaultLayoutMode(4);
    const QString layout = localized("layout_mode_title") + QStringLiteral(": ")
        + localizedLayoutModeName(4) + QStringLiteral(" - ")
        + localizedLayoutDirectionName(topic->layoutDirection());
    EXPECT_EQ(topic->stringForToolTip(), layout + QStringLiteral("\n\nthe note"));

    // One above the default flow is a deviation, so its name is now added after the direction.
    topic->setLayout(4, topic->layoutDirection(), defaultLayoutFlow(4) + 1);
    EXPECT_TRUE(topic->stringForToolTip().startsWith(
        layout + QStringLiteral(" - ") + localizedLayoutFlowName(defaultLayoutFlow(4) + 1)));
}

// A label of blanks keeps its place in the list as an empty string, so positions still match the
// labels. The image is contained in the topic too, but it isn't a label and adds no entry.
TEST(MindMapNodeTextTest, LabelsAsTextSkipEmptyLabels)
{
    MindMap map;
    MindMapNode *topic = map.addMindMapNodeAsChild(nullptr, {});
    EXPECT_TRUE(topic->getLabelsAsText().isEmpty());
    for (const char *text : {"first", "   ", "second"}) {
        MindMapText *label = topic->addLabel();
        label->setText(QString::fromLatin1(text), 1);
    }
    addFake(topic, ElementTypeImage);
    EXPECT_EQ(topic->getLabelsAsText(),
              QStringList({QStringLiteral("first"), QString(), QStringLiteral("second")}));
}

TEST(MindMapNodeTextTest, ColoursComeFromTheStyleElseTheScheme)
{
    MindMap map;
    // Below the main topics, where the palette leaves the choice to the style sheet.
    MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {});
    MindMapNode *topic = map.addMindMapNodeAsChild(map.addMindMapNodeAsChild(theme, {}), {});
    // Clears the topic's own style, so that later checks see just what this test customises. The
    // three scheme colours differ from those set on the style, which makes a wrong fallback
    // visible.
    topic->style()->reset();
    topic->setColorSchemeFillColor(Qt::yellow);
    topic->setColorSchemeStrokeColor(Qt::blue);
    topic->setColorSchemeTextColor(Qt::darkGreen);
    // The two invalid colours mean no choice: the fill becomes customised and the stroke stays
    // with whatever it inherits.
    topic->setCustomFillColor(Qt::red, QColor(), QColor());
    EXPECT_EQ(topic->fillColor(), QColor(Qt::red));
    EXPECT_TRUE(topic->style()->isPropCustomized(NodeStylePropFillColor));
    EXPECT_FALSE(topic->style()->isPropCustomized(NodeStylePropStrokeColor));

    topic->setColor(Qt::green);
    EXPECT_EQ(topic->fillColor(), QColor(Qt::green));
    // One colour sets both: the fill takes it as it is and the stroke gets a version of it with
    // reduced luminance.
    EXPECT_EQ(topic->strokeColor(), KDColorScheme::getReducedLuminanceStrokeColor(Qt::green));

    topic->setColorPaletteIndex(3);
    // The stored value is the index plus one, so index 3 gives 4. Picking a palette entry also
    // drops the customised colours, which would otherwise cover it.
    EXPECT_EQ(topic->paletteInfo(), 4);
    EXPECT_FALSE(topic->style()->isPropCustomized(NodeStylePropColors));
    topic->resetPaletteColor();
    EXPECT_EQ(topic->paletteInfo(), paletteInfoStyleSheetDefault);
}

TEST(MindMapNodeTextTest, BorderWidthDefaultsAndPresetsMakeBordersVisible)
{
    MindMap map;
    MindMapNode *topic = map.addMindMapNodeAsChild(nullptr, {});
    // The defaults apply only where the style leaves the width undefined, so they aren't checked
    // if a sheet supplies one.
    if (!topic->style()->isPropDefined(NodeStylePropBorderWidth)) {
        EXPECT_EQ(topic->borderWidth(), 2.0);
        if (topic->style()->borderStyle() != sbsNone) {
            EXPECT_EQ(topic->borderInset(), 4.0);
        }
    }

    // Puts the topic back to having no border before each preset, so that a border seen afterwards
    // was brought by the preset. Without a border the inset is 0.
    const auto outlineless = [&] {
        topic->style()->setPropCustomized(NodeStylePropBorderStyle, true);
        topic->style()->setBorderStyle(sbsNone);
        EXPECT_EQ(topic->borderInset(), 0.0);
    };
    NodeStyle preset;
    preset.setPropCustomized(NodeStylePropBorderWidth, true);
    preset.setBorderWidth(2);
    outlineless();
    topic->applyPreset(&preset);
    // The preset sets a width but says nothing of a border style. A width would have no visible
    // effect on a topic without a border, so a rounded rectangle is put in.
    EXPECT_EQ(topic->style()->borderStyle(), quint64(sbsRoundRect));

    preset.setPropCustomized(NodeStylePropBorderStyle, true);
    preset.setBorderStyle(sbsEllipse);
    outlineless();
    topic->applyPreset(&preset);
    EXPECT_EQ(topic->style()->borderStyle(), quint64(sbsEllipse));

    TextStyle labelStyle;
    // A text style isn't a style for topics, so applying it leaves the topic as it was.
    topic->applyPreset(&labelStyle);
    EXPECT_EQ(topic->style()->borderStyle(), quint64(sbsEllipse));
}

// Reads the font twice, first as inherited from the sheet and then customised on the topic. The
// guard is declared before the map so that the changed font is in place when the topic is
// validated.
TEST(MindMapNodeTextTest, FontValuesComeFromACustomFontElseTheCurrentFont)
{
    const InstalledMainTopicFont font;
    MindMap map;
    MindMapNode *topic = validatedTopic(map, QStringLiteral("text"), 1);
    ASSERT_TRUE(topic->font().has_value());
    // The expectations that follow are about the fallback, so they need a topic without a font of
    // its own.
    ASSERT_FALSE(topic->style()->hasCustomFont());
    EXPECT_EQ(topic->font()->family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(topic->fontEffects(), 0u);
    EXPECT_EQ(topic->getFontStyle(), 0u);
    EXPECT_EQ(topic->getFontSize(), 13.0);

    // The copy of the look carries the current font where the topic has no font of its own.
    NodeStyle plainCopy;
    // The copy receives the look as it is resolved, so it is complete even for values the topic
    // merely inherits.
    topic->assignToStyle(&plainCopy);
    EXPECT_EQ(plainCopy.fontSize(), 13.0);
    EXPECT_EQ(plainCopy.fontStyle(), 0u);
    EXPECT_EQ(plainCopy.fillColor(), topic->fillColor());
    EXPECT_EQ(plainCopy.strokeColor(), topic->strokeColor());
    EXPECT_EQ(plainCopy.textColor(), topic->textColor());
    EXPECT_EQ(plainCopy.borderWidth(), topic->borderWidth());

    topic->style()->setPropCustomized(NodeStylePropFont, true);
    // Value 3 combines bold and italic, as the two font checks below confirm.
    topic->style()->setFontStyle(3);
    topic->style()->setFontSize(20);
    // The current font is built during validation, so the new size and effects reach font() after
    // this call. The family isn't customised and stays that of the sheet.
    topic->validateNodeState();
    EXPECT_EQ(topic->fontEffects(), 3u);
    EXPECT_EQ(topic->getFontStyle(), 3u);
    EXPECT_EQ(topic->getFontSize(), 20.0);
    EXPECT_EQ(topic->font()->family(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(topic->font()->bold());
    EXPECT_TRUE(topic->font()->italic());
    EXPECT_EQ(topic->font()->pointSizeF(), 20.0);

    NodeStyle copy;
    topic->assignToStyle(&copy);
    EXPECT_EQ(copy.fontStyle(), 3u);
    EXPECT_EQ(copy.fontSize(), 20.0);
}
