// Label and style commands of MindMap: adding labels, changing the look of the selected
// elements, the style clipboard and the map-wide style settings. Each command is one undo step.

#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/CompositeElement.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapRelation.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/model/interfaces/ModelDialogs.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/PatternInfo.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/StyleSheet.h"
#include "core/styles/TextStyle.h"
#include "core/support/NamedColors.h"
#include "core/text/FontStyles.h"
#include "core/text/WordWrapState.h"
#include "platform/foundation/Localized.h"

#include <QVariant>

#include <functional>

namespace {

// Carries out the label and style commands on the selected elements or on the map's own style.
// Most element commands check their number and hand a small change function to changeSelection,
// which ends open editing, collects the selected elements that a mask admits, takes one undo
// snapshot and runs the changes in one batch. Helpers such as asTopic and asLabel sort the
// elements by kind, so that one command can call the fitting setter for each. Settings of
// MindMapStyle go through changeMapStyle and also mark the property as customized. Copied styles
// live in one clipboard shared by the maps of the process.
constexpr int TopicsMask = ElementTypeNode;
// Element types are separate bits, so masks can be joined. Cross links and lines to a parent are
// both handled as MindMapRelation and therefore share a mask.
constexpr int RelationsMask = ElementTypeCrossLink | ElementTypeParentRelation;
constexpr int LabelsMask = ElementTypeText;
constexpr int GroupsMask = ElementTypeNodeGroup;
constexpr int TopicsAndLabelsMask = TopicsMask | LabelsMask;
constexpr int TopicsAndGroupsMask = TopicsMask | GroupsMask;
constexpr int TopicsRelationsAndLabelsMask = TopicsMask | RelationsMask | LabelsMask;
constexpr int TopicsRelationsAndGroupsMask = TopicsMask | RelationsMask | GroupsMask;
// The kinds for which there is a helper below; the style commands have no branch for pictures.
constexpr int AllButImagesMask = TopicsMask | RelationsMask | LabelsMask | GroupsMask;

// Colour aspects of changeElementColor.
constexpr quint64 AspectTextColor = 1;
// The aspect values serve twice: they choose the setter, and for topics and labels they are also
// passed to setPropCustomized as the property bit.
constexpr quint64 AspectFillColor = 2;
constexpr quint64 AspectStrokeColor = 32;

// The process-wide style clipboard.
std::shared_ptr<ElementStyle> &clipboardStyle()
{
    // Created on first use and kept until the program ends. It is returned by reference, so that
    // copyStyle and resetStyleClipboard can replace the pointer itself.
    static std::shared_ptr<ElementStyle> style;
    return style;
}

// Values arrive as number objects from menus and pickers; anything else is ignored.
bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Like the three helpers after it, this checks the element type before the static cast and gives
// null for another kind, so that callers can chain them. The element itself must not be null.
MindMapNode *asTopic(MindMapElement *element)
{
    return element->elementType() == ElementTypeNode ? static_cast<MindMapNode *>(element)
                                                     : nullptr;
}

MindMapText *asLabel(MindMapElement *element)
{
    return element->elementType() == ElementTypeText ? static_cast<MindMapText *>(element)
                                                     : nullptr;
}

// Accepts both cross links and lines to a parent; code that needs only cross links has to check
// the type itself, as toggleCrossLinkStyledAsHierarchy does.
MindMapRelation *asRelation(MindMapElement *element)
{
    return isLinkElementType(element->elementType()) ? static_cast<MindMapRelation *>(element)
                                                     : nullptr;
}

NodeGroup *asGroup(MindMapElement *element)
{
    return element->elementType() == ElementTypeNodeGroup ? static_cast<NodeGroup *>(element)
                                                          : nullptr;
}

// Form E: one snapshot and one batch around a change of every selected element of the mask.
void changeSelection(MindMap &map, int mask, const QString &actionName,
                     const std::function<void(MindMapElement *)> &change)
{
    // Comes before the selection is read, since ending an edit may change the map or what is
    // selected.
    map.cancelEditorModes();
    const QList<MindMapElement *> elements = map.selection(mask);
    // With nothing suitable selected it returns before the snapshot, so that no empty undo step
    // appears.
    if (elements.isEmpty())
        return;
    map.prepareUndoableOperation(actionName);
    map.beginUpdate();
    // Runs over the list fetched above, so a change that alters the selection does not disturb the
    // loop.
    for (MindMapElement *element : elements)
        change(element);
    map.endUpdate();
}

// The text style of a topic or label with the font style and size it shows without a font of
// its own; null for other elements. The caller passes in the fallbacks.
ITextStyle *textStyleDefaults(MindMapElement *element, quint64 &fontStyle, double &fontSize)
{
    ITextStyle *style = nullptr;
    // Stays empty when the style supplies its own defaults, and the values it has filled in are
    // then kept. Only when getDefaultFontStyle answers false is a font looked up, from the style
    // sheet for a label and from the topic itself for a topic.
    std::optional<QFont> font;
    if (MindMapText *label = asLabel(element)) {
        style = label->style().get();
        if (style && !style->getDefaultFontStyle(fontStyle, fontSize))
            font = StyleSheet::textFont();
    } else if (MindMapNode *topic = asTopic(element)) {
        style = topic->style();
        if (style && !style->getDefaultFontStyle(fontStyle, fontSize))
            font = topic->styleSheetFont();
    }
    if (style && font) {
        // Font manager trait bits: italic 1, bold 2.
        const quint64 traits = (font->italic() ? 1 : 0) | (font->bold() ? 2 : 0);
        // The two traits are joined before the conversion: a font that is both bold and italic
        // gives 3, a plain one 0.
        fontStyle = fontTraitMaskToFontStyle(traits);
        fontSize = font->pointSizeF();
    }
    return style;
}

// Calls change with the text style of each selected topic or label and with the defaults of that
// same element. Elements without a text style are passed over.
void changeFontWith(MindMap &map, const std::function<void(ITextStyle *, quint64, double)> &change)
{
    changeSelection(map, TopicsAndLabelsMask, localized("undoable_op_change_style"),
                    [&change](MindMapElement *element) {
                        // Set afresh for each element, so that the defaults of one never carry
                        // over to the next.
                        quint64 defaultStyle = 0;
                        double defaultSize = cTextBaseFontSize;
                        if (ITextStyle *style
                            = textStyleDefaults(element, defaultStyle, defaultSize))
                            change(style, defaultStyle, defaultSize);
                    });
}

// A number from a menu or picker handed to one setter of every selected topic's style.
void changeTopicSizes(MindMap &map, const QVariant &number, void (NodeStyle::*change)(double))
{
    // Checked before changeSelection, so that an unusable value neither ends an open edit nor
    // takes a snapshot.
    if (!isNumber(number))
        return;
    const double value = number.toDouble();
    changeSelection(map, TopicsMask, localized("drag_to_resize_hint"),
                    [value, change](MindMapElement *element) {
                        // The setter comes in as a member pointer, which lets width and height
                        // share the check, the undo step and the loop.
                        if (MindMapNode *topic = asTopic(element))
                            (topic->style()->*change)(value);
                    });
}

// Likewise for one setter of every selected relation's style.
void changeRelationStyles(MindMap &map, const QVariant &number,
                          void (RelationStyle::*change)(qint32))
{
    if (!isNumber(number))
        return;
    // Converted once, outside the loop, so that all the selected relations get the same value.
    const qint32 value = number.toInt();
    changeSelection(map, RelationsMask, localized("undoable_op_change_style"),
                    [value, change](MindMapElement *element) {
                        if (MindMapRelation *relation = asRelation(element))
                            (relation->style()->*change)(value);
                    });
}

// Takes the snapshot before the style is touched. The update pair of the style then joins the
// setters called by change, usually a value and its customized flag, into one batch.
void changeMapStyle(MindMap &map, const std::function<void(MindMapStyle *)> &change)
{
    map.prepareUndoableOperation(localized("undoable_op_change_style"));
    MindMapStyle *style = map.style().get();
    style->beginUpdate();
    change(style);
    style->endUpdate();
}

} // namespace

