// Commands of MindMap that create topics: central themes, children, siblings, topics inserted
// above another, dropped text, brainstorm topics and text split off by in-place editing.

#include "core/geometry/NodeLayoutParams.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/styles/StyleSheet.h"
#include "core/text/MarkdownSpanParser.h"
#include "core/text/RichTextSpanParser.h"
#include "core/text/StyledText.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QFont>

#include <functional>

namespace {

// Creates topics in two layers. The internal functions check the topic they start from, add the
// new node, give it its slot among the siblings and choose a position, but open no undo step and
// no batch of their own. The commands leave the editor modes first and then supply that frame:
// addTopicAndEdit for topics that open for editing at once, or an undo step with a beginUpdate and
// endUpdate pair for text that already exists. The internal child, sibling and insert functions
// return null when the starting topic does not allow the addition, so their callers must expect
// null. The last two commands, editText and makeMainCentralTheme, work on existing elements only.
constexpr quint64 PlainTextFormat = 1;
constexpr quint64 RichMarkupFormat = 2;
// Vertical gap between a new freely placed topic and the one it is placed below.
constexpr qreal NewTopicGap = 12;

MindMapLayoutEngine &engine()
{
    return MindMapLayoutEngine::layoutEngine();
}

bool defaultWordWrapWanted()
{
    return UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("applyDefaultWordWrap"));
}

// Moves a child to an index among its siblings, when it is not there already.
void moveChildTo(MindMapNode *parent, MindMapNode *child, qsizetype index)
{
    // Callers work out the index while the new child is already in the list, so its present place
    // is looked up here and not assumed to be the last one.
    const qsizetype current = parent->indexOfChild(child);
    if (current != index)
        parent->moveChildFromIndex(current, index);
}

// One delayed undo step around a new topic that then opens for editing; no step when no topic
// could be made.
void addTopicAndEdit(MindMap &map, const QString &actionName,
                     const std::function<MindMapNode *()> &add)
{
    // The undo state has to be taken before add() runs, so that it describes the map without the
    // new topic. It is then handed on to startEditingNewNode together with the topic.
    const MindMapUndoState undoState = map.prepareDelayedUndoableOperation(actionName);
    map.beginUpdate();
    MindMapNode *node = add();
    // The batch is closed before the null test, so that both ways out leave beginUpdate and
    // endUpdate balanced.
    map.endUpdate();
    if (!node) {
        map.clearDelayedUndoState();
        return;
    }
    map.startEditingNewNode(node, undoState);
}

} // namespace

QPointF MindMapLayoutEngine::newCentralThemeLocation(MindMap *mindMap)
{
    return mindMap->center();
}

MindMapNode *MindMap::internalAddChildNode(MindMapNode *parent)
{
    // A collapsed parent takes no new child. addTopicAndEdit then receives null and drops its undo
    // state.
    if (!parent || parent->collapsed())
        return nullptr;
    // The parent's location is only a starting value. With auto layout the function leaves it at
    // that; otherwise one of the branches below replaces it.
    MindMapNode *child = addMindMapNodeAsChild(parent, parent->location());
    if (child->isAutoLayout())
        return child;
    // Children of a central theme, which has no parent, are placed by the layout engine. Deeper
    // children are stacked below their siblings by the code that follows.
    if (!parent->parent()) {
        engine().assignDefaultNodeLocation(child);
        return child;
    }
    // Below the sibling that reaches lowest; the first of equally low ones wins.
    bool found = false;
    qreal x = 0;
    qreal bottom = 0;
    for (const MindMapNode *other : parent->children()) {
        // The new child is already among the children and sits on the parent, so it must not be
        // measured against itself.
        if (other == child)
            continue;
        const QRectF bounds = other->bounds();
        const qreal otherBottom = bounds.y() + bounds.height();
        // The found flag is needed because bottom starts at 0 and the map has negative
        // coordinates: a lowest sibling that ends at -40 would never beat that 0.
        if (!found || otherBottom > bottom) {
            x = other->location().x();
            bottom = otherBottom;
            found = true;
        }
    }
    if (!found) {
        engine().assignDefaultNodeLocation(child);
        return child;
    }
    // The location is treated as the middle of the topic's height, hence the half height. With
    // bottom 100 and a child 30 high, y becomes 100 + 15 + 12 = 127 and the upper edge lies at
    // 112, 12 below the sibling.
    child->setLocation(QPointF(x, bottom + child->bounds().height() / 2 + NewTopicGap));
    engine().avoidOverlap(child);
    return child;
}

