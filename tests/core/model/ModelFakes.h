/*
 * Lets a test build a small map by hand and record what the model tells its listeners. The free
 * add functions put topics, cross-links and fake contained elements into a MindMap through its own
 * add calls, with ModelTestAccess setting the state those calls do not. The recorders append short
 * text entries to a CallLog owned by the test, and several can share one log. Two of the editors
 * also run optional hooks, so a test can act in the middle of a notification. A log is borrowed by
 * raw pointer and has to outlive the recorders attached to it.
 */
#pragma once

// Test doubles shared by the model tests: contained elements with a fixed size, recording
// listeners and a recording document.

#include "core/model/MindMap.h"
#include "core/model/elements/CompositeElement.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/interfaces/HierarchyListener.h"
#include "core/model/interfaces/MindMapDocument.h"
#include "core/model/interfaces/MindMapModelessEditor.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/model/interfaces/SearchMatchListener.h"
#include "platform/foundation/UndoManager.h"

#include <QStringList>

#include <functional>
#include <ostream>

// Readable failure messages for call logs.
[[maybe_unused]] static void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

// Reaches state that only later stages (loading, search, topic text) set.
class ModelTestAccess
{
public:
    // Replaces the whole value; a state set earlier is not merged in.
    static void setLoadingState(MindMap &map, quint64 state) { map.m_loadingState = state; }
    static void appendSearchMatch(MindMap &map, MindMapElement *element)
    {
        // shared_from_this() needs an element that a shared_ptr already owns; on any other element
        // it throws std::bad_weak_ptr.
        map.m_searchMatches.append(element->shared_from_this());
        element->setSearchMatch(true);
    }
    // The format is written after the text, so the value passed in is the one that stands,
    // whatever storeText() does with it.
    static void setText(MindMapNode &node, const QString &text, quint64 format)
    {
        node.storeText(text);
        node.m_textFormat = format;
    }
    // Creating a topic or changing it can leave update bits behind. Zeroing them first means that
    // a later check sees just what the step under test has set.
    static void clearUpdateState(MindMapNode &node) { node.m_updateState = 0; }
    // Whether the topic holds the state few topics have apart.
    static bool hasExtras(const MindMapNode &node) { return node.m_extras != nullptr; }
    // A selection of several element kinds, as a drag selection makes it.
    static void appendToSelection(MindMap &map, MindMapElement *element)
    {
        // The present selection is kept, so one call per element builds up a mixed selection. List
        // and element flag are set together to keep them in step.
        map.m_selection.append(element);
        element->setIsSelected(true);
    }
};

// A label or floating picture with a fixed size around its location.
class FakeContained : public ContainedElement
{
public:
    // The base class learns its container here, but the element does not enter the container's
    // list. addFake() does that second step; a test that needs an unlisted element constructs one
    // directly.
    FakeContained(CompositeElement *container, int type, bool nested = false,
                  QSizeF size = {10, 10})
        : ContainedElement(container)
        , m_type(type)
        , m_nested(nested)
        , m_size(size)
    { }
    int elementType() const override { return m_type; }
    bool isNestedLabel() const override { return m_nested; }
    QRectF bounds() const override
    {
        // The location is the centre, so half the size goes to each side: at (0, 0) the default 10
        // x 10 gives a rectangle from -5 to 5 on both axes.
        const QPointF centre = location();
        return {centre.x() - m_size.width() / 2, centre.y() - m_size.height() / 2, m_size.width(),
                m_size.height()};
    }
    // Counts the calls and does no work, so a test can tell a real move from one that was ignored.
    void validateState() override { ++validations; }

    int validations = 0;

private:
    int m_type;
    bool m_nested;
    QSizeF m_size;
};

// Adds a fake label or picture to a composite the way the real adders do.
inline FakeContained *addFake(CompositeElement *container, int type, bool nested = false)
{
    auto element = std::make_shared<FakeContained>(container, type, nested);
    // Read before the move, because `element` is empty afterwards. The container then holds the
    // ownership, so the returned pointer is good for as long as the element stays listed or
    // something else shares it.
    FakeContained *raw = element.get();
    container->addContainedElement(std::move(element));
    return raw;
}

// A cross-link that belongs to the map, between two topics or none.
inline CrossLink *addCrossLink(MindMap &map, MindMapNode *source = nullptr,
                               MindMapNode *target = nullptr)
{
    // With both ends left null the link is in the map but joins nothing, which is enough when a
    // test just needs a container that is not a topic.
    return map.internalAddCrossLinkFromSource(source, target);
}