// Labels.

void MindMap::addLabel()
{
    addLabelNested(false);
}

// Differs from addLabel only in the flag that is set on the new label.
void MindMap::addNestedLabel()
{
    addLabelNested(true);
}

// Adds a label to the focused topic or line and opens it for editing if there is an editor. The
// undo step is only prepared at first, because it is to cover the creation of the label and the
// typing of its text together.
void MindMap::addLabelNested(bool nested)
{
    forceSingleSelection();
    MindMapElement *focused = selectedElement();
    cancelEditorModes();
    // Ending the editors can move or clear the focus. The command then gives up, so that the label
    // does not go to an element the user did not choose.
    if (!focused || selectedElement() != focused)
        return;
    CompositeElement *composite = nullptr;
    // With a label or picture focused, the new label goes to the same container and so becomes its
    // sibling.
    if (focused->elementType() == ElementTypeText || focused->elementType() == ElementTypeImage)
        composite = static_cast<ContainedElement *>(focused)->container();
    else if (focused->elementType() == ElementTypeNode || focused->isLinkType())
        composite = dynamic_cast<CompositeElement *>(focused);
    // A focused group border ends here, since neither branch above accepts it.
    if (!composite)
        return;

    // Prepared before the label exists, so that undoing leads back to the map without it.
    const MindMapUndoState undoState
        = prepareDelayedUndoableOperation(localized("topic_menu_add_label"));
    MindMapText *label = composite->addLabel();
    if (!label) {
        // No label was made, so the prepared state is dropped instead of waiting for an edit that
        // never comes.
        clearDelayedUndoState();
        return;
    }
    label->setNested(nested);
    // The label is asked, not the parameter, so its own answer counts. Only a label that does not
    // count as nested gets a default location.
    if (!label->isNestedLabel())
        label->assignDefaultLocation();
    // An editor receives the prepared state along with the label. Without one there is no typing
    // to wait for, and the step is completed at once.
    if (m_nodeEditor)
        m_nodeEditor->startEditingText(label, undoState, true);
    else
        pushDelayedUndoableOperation(undoState);
}