MindMapNode *MindMap::internalAddSiblingNode(MindMapNode *node)
{
    // A central theme has no parent and so no place for a sibling; a collapsed parent is refused
    // as in internalAddChildNode.
    if (!node || !node->parent() || node->parent()->collapsed())
        return nullptr;
    MindMapNode *parent = node->parent();
    MindMapNode *sibling = addMindMapNodeAsChild(parent, node->location());
    // The new topic goes directly after node. With node at index 0 and the sibling added at index
    // 3, it moves from 3 to 1.
    moveChildTo(parent, sibling, parent->indexOfChild(node) + 1);
    if (sibling->isAutoLayout())
        return sibling;
    if (node->nodeLevel() < 2) {
        engine().assignDefaultSiblingLocation(sibling);
        return sibling;
    }
    const QPointF location = node->location();
    // This is the distance between the two middles: heights of 40 and 20 give 30 + 12 = 42, which
    // leaves a gap of 12 between the edges.
    const qreal offset = (node->bounds().height() + sibling->bounds().height()) / 2 + NewTopicGap;
    sibling->setLocation(QPointF(location.x(), location.y() + offset));
    engine().avoidOverlap(sibling);
    return sibling;
}

MindMapNode *MindMap::internalInsertSiblingNode(MindMapNode *node)
{
    if (!node || !node->parent() || node->parent()->collapsed())
        return nullptr;
    MindMapNode *parent = node->parent();
    MindMapNode *sibling = addMindMapNodeAsChild(parent, node->location());
    // Without the + 1 of internalAddSiblingNode the new topic takes the slot of node itself, which
    // pushes node one place back.
    moveChildTo(parent, sibling, parent->indexOfChild(node));
    if (!sibling->isAutoLayout())
        engine().assignDefaultSiblingLocation(sibling);
    return sibling;
}

MindMapNode *MindMap::internalInsertNode(MindMapNode *node)
{
    if (!node || !node->parent())
        return nullptr;
    MindMapNode *parent = node->parent();
    // The new topic starts halfway between the two it will join: (200, 0) and (0, 40) give (100,
    // 20).
    const QPointF middle = (node->location() + parent->location()) / 2;
    MindMapNode *inserted = addMindMapNodeAsChild(parent, middle);
    inserted->setPaletteInfo(node->paletteInfo());
    if (m_styleSheet)
        m_styleSheet->applyDefaultNodeStyle(inserted);
    // The index must be read before setParent takes node out of this list. With node at 1 and the
    // inserted topic at 3, reparenting leaves the inserted one at 2, and moveChildTo brings it to
    // 1, the slot node had.
    const qsizetype index = parent->indexOfChild(node);
    node->setParent(inserted);
    moveChildTo(parent, inserted, index);
    return inserted;
}

void MindMap::addCentralTheme()
{
    addCentralThemeAtLocation(engine().newCentralThemeLocation(this));
}

void MindMap::addCentralThemeAtLocation(const QPointF &location)
{
    cancelEditorModes();
    // The lambda may hold location by reference because addTopicAndEdit calls it before returning
    // and does not keep it.
    addTopicAndEdit(*this, localized("action_add_central_theme"), [this, &location] {
        MindMapNode *theme = internalAddCentralTheme(QStringLiteral(""));
        theme->setLocation(location);
        return theme;
    });
}

void MindMap::addChildNode()
{
    MindMapNode *node = cancelEditorModes();
    if (!node)
        return;
    forceSingleSelection();
    addTopicAndEdit(*this, localized("action_add_topic"),
                    [this, node] { return internalAddChildNode(node); });
}

