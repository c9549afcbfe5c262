/*
 * Turns an OPML document into topics. handleRootElement gathers the outlines directly below the
 * body, may make a topic from the head's title to hold them, and passes them one by one to
 * handleNodeElement. That walks the subtree with its own stack, while addOutlineTopic makes and
 * fills each topic. A topic exists before the outlines below it are read, because each new topic
 * is linked to its parent at once.
 */
#include "core/formats/OpmlMindMapImporter.h"

#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/support/XmlElementUtils.h"
#include "platform/foundation/UserDefaults.h"

#include <QList>

namespace {

constexpr quint64 PlainTextFormat = 1;

// The checkbox an outline asks for: -1 none, 0 not done, 1 done. May strip a "[x]" or "[ ]"
// prefix from the text.
int outlineCheckboxState(pugi::xml_node element, QString &text)
{
    // The first of these attributes present decides; any other value means no checkbox.
    struct CheckboxAttribute
    {
        const char *name;
        const char *done;
        const char *notDone;
    };
    static constexpr CheckboxAttribute attributes[] = {
        {"checked", "true", "false"},
        {"_checked", "true", "false"},
        {"_status", "checked", "unchecked"},
    };
    for (const CheckboxAttribute &attribute : attributes) {
        const QString value = attributeAsString(element, attribute.name);
        if (value.isNull())
            continue;
        if (value == QLatin1String(attribute.done))
            return 1;
        if (value == QLatin1String(attribute.notDone))
            return 0;
        // An unknown value ends the search too: with _checked="yes", neither a later _status nor a
        // "[x]" in the text is looked at, and the text keeps its prefix.
        return -1;
    }
    const bool done = text.startsWith(QLatin1String("[x]"));
    if (done || text.startsWith(QLatin1String("[ ]"))) {
        // "[x] Buy milk" becomes "Buy milk" and answers 1; a bare "[ ]" leaves an empty text and
        // answers 0. The match is exact, so "[X]" stays in the text.
        text = text.mid(3).trimmed();
        return done ? 1 : 0;
    }
    return -1;
}

} // namespace

QString OpmlMindMapImporter::formatName() const
{
    return QStringLiteral("OPML");
}

bool OpmlMindMapImporter::handleRootElement(const pugi::xml_document &document)
{
    const pugi::xml_node root = document.document_element();
    if (!root)
        return false;
    const pugi::xml_node body = firstElementForName(root, "body");
    if (!body)
        return false;
    QList<pugi::xml_node> outlines;
    for (pugi::xml_node outline : body.children("outline"))
        outlines.append(outline);

    MindMapNode *parent = nullptr;
    // A single outline can be the top topic itself. Two or more need a common parent, made from
    // the title; without a title the parent stays null and each outline is linked to none.
    if (outlines.size() >= 2) {
        const QString title
            = getFirstTextValue(firstElementForName(firstElementForName(root, "head"), "title"));
        if (!title.isEmpty()) {
            parent = addNodeLoadingAtLocation(center());
            parent->setText(title, PlainTextFormat);
            if (UserDefaults::standardUserDefaults().boolForKey(
                    QStringLiteral("applyDefaultWordWrap")))
                parent->applyDefaultWrap();
        }
    }
    for (pugi::xml_node outline : std::as_const(outlines))
        handleNodeElement(outline, parent);
    // A body without outlines counts as read, though it gives no topics.
    return true;
}

MindMapNode *OpmlMindMapImporter::handleNodeElement(pugi::xml_node element, MindMapNode *parent)
{
    MindMapNode *topic = addOutlineTopic(element, parent);
    // Each level keeps the next outline to read and the topic it goes below; document order
    // without recursion, however deep the outline.
    struct Level
    {
        pugi::xml_node next;
        MindMapNode *parent;
    };
    QList<Level> pending {{element.child("outline"), topic}};
    while (!pending.isEmpty()) {
        Level &level = pending.last();
        // A topic without outlines below it pushes a level whose next is null; the following round
        // drops it here and goes on with the level above.
        if (!level.next) {
            pending.removeLast();
            continue;
        }
        const pugi::xml_node outline = level.next;
        // Move on before the append below: it may reallocate the list and leave the level
        // reference dangling. For A holding B and C, with D below B, the topics are made in the
        // order A, B, D, C.
        level.next = outline.next_sibling("outline");
        MindMapNode *child = addOutlineTopic(outline, level.parent);
        pending.append({outline.child("outline"), child});
    }
    return topic;
}

MindMapNode *OpmlMindMapImporter::addOutlineTopic(pugi::xml_node element, MindMapNode *parent)
{
    MindMapNode *topic = addNodeLoadingAtLocation(center());
    topic->linkToParent(parent);
    QString text = attributeAsString(element, "text");
    if (text.isNull())
        text = QStringLiteral("unnamed");
    // Must run before setText, since it may cut the checkbox prefix from the text.
    const int checkbox = outlineCheckboxState(element, text);
    topic->setText(text, PlainTextFormat);
    const QString note = attributeAsString(element, "_note");
    if (!note.isEmpty())
        topic->setNote(note, PlainTextFormat);
    // With -1 the topic's checkbox mode and progress are left untouched.
    if (checkbox >= 0) {
        topic->setCheckboxMode(1);
        topic->setProgress(checkbox == 1 ? 100 : 0);
    }
    return topic;
}