// Commands on the selected elements.

void MindMap::changeFontSize(const QVariant &size)
{
    if (!isNumber(size))
        return;
    const double fontSize = size.toDouble();
    // The defaults go along because a style without a font of its own has no style or size to
    // combine with the new size.
    changeFontWith(*this, [fontSize](ITextStyle *style, quint64 defaultStyle, double defaultSize) {
        style->changeFontSize(fontSize, defaultStyle, defaultSize);
    });
}

// Hands over a complete set of style bits, while toggleFontStyleAspect switches a single aspect
// and leaves the direction to the focused element.
void MindMap::changeFontStyle(const QVariant &fontStyle)
{
    if (!isNumber(fontStyle))
        return;
    const quint64 bits = fontStyle.toULongLong();
    changeFontWith(*this, [bits](ITextStyle *style, quint64 defaultStyle, double defaultSize) {
        style->changeFontStyle(bits, defaultStyle, defaultSize);
    });
}

// Does not go through changeFontWith, because the direction must be settled once, before any
// element changes. Decided element by element, a mixed selection would merely swap its bold and
// plain members; this way they all end up alike.
void MindMap::toggleFontStyleAspect(quint64 aspect)
{
    cancelEditorModes();
    const QList<MindMapElement *> elements = selection(TopicsAndLabelsMask);
    if (elements.isEmpty())
        return;
    quint64 defaultStyle = 0;
    double defaultSize = cTextBaseFontSize;
    // Relies on selection() listing the focused element first.
    ITextStyle *focusedStyle = textStyleDefaults(elements.constFirst(), defaultStyle, defaultSize);
    if (!focusedStyle)
        return;
    // The focused element decides for all: the aspect goes on unless it already shows all of it.
    const auto *elementStyle = dynamic_cast<const ElementStyle *>(focusedStyle);
    // Without a font of its own the style's fontStyle() does not tell what is on screen, so the
    // default found above is used.
    const quint64 current = elementStyle && elementStyle->isPropDefined(NodeStylePropFont)
        ? focusedStyle->fontStyle()
        : defaultStyle;
    // One common bit is enough to switch off: with current 3 and aspect 2 the result is 2, so the
    // aspect is taken away; with current 1 it is 0, so the aspect is added.
    const bool enable = (current & aspect) == 0;

    prepareUndoableOperation(localized("undoable_op_change_style"));
    beginUpdate();
    for (MindMapElement *element : elements) {
        // Looked up again for this element, whose defaults may differ from those of the focused
        // one.
        quint64 style = 0;
        double size = cTextBaseFontSize;
        if (ITextStyle *textStyle = textStyleDefaults(element, style, size))
            textStyle->changeFontStyleAspect(aspect, enable, style, size);
    }
    endUpdate();
}