void MindMap::addChildNodeAtLocation(const QPointF &location)
{
    MindMapNode *node = cancelEditorModes();
    if (!node)
        return;
    forceSingleSelection();
    // This test is needed here because addMindMapNodeAsChild is called directly, past the one in
    // internalAddChildNode.
    if (node->collapsed())
        return;
    addTopicAndEdit(*this, localized("action_add_topic"),
                    [this, node, &location] { return addMindMapNodeAsChild(node, location); });
}

void MindMap::addSiblingNode()
{
    MindMapNode *node = cancelEditorModes();
    if (!node)
        return;
    forceSingleSelection();
    addTopicAndEdit(*this, localized("action_add_topic"),
                    [this, node] { return internalAddSiblingNode(node); });
}

void MindMap::addSiblingNodeAtLocation(const QPointF &location)
{
    MindMapNode *node = cancelEditorModes();
    // Central themes are turned away before any undo state is taken, since the lambda below uses
    // the parent without testing it.
    if (!node || !node->parent())
        return;
    MindMapNode *parent = node->parent();
    addTopicAndEdit(*this, localized("action_add_topic"), [this, node, parent, &location] {
        MindMapNode *sibling = addMindMapNodeAsChild(parent, location);
        moveChildTo(parent, sibling, parent->indexOfChild(node) + 1);
        return sibling;
    });
}

void MindMap::insertSiblingNode()
{
    MindMapNode *node = cancelEditorModes();
    if (!node)
        return;
    forceSingleSelection();
    addTopicAndEdit(*this, localized("action_add_topic"),
                    [this, node] { return internalInsertSiblingNode(node); });
}

void MindMap::insertNode()
{
    cancelEditorModes();
    forceSingleSelection();
    // With a parent relation selected, the topic it leads to becomes the target, so the new topic
    // lands between the two ends of that line.
    MindMapNode *target = selectedNode();
    if (!target && selectedElementType() == ElementTypeParentRelation)
        target = static_cast<ParentRelation *>(selectedElement())->node();
    if (!target)
        return;
    addTopicAndEdit(*this, localized("action_add_topic"),
                    [this, target] { return internalInsertNode(target); });
}

// Unlike addChildNode, this opens no undo step, no batch and no editor, and leaves the selection
// as it is apart from what cancelEditorModes does. The result is null when the topic is refused.
// The two functions below work the same way.
MindMapNode *MindMap::addChildToNode(MindMapNode *node)
{
    cancelEditorModes();
    return internalAddChildNode(node);
}

MindMapNode *MindMap::addSiblingToNode(MindMapNode *node)
{
    cancelEditorModes();
    return internalAddSiblingNode(node);
}

MindMapNode *MindMap::insertSiblingToNode(MindMapNode *node)
{
    cancelEditorModes();
    return internalInsertSiblingNode(node);
}

void MindMap::applyExtractedText(const QString &text, quint64 textFormat, qint64 command)
{
    MindMapNode *node = cancelEditorModes();
    if (!node)
        return;
    prepareUndoableOperation(localized("action_add_topic"));
    beginUpdate();
    MindMapNode *created = nullptr;
    // Command 0 makes a sibling, 1 a child and 2 a topic above node; another value creates
    // nothing, and created stays null.
    if (command == 0)
        created = internalAddSiblingNode(node);
    else if (command == 1)
        created = internalAddChildNode(node);
    else if (command == 2)
        created = internalInsertNode(node);
    if (created) {
        created->setText(text, textFormat);
        setSelectedElement(created);
        scrollSelectedElementVisible();
    }
    endUpdate();
}

MindMapNode *MindMap::textDropped(const QString &text, const QPointF &location)
{
    const StyledText styled = MarkdownSpanParser::plainTextAsAttributedString(text, QFont(), 0, {});
    // With the last argument true, the other overload reads only the characters of the styled
    // text, so the font passed above does not reach the topic.
    return textDropped(styled, location, true);
}