// A central theme, listed as such.
inline MindMapNode *addTheme(MindMap &map, const QString &text = QString())
{
    // A null parent makes this a root topic, placed at the origin.
    MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {});
    ModelTestAccess::setText(*theme, text, 1);
    // Has to follow the add: the topic must be in the map before the central themes are worked out
    // again.
    map.rethinkCentralThemes();
    return theme;
}

// Leaves the list of central themes as it is, since a topic under a parent does not belong there.
// For a root topic use addTheme(), which refreshes that list.
inline MindMapNode *addChild(MindMap &map, MindMapNode *parent, const QString &text = QString())
{
    MindMapNode *child = map.addMindMapNodeAsChild(parent, {});
    ModelTestAccess::setText(*child, text, 1);
    return child;
}

// A chain as the readers build it: loading topics linked without per-topic walks.
inline QList<MindMapNode *> addChain(MindMap &map, int length)
{
    QList<MindMapNode *> chain;
    chain.reserve(length);
    for (int i = 0; i < length; ++i) {
        // Each topic hangs under the one made before it: length 3 gives a root, its child and its
        // grandchild. The first has no predecessor and stays unlinked, and length 0 returns an
        // empty list.
        MindMapNode *node = map.addNodeLoadingAtLocation({});
        if (!chain.isEmpty())
            node->linkToParent(chain.constLast());
        chain.append(node);
    }
    // Runs after the whole chain is linked and goes from the root down, so a topic's parent has
    // had its loaded() call before the topic gets its own.
    for (MindMapNode *node : std::as_const(chain))
        node->loaded();
    // Once for the finished chain, when the parent links that tell a root from a child are all in
    // place.
    map.rethinkCentralThemes();
    return chain;
}

// Every listener writes into one log so that the order across listeners can be checked.
using CallLog = QStringList;

// Logs the calls that tests compare and answers the others with null, false, an empty image or an
// empty body. Those silent calls leave no entry, so an exact log comparison says nothing about
// them.
class RecordingNodeEditor : public MindMapNodeEditor
{
public:
    explicit RecordingNodeEditor(CallLog *log)
        : m_log(log)
    { }

    // Optional hooks, skipped when empty. They run after the entry of their own call is written,
    // so whatever a hook causes to be logged comes later in the log.
    std::function<void()> onCancelEditorModes;
    std::function<void()> onSelectedElementChanged;
    std::function<void()> onScrollElementVisible;

    MindMap *mindMap() const override { return nullptr; }
    void mindMapLoaded(qint32 kind) override { add(QStringLiteral("editor.loaded %1").arg(kind)); }
    void startEditingNewNode(MindMapNode *, const MindMapUndoState &state) override
    {
        // The undo state's bytes become part of the entry, so a comparison also covers which state
        // was handed over.
        add(QStringLiteral("editor.startEditingNewNode ") + QString::fromLatin1(state.bytes()));
    }
    void startEditingExistingNode(MindMapNode *) override { add("editor.startEditingExisting"); }
    void startEditingText(MindMapText *, const MindMapUndoState &, bool) override
    {
        add("editor.startEditingText");
    }
    void cancelEditorModes() override
    {
        add("editor.cancelEditorModes");
        if (onCancelEditorModes)
            onCancelEditorModes();
    }
    void mindMapChanged() override { add("editor.mindMapChanged"); }
    void selectedElementChanged() override
    {
        add("editor.selectedElementChanged");
        if (onSelectedElementChanged)
            onSelectedElementChanged();
    }
    void updateElementTools(MindMapElement *element) override
    {
        add(element ? "editor.updateElementTools element" : "editor.updateElementTools nil");
    }
    void scrollElementVisible(MindMapElement *) override
    {
        add("editor.scrollElementVisible");
        if (onScrollElementVisible)
            onScrollElementVisible();
    }
    // Logs the same entry for either value of the flag and, unlike the overload without it, does
    // not run the hook.
    void scrollElementVisible(MindMapElement *, bool) override { add("editor.scrollAnimated"); }
    // Shares its entry with the overload below, so the log does not tell the two apart.
    void scrollElementToCenter(MindMapElement *) override { add("editor.scrollToCenter"); }
    void scrollElementToCenter(MindMapElement *, bool) override { add("editor.scrollToCenter"); }
    void scrollMindMapToCenter() override { add("editor.scrollMapToCenter"); }
    std::shared_ptr<BezierPath> buildDragSelectorPath() override { return nullptr; }
    NodeCreatorTools *elementTools() override { return nullptr; }
    void createToolInvokedAt(const QPointF &) override { }
    void createToolMoved(qint64) override { }
    void hideTopicToolLongPressed(const QPointF &) override { }
    void relinkRelationTo(bool, const QPointF &) override { }
    void relinkRelationToolMoved(bool, const QPointF &) override { }
    void invokeElementActionBar() override { }
    void openFullSizeImage() override { }
    QImage getFullSizeImage(MindMapImage *) override { return {}; }
    QImage getFullSizeEmbeddedImage(MindMapNode *) override { return {}; }
    void enterGroupEditMode() override { }
    // Leaves the caller's structure untouched; it keeps the values it had before the call.
    void getEditorScrollState(MindMapEditorScrollState *) override { }
    void setEditorScrollState(MindMapEditorScrollState *) override
    {
        add("editor.setEditorScrollState");
    }
    bool isReadOnly() const override { return false; }
    bool isFocused() const override { return false; }

private:
    void add(const QString &entry) { m_log->append(entry); }
    // Picked for plain literals, since passing one as const char * needs no conversion to QString.
    void add(const char *entry) { m_log->append(QString::fromLatin1(entry)); }
    CallLog *m_log;
};