// Each kind takes the aspects it has: topics take text, fill and stroke, labels text and fill,
// group borders stroke and fill. A line has one colour and takes it whatever the aspect is.
void MindMap::changeElementColor(const QColor &color, quint64 aspect)
{
    // The shared clear colour keeps its identity: a conversion would make it transparent black.
    const QColor rgb
        = color.isValid() && !isNormalizedClearColor(color) ? color.toRgb() : color;
    // The converted colour is captured by value and is the same for all the elements.
    changeSelection(*this, AllButImagesMask, localized("undoable_op_change_style"),
                    [rgb, aspect](MindMapElement *element) {
                        if (MindMapNode *topic = asTopic(element)) {
                            NodeStyle *style = topic->style();
                            // Joins the customized flag and the colour into a single change of the
                            // style.
                            style->beginUpdate();
                            style->setPropCustomized(aspect, true);
                            if (aspect == AspectTextColor)
                                style->setTextColor(rgb);
                            else if (aspect == AspectFillColor)
                                style->setFillColor(rgb);
                            else if (aspect == AspectStrokeColor)
                                style->setStrokeColor(rgb);
                            style->endUpdate();
                        } else if (MindMapText *label = asLabel(element)) {
                            // A label has no stroke colour.
                            if (aspect != AspectTextColor && aspect != AspectFillColor)
                                return;
                            TextStyle *style = label->style().get();
                            style->beginUpdate();
                            style->setPropCustomized(aspect, true);
                            if (aspect == AspectTextColor)
                                style->setTextColor(rgb);
                            else
                                style->setFillColor(rgb);
                            style->endUpdate();
                        } else if (MindMapRelation *relation = asRelation(element)) {
                            relation->setColor(rgb);
                        } else if (NodeGroup *group = asGroup(element)) {
                            // A text colour matches neither branch and leaves the group as it is.
                            if (aspect == AspectStrokeColor)
                                group->style()->setStrokeColor(rgb);
                            else if (aspect == AspectFillColor)
                                group->style()->setFillColor(rgb);
                        }
                    });
}

// Topics and labels keep their alignment in different style classes, so each needs its own call;
// lines and group borders are kept out by the mask.
void MindMap::changeTextAlignment(const QVariant &alignment)
{
    if (!isNumber(alignment))
        return;
    const qint32 value = alignment.toInt();
    changeSelection(*this, TopicsAndLabelsMask, localized("undoable_op_change_style"),
                    [value](MindMapElement *element) {
                        if (MindMapNode *topic = asTopic(element))
                            topic->style()->changeAlignment(value);
                        else if (MindMapText *label = asLabel(element))
                            label->style()->changeAlignment(value);
                    });
}

// Only the setter is chosen here. The number check, the undo step and the loop over the topics are
// in changeTopicSizes, which changeMinHeight shares.
void MindMap::changeMinWidth(const QVariant &width)
{
    changeTopicSizes(*this, width, &NodeStyle::changeMinWidth);
}

void MindMap::changeMinHeight(const QVariant &height)
{
    changeTopicSizes(*this, height, &NodeStyle::changeMinHeight);
}