// The parent is looked for in order: the topic under the drop point, the selected topic, then the
// topic that holds the selected text or image. When none is found, the text becomes a new central
// theme.
MindMapNode *MindMap::textDropped(const StyledText &text, const QPointF &location, bool asPlainText)
{
    cancelEditorModes();
    pushStateToUndoManager(localized("action_add_topic"));
    MindMapNode *parent = hitTestNodes(location, nullptr);
    // This must be remembered now, because parent may be filled from the selection below and would
    // then no longer tell where the drop landed.
    const bool droppedOnTopic = parent != nullptr;
    if (parent) {
        setSelectedElement(parent);
    } else {
        forceSingleSelection();
        parent = selectedNode();
        if (!parent) {
            const int type = selectedElementType();
            if (type == ElementTypeText || type == ElementTypeImage) {
                CompositeElement *container
                    = static_cast<ContainedElement *>(selectedElement())->container();
                parent = container ? container->asNode() : nullptr;
            }
        }
    }

    if (!parent) {
        beginUpdate();
        MindMapNode *theme = internalAddCentralTheme(text.string());
        theme->setEditingState(0);
        theme->setLocation(location);
        if (defaultWordWrapWanted())
            theme->applyDefaultWrap();
        setSelectedElement(theme);
        recordChanges(cScrollSelectionVisible);
        endUpdate();
        return theme;
    }

    beginUpdate();
    MindMapNode *child = addMindMapNodeAsChild(parent, location);
    if (asPlainText) {
        child->setText(text.string(), PlainTextFormat);
    } else {
        // The markup is built against the child's own font and effects, so its state is validated
        // before they are read.
        child->validateNodeState();
        bool isPlain = false;
        const QString markup = RichTextSpanParser::attributedStringToMarkup(
            text, child->font().value_or(QFont()), child->fontEffects(), &isPlain);
        // The converter reports through isPlain whether the text needs markup, and the format
        // stored with the text has to agree with that.
        child->setText(markup, isPlain ? PlainTextFormat : RichMarkupFormat);
    }
    if (defaultWordWrapWanted())
        child->applyDefaultWrap();
    else
        child->validateNodeState();
    // A drop on a topic would leave the child lying on top of it, so the engine places it. A drop
    // elsewhere keeps the drop point.
    if (droppedOnTopic && !child->isAutoLayout())
        engine().assignDefaultNodeLocation(child);
    setSelectedElement(child);
    recordChanges(cScrollSelectionVisible);
    endUpdate();
    return child;
}

MindMapNode *MindMap::addBrainstormNodeWithText(const QString &text)
{
    cancelEditorModes();
    prepareUndoableOperation(localized("action_add_topic"));
    beginUpdate();
    MindMapNode *theme = internalAddCentralTheme(text);
    theme->setDefaultLayoutMode(0);
    if (defaultWordWrapWanted())
        theme->applyDefaultWrap();
    else
        theme->validateNodeState();
    // If the new theme is itself the main one, it stays where internalAddCentralTheme put it; only
    // further themes are spread out by the engine.
    if (theme != mainCentralTheme())
        engine().assignBrainstormNodeLocation(theme);
    endUpdate();
    return theme;
}

void MindMap::editText()
{
    // The element is noted before the editor modes end and the selection is narrowed. If either
    // step changes the selected element, nothing opens.
    MindMapElement *focused = selectedElement();
    cancelEditorModes();
    forceSingleSelection();
    if (!focused || focused != selectedElement() || !focused->isVisible() || !m_nodeEditor)
        return;
    if (focused->elementType() == ElementTypeText)
        m_nodeEditor->startEditingText(static_cast<MindMapText *>(focused), MindMapUndoState(),
                                       false);
    else if (focused->elementType() == ElementTypeNode)
        m_nodeEditor->startEditingExistingNode(static_cast<MindMapNode *>(focused));
}

void MindMap::makeMainCentralTheme()
{
    MindMapNode *node = cancelEditorModes();
    // Only a central theme other than the present main one gets through, so a call without effect
    // leaves no undo step.
    if (!node || node->parent() || node == mainCentralTheme())
        return;
    // The setter records the one undo step.
    setMainCentralTheme(node);
}