// The given name leads each entry, so two editors on one log can be told apart: the name "notes"
// logs "notes.before nil" when the selection is about to become empty.
class RecordingModelessEditor : public MindMapModelessEditor
{
public:
    RecordingModelessEditor(CallLog *log, const char *name)
        : m_log(log)
        , m_name(QString::fromLatin1(name))
    { }

    std::function<void()> onBeforeChangingSelection;

    void beforeChangingSelection(MindMapElement *element) override
    {
        add(QStringLiteral("before ") + describe(element));
        // Comes after the "before" entry, so a hook that changes the selection again adds its
        // entries behind it.
        if (onBeforeChangingSelection)
            onBeforeChangingSelection();
    }
    void afterChangingSelection(MindMapElement *element) override
    {
        add(QStringLiteral("after ") + describe(element));
    }
    void dropSelection() override { add(QStringLiteral("dropSelection")); }
    void attributeChanged(MindMapElement *, quint64 attribute) override
    {
        add(QStringLiteral("attribute %1").arg(attribute));
    }

protected:
    void add(const QString &entry) { m_log->append(m_name + QLatin1Char('.') + entry); }
    static QString describe(MindMapElement *element)
    {
        return element ? QStringLiteral("element") : QStringLiteral("nil");
    }

private:
    CallLog *m_log;
    QString m_name;
};

// Uses the fixed prefix "outliner.", so two of these on one log would look alike. Attribute
// changes are logged without their number, unlike in RecordingModelessEditor.
class RecordingHierarchyListener : public HierarchyListener
{
public:
    explicit RecordingHierarchyListener(CallLog *log)
        : m_log(log)
    { }

    void beforeChangingSelection(MindMapElement *element) override
    {
        add(element ? "outliner.before element" : "outliner.before nil");
    }
    void afterChangingSelection(MindMapElement *element) override
    {
        add(element ? "outliner.after element" : "outliner.after nil");
    }
    void dropSelection() override { add("outliner.dropSelection"); }
    void attributeChanged(MindMapElement *, quint64) override { add("outliner.attribute"); }
    void hierarchyChanged() override { add("outliner.hierarchyChanged"); }
    bool isFocused() const override { return false; }

private:
    void add(const char *entry) { m_log->append(QString::fromLatin1(entry)); }
    CallLog *m_log;
};

class RecordingSearchListener : public SearchMatchListener
{
public:
    explicit RecordingSearchListener(CallLog *log)
        : m_log(log)
    { }
    void searchMatchesChanged() override { m_log->append(QStringLiteral("search.changed")); }

private:
    CallLog *m_log;
};

// Keeps the kinds of change in the order they arrive. Tests compare the length of `changes` before
// and after a step to see whether it marked the map.
class RecordingDocument : public MindMapDocument
{
public:
    std::shared_ptr<UndoManager> undoManager() override { return manager; }
    void updateChangeCount(DocumentChangeType change) override
    {
        changes.append(change);
        // Goes up for any kind of change and stays up until a test resets the field.
        edited = true;
    }
    bool isDocumentEdited() const override { return edited; }

    // Made once with the document, so repeated calls to undoManager() share one manager unless a
    // test puts another in its place.
    std::shared_ptr<UndoManager> manager = std::make_shared<UndoManager>();
    QList<DocumentChangeType> changes;
    bool edited = false;
};