void MindMap::changeBorderStyle(const QVariant &borderStyle)
{
    if (!isNumber(borderStyle))
        return;
    // Read in the widest signed form and converted for each kind: a topic takes the value as 64
    // unsigned bits, a group as a 32 bit number, so a value meant for groups has to fit the
    // smaller type.
    const qint64 value = borderStyle.toLongLong();
    changeSelection(*this, TopicsAndGroupsMask, localized("undoable_op_change_style"),
                    [value](MindMapElement *element) {
                        if (MindMapNode *topic = asTopic(element))
                            topic->style()->changeBorderStyle(static_cast<quint64>(value));
                        else if (NodeGroup *group = asGroup(element))
                            group->style()->setBorderStyle(static_cast<qint32>(value));
                    });
}

// One number serves as the border width of topics and groups and as the line width of relations,
// so a mixed selection gets the same thickness throughout. Labels are not in the mask.
void MindMap::changeStrokeWidth(const QVariant &width)
{
    if (!isNumber(width))
        return;
    const double value = width.toDouble();
    changeSelection(*this, TopicsRelationsAndGroupsMask, localized("undoable_op_change_style"),
                    [value](MindMapElement *element) {
                        if (MindMapNode *topic = asTopic(element))
                            topic->style()->changeBorderWidth(value);
                        else if (MindMapRelation *relation = asRelation(element))
                            relation->style()->changeLineWidth(value);
                        else if (NodeGroup *group = asGroup(element))
                            group->style()->setBorderWidth(value);
                    });
}

// Reaches lines as well as topics and groups, unlike changeBorderStyle. The value is passed to the
// three kinds unchanged.
void MindMap::changeLineStyle(const QVariant &lineStyle)
{
    if (!isNumber(lineStyle))
        return;
    const qint32 value = lineStyle.toInt();
    changeSelection(*this, TopicsRelationsAndGroupsMask, localized("undoable_op_change_style"),
                    [value](MindMapElement *element) {
                        if (MindMapNode *topic = asTopic(element))
                            topic->style()->changeStrokeStyle(value);
                        else if (MindMapRelation *relation = asRelation(element))
                            relation->style()->changeLineStyle(value);
                        else if (NodeGroup *group = asGroup(element))
                            group->style()->setStrokeStyle(value);
                    });
}

void MindMap::changeCallOutStyle(const QVariant &callOut)
{
    if (!isNumber(callOut))
        return;
    // Read as unsigned 64 bits, the form in which it is handed to the label's style.
    const quint64 value = callOut.toULongLong();
    changeSelection(*this, LabelsMask, localized("undoable_op_change_style"),
                    [value](MindMapElement *element) {
                        if (MindMapText *label = asLabel(element))
                            label->style()->changeCallOutStyle(value);
                    });
}

void MindMap::changeGroupPadding(const QVariant &padding)
{
    if (!isNumber(padding))
        return;
    // The padding is handed on as a whole number, so a fraction does not reach the style.
    const qint64 value = padding.toLongLong();
    changeSelection(*this, GroupsMask, localized("undoable_op_change_style"),
                    [value](MindMapElement *element) {
                        if (NodeGroup *group = asGroup(element))
                            group->style()->setPadding(value);
                    });
}

// This and the two arrow commands below differ only in the setter they pass on.
// changeRelationStyles applies it to cross links and to lines to a parent alike.
void MindMap::changePathStyle(const QVariant &pathStyle)
{
    changeRelationStyles(*this, pathStyle, &RelationStyle::changePathStyle);
}

// Source and target follow the direction of the relation, not the position of its ends on screen.
void MindMap::changeSourceArrowStyle(const QVariant &arrowStyle)
{
    changeRelationStyles(*this, arrowStyle, &RelationStyle::changeSourceArrow);
}

void MindMap::changeTargetArrowStyle(const QVariant &arrowStyle)
{
    changeRelationStyles(*this, arrowStyle, &RelationStyle::changeTargetArrow);
}

// Clears the same flag that addCrossLinkFromSource sets for its automatic bend, so links bent
// there are reset just like those with a path set in another way.
void MindMap::clearPathCustomization()
{
    changeSelection(*this, RelationsMask, localized("undoable_op_clear_path_customization"),
                    [](MindMapElement *element) {
                        if (MindMapRelation *relation = asRelation(element))
                            relation->setHasCustomPath(false);
                    });
}

void MindMap::applyDefaultWordWrap()
{
    changeSelection(*this, TopicsAndLabelsMask, localized("undoable_op_word_wrap"),
                    [](MindMapElement *element) {
                        if (MindMapNode *topic = asTopic(element))
                            topic->applyDefaultWrap(true);
                        else if (MindMapText *label = asLabel(element)) {
                            // The label's state is validated before it is handed to WordWrapState;
                            // a topic does the whole job in its own method.
                            label->validateState();
                            WordWrapState::applyDefaultWrap(label, true);
                        }
                    });
}

// The elements all receive the same preset, whatever class of style it is, and what they take from
// it is left to their own applyPreset. The preset stays with the caller and is used only during
// this call.
void MindMap::applyStylePresetToSelection(const ElementStyle *preset)
{
    if (!preset)
        return;
    changeSelection(*this, AllButImagesMask, localized("undoable_op_change_style"),
                    [preset](MindMapElement *element) {
                        if (MindMapNode *topic = asTopic(element))
                            topic->applyPreset(preset);
                        else if (MindMapText *label = asLabel(element))
                            label->applyPreset(preset);
                        else if (MindMapRelation *relation = asRelation(element))
                            relation->applyPreset(preset);
                        else if (NodeGroup *group = asGroup(element))
                            group->applyPreset(preset);
                    });
}

void MindMap::clearStyleCustomization()
{
    if (m_readOnly)
        return;
    // Group borders are not in this mask and keep their look, although applyStylePresetToSelection
    // does reach them.
    changeSelection(*this, TopicsRelationsAndLabelsMask,
                    localized("undoable_op_clear_customization"),
                    [](MindMapElement *element) { element->clearStyleCustomization(); });
}

// As clearStyleCustomization, but limited to the properties whose bits are set in aspects; the
// elements clear these themselves.
void MindMap::clearStyleCustomizationAspects(quint64 aspects)
{
    changeSelection(
        *this, TopicsRelationsAndLabelsMask, localized("undoable_op_clear_customization"),
        [aspects](MindMapElement *element) { element->clearStyleCustomizationAspects(aspects); });
}

// Works on topics only, and so uses the topic operation of the map, which receives the undo name
// along with the change, instead of changeSelection.
void MindMap::applyPaletteIndex(qint64 index)
{
    performMultipleSelectionNodeOperation(
        [index](MindMapNode *node) { node->setColorPaletteIndex(index); },
        localized("undoable_op_apply_palette_color"));
}

void MindMap::toggleCrossLinkStyledAsHierarchy()
{
    cancelEditorModes();
    QList<CrossLink *> crossLinks;
    for (MindMapElement *element : selection(RelationsMask)) {
        // The mask also admits lines to a parent, which have to be sorted out before the cast to
        // CrossLink.
        if (element->elementType() == ElementTypeCrossLink)
            crossLinks.append(static_cast<CrossLink *>(element));
    }
    if (crossLinks.isEmpty())
        return;
    // The first cross link decides for all. If it is styled as hierarchy, the look is taken from
    // every selected cross link, otherwise it is given to them, so a mixed selection ends up
    // uniform.
    const bool asHierarchy = !crossLinks.constFirst()->asHierarchy();
    prepareUndoableOperation(localized("action_toggle_cross_link_styled_as_hierarchy_relation"));
    beginUpdate();
    for (CrossLink *crossLink : std::as_const(crossLinks))
        crossLink->setAsHierarchy(asHierarchy);
    endUpdate();
}

// The style clipboard.

const std::shared_ptr<ElementStyle> &MindMap::styleClipboard()
{
    // This is the clipboard pointer itself, not a copy. A caller that needs the style beyond other
    // calls should copy the pointer first, as pasteStyle does.
    return clipboardStyle();
}

// Afterwards pasteStyle returns at once, until another style is copied.
void MindMap::resetStyleClipboard()
{
    clipboardStyle().reset();
}

// Puts a separate style object on the clipboard, so later edits of the element do not reach it.
// The class of that object records the kind of element it came from, and pasteStyle goes by it.
void MindMap::copyStyle()
{
    forceSingleSelection();
    MindMapElement *focused = selectedElement();
    if (!focused)
        return;
    std::shared_ptr<ElementStyle> copy;
    if (MindMapNode *topic = asTopic(focused)) {
        auto style = std::make_shared<NodeStyle>();
        style->assign(topic->style());
        copy = style;
    } else if (MindMapRelation *relation = asRelation(focused)) {
        auto style = std::make_shared<RelationStyle>();
        style->assign(relation->style());
        copy = style;
    } else if (MindMapText *label = asLabel(focused)) {
        auto style = std::make_shared<TextStyle>();
        style->assign(label->style().get());
        copy = style;
    } else if (NodeGroup *group = asGroup(focused)) {
        auto style = std::make_shared<NodeGroupStyle>();
        style->assign(group->style());
        copy = style;
    }
    // With a picture focused none of the branches applies, and the style copied earlier stays on
    // the clipboard.
    if (copy)
        clipboardStyle() = copy;
}

// A style goes only to elements of the kind it was copied from, so the class of the clipboard
// style is compared with the kind of each element.
void MindMap::pasteStyle()
{
    // Held here: a notification handler might copy another style meanwhile.
    const std::shared_ptr<ElementStyle> clipboard = clipboardStyle();
    if (!clipboard)
        return;
    cancelEditorModes();
    // Pictures are left out by the mask, so a selected picture does not count as a failed paste.
    const QList<MindMapElement *> elements = selection(AllButImagesMask);
    if (elements.isEmpty())
        return;
    prepareUndoableOperation(localized("undoable_op_change_style"));
    beginUpdate();
    for (MindMapElement *element : elements) {
        bool pasted = false;
        if (MindMapNode *topic = asTopic(element)) {
            if (const auto *style = dynamic_cast<const NodeStyle *>(clipboard.get())) {
                topic->style()->assign(style);
                pasted = true;
            }
        } else if (MindMapRelation *relation = asRelation(element)) {
            if (const auto *style = dynamic_cast<const RelationStyle *>(clipboard.get())) {
                relation->style()->assign(style);
                pasted = true;
            }
        } else if (MindMapText *label = asLabel(element)) {
            if (const auto *style = dynamic_cast<const TextStyle *>(clipboard.get())) {
                label->style()->assign(style);
                pasted = true;
            }
        } else if (NodeGroup *group = asGroup(element)) {
            if (const auto *style = dynamic_cast<const NodeGroupStyle *>(clipboard.get())) {
                group->style()->assign(style);
                pasted = true;
            }
        }
        // The first element of another kind ends the loop, and those before it keep the pasted
        // style. With a topic style and a selection of topic, line, topic, the first topic
        // changes, the line brings up the notice and the last topic is not reached.
        if (!pasted) {
            FeedbackCenter::feedbackCenter().showEditorNotification(
                localized("unable_to_paste_style_error_title"),
                localized("unable_to_paste_style_error_message"), 2);
            // Leaves the loop rather than the method, so that endUpdate() still answers
            // beginUpdate().
            break;
        }
    }
    endUpdate();
}

// Map-wide settings.

void MindMap::changeAutoNumberingStyle(qint32 style)
{
    // Choosing the style already in use returns before the snapshot and leaves no undo step.
    if (style == m_autoNumberStyle)
        return;
    prepareUndoableOperation(localized("undoable_op_change_style"));
    setAutoNumberStyle(style);
}

// Like the numbering style, this is a member of the map and not of MindMapStyle, so it is set
// directly and not through changeMapStyle. An unchanged value leaves no undo step.
void MindMap::changeAutoRollUpDetection(bool detection)
{
    if (detection == m_autoRollUpDetection)
        return;
    prepareUndoableOperation(localized("undoable_op_change_style"));
    setAutoRollUpDetection(detection);
}

void MindMap::changeConnectionStyle(qint32 style)
{
    changeMapStyle(*this, [style](MindMapStyle *mapStyle) {
        mapStyle->setConnectionStyle(style);
        // The flag is added to those already set, so that other customized settings stay marked.
        mapStyle->setCustomizedProps(mapStyle->customizedProps() | MindMapStylePropConnectionStyle);
    });
}

// Colour and pattern replace each other as background: setting a colour removes the pattern, and
// only the colour remains marked as customized.
void MindMap::changeBackgroundColor(const QColor &color)
{
    changeMapStyle(*this, [&color](MindMapStyle *mapStyle) {
        mapStyle->setBackgroundColor(color);
        mapStyle->setBackgroundPattern(nullptr);
        // Both background bits are cleared and one is put back, so a pattern bit from an earlier
        // choice does not survive. The bits of other settings pass through unchanged.
        const quint64 props = mapStyle->customizedProps()
            & ~quint64(MindMapStylePropBackgroundColor | MindMapStylePropBackgroundPattern);
        mapStyle->setCustomizedProps(props | MindMapStylePropBackgroundColor);
    });
}

void MindMap::changeBackgroundPattern(const std::shared_ptr<PatternInfo> &pattern)
{
    // A blank pattern is treated like none. The pattern flag is still set below, so having no
    // pattern is recorded as a choice as well.
    std::shared_ptr<PatternInfo> chosen = pattern && !pattern->isBlank() ? pattern : nullptr;
    changeMapStyle(*this, [this, &chosen](MindMapStyle *mapStyle) {
        // A custom pattern's picture travels with the map, under the pattern's own hash.
        if (chosen && chosen->isCustomPattern()) {
            // The picture is imported before the style starts to refer to the pattern.
            if (const auto *custom = dynamic_cast<const CustomPattern *>(chosen.get()))
                m_imageStore->importImage(custom->image(), custom->hashValue());
        }
        mapStyle->setBackgroundPattern(chosen);
        // The counterpart of changeBackgroundColor: the colour loses its flag here, but its value
        // is not touched.
        const quint64 props = mapStyle->customizedProps()
            & ~quint64(MindMapStylePropBackgroundColor | MindMapStylePropBackgroundPattern);
        mapStyle->setCustomizedProps(props | MindMapStylePropBackgroundPattern);
    });
}

// The value and its flag are set together; clearMapStyleCustomizationAspects can later take the
// flag away on its own.
void MindMap::changeCheckboxColor(const QColor &color)
{
    changeMapStyle(*this, [&color](MindMapStyle *mapStyle) {
        mapStyle->setCheckboxColor(color);
        mapStyle->setCustomizedProps(mapStyle->customizedProps() | MindMapStylePropCheckboxColor);
    });
}

// Follows the same pattern as the checkbox colour, with a flag of its own, so that either can be
// cleared without the other.
void MindMap::changeNoteIndicatorColor(const QColor &color)
{
    changeMapStyle(*this, [&color](MindMapStyle *mapStyle) {
        mapStyle->setNoteIndicatorColor(color);
        mapStyle->setCustomizedProps(mapStyle->customizedProps()
                                     | MindMapStylePropNoteIndicatorColor);
    });
}

void MindMap::clearMapStyleCustomizationAspects(quint64 aspects)
{
    cancelEditorModes();
    const quint64 current = m_style->customizedProps();
    // Keeps the flags not named in aspects. With current 6, aspects 2 leaves 4, while aspects 1
    // leaves 6, and the method returns without an undo step.
    const quint64 remaining = current & ~aspects;
    if (remaining == current)
        return;
    prepareUndoableOperation(localized("undoable_op_change_style"));
    // Only the flags change here; no colour, pattern or connection style is assigned.
    m_style->setCustomizedProps(remaining);
}

// Only opens the dialog, with the map passed to it; no undo snapshot is taken here.
void MindMap::editMindMapStyle()
{
    // The extension programs register no dialogs, so nothing opens there.
    if (ModelDialogs *dialogs = ServiceRegistry<ModelDialogs>::registered())
        dialogs->editMindMapStyle(this);
}
