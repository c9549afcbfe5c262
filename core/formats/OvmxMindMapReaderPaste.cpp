// Pasting native fragments from the general pasteboard into a map.

#include "core/formats/OvmxMindMapReader.h"

#include "core/formats/OvmxMindMapWriter.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/model/MindMap.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"
#include "core/styles/StyleSheet.h"
#include "core/support/ValueForms.h"
#include "core/support/XmlElementUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/RectRules.h"

#include <cstring>

namespace {

// Reads the native XML fragment on the general pasteboard into an open map and selects what came
// in. One reader object serves one paste: it parses the data, checks the root element and lets the
// type stored with the selection decide whether topics, pictures or labels are read. Each of these
// paths takes its place in the map from the current selection, so that place is settled before the
// new elements replace the selection. For topics and pictures, the images they refer to are also
// copied from the clipboard image store into the map's own.
void failPaste(Error *error, qint64 code, const char *reasonKey)
{
    setError(error,
             OrvellaErrorWithDetails(code, localized("error_caption"), localized(reasonKey)));
}

// The area the map's content covers, hidden elements included.
QRectF visualAreaOf(MindMap *map)
{
    QList<MindMapNode *> nodes;
    nodes.reserve(map->nodes().size());
    // The map keeps its topics in smart pointers while the bounds helper takes plain ones; this
    // list only borrows them for the call.
    for (const auto &node : map->nodes())
        nodes.append(node.get());
    if (nodes.isEmpty())
        return {};
    // The bounds read below come from the elements' current state, so that is brought up to date
    // first.
    map->validateElementStates();
    QRectF area = MindMapNode::boundsOfMindMapNodes(nodes, true, true);
    // What a cross-link carries and a custom path can reach beyond the topics, so each step takes
    // the area so far and returns it widened.
    for (const auto &link : map->crossLinks()) {
        area = link->unionContainedElementBounds(area);
        area = link->unionCustomRelationPath(area);
    }
    for (const auto &group : map->nodeGroups())
        area = rectUnion(area, group->bounds());
    return area;
}

} // namespace

// Builds a temporary reader for this one paste, so nothing read here carries over to the next. A
// null map gives false and leaves the error untouched.
bool OvmxMindMapReader::pasteFromClipboard(MindMap *mindMap, bool asCentralTheme, Error *error)
{
    if (!mindMap)
        return false;
    return OvmxMindMapReader(mindMap).internalPasteFromClipboard(asCentralTheme, error);
}

bool OvmxMindMapReader::internalPasteFromClipboard(bool asCentralTheme, Error *error)
{
    // Set before any element is read and not reset here, as the reader does not outlive the paste.
    m_isPasting = true;
    const Pasteboard &pasteboard = Pasteboard::generalPasteboard();
    const QString type = QString::fromLatin1(MindMapPasteboardType);
    if (pasteboard.availableTypeFromArray({type}).isNull()) {
        failPaste(error, 1, "db_unspecified_error");
        return false;
    }
    const QByteArray data = pasteboard.dataForType(type);
    if (data.isNull()) {
        failPaste(error, 1, "db_unspecified_error");
        return false;
    }
    auto document = std::make_unique<pugi::xml_document>();
    // The parser works on its own copy of the bytes, and the size is passed along, so the data
    // needs no terminator. Data that is present but empty gets past the null check above and ends
    // here as a parse failure with code 2.
    const pugi::xml_parse_result result = document->load_buffer(
        data.constData(), size_t(data.size()), pugi::parse_default, pugi::encoding_auto);
    const pugi::xml_node root = document->document_element();
    if (!result || !root || std::strcmp(root.name(), cOrvellaRootTagName) != 0) {
        failPaste(error, 2, "db_unspecified_error");
        return false;
    }
    // Node handles of pugixml do not own their tree, so the reader keeps the document for as long
    // as elements are read. Moving the pointer leaves the document where it is, and root stays
    // valid.
    m_document = std::move(document);
    readDocumentProperties(root);
    const pugi::xml_node selection = firstElementForName(root, "selection");
    if (!selection)
        return false;
    switch (stringToElementType(attributeAsString(selection, "type"))) {
    case ElementTypeNode:
        return internalPasteNodes(selection, asCentralTheme, error);
    case ElementTypeImage:
        return internalPasteImages(selection, error);
    case ElementTypeText:
        return internalPasteTexts(selection, error);
    default:
        return false;
    }
}

// Reads the topics, links them under the target or leaves them as themes of their own, then
// styles, places and selects them. The target stays null when a central theme is asked for or
// nothing is selected; a null target means that the roots become themes.
bool OvmxMindMapReader::internalPasteNodes(pugi::xml_node selection, bool asCentralTheme,
                                           Error *error)
{
    MindMapNode *target = nullptr;
    if (!asCentralTheme) {
        target = m_mindMap->selectedNode();
        if (!target) {
            if (MindMapElement *focused = m_mindMap->selectedElement()) {
                const int type = focused->elementType();
                // The cast holds only for pictures and labels, hence the type test. A selected
                // picture or label stands for the topic holding it; if its container is not a
                // topic, or something else such as a link is selected, the paste is refused before
                // the map is changed.
                CompositeElement *container = type == ElementTypeImage || type == ElementTypeText
                    ? static_cast<ContainedElement *>(focused)->container()
                    : nullptr;
                target = container ? container->asNode() : nullptr;
                if (!target) {
                    failPaste(error, 1, "error_paste_no_topic_selected");
                    return false;
                }
            }
        }
    }

    // Measured before reading, since afterwards the pasted topics would count as part of the area
    // they have to be placed beside.
    const QRectF visualArea = visualAreaOf(m_mindMap);
    // Topics read from here on are found by their index: with 12 topics in the map, the new ones
    // start at index 12.
    const qsizetype firstNew = m_mindMap->nodes().size();
    readNodes(selection);
    readCrossLinks(selection);
    readNodeGroups(selection);
    // A fragment without topics counts as success and leaves the selection as it was.
    if (m_mindMap->nodes().size() == firstNew)
        return true;
    mergeReferencedImagesFromClipboard();

    // The roots are collected before any linking, because having no parent is what tells them from
    // the other pasted topics, and linking to a target ends that.
    QList<MindMapNode *> roots;
    for (qsizetype i = firstNew; i < m_mindMap->nodes().size(); ++i) {
        MindMapNode *node = m_mindMap->nodes().at(i).get();
        if (!node->parent())
            roots.append(node);
    }
    for (MindMapNode *root : std::as_const(roots))
        root->linkToParent(target);
    m_mindMap->rethinkCentralThemes();

    const NodeLayoutParams themeLayout = NodeLayoutParams::getCentralThemeLayoutParams();
    for (MindMapNode *root : std::as_const(roots)) {
        if (!root->parent() && root->layoutMode() == 0 && themeLayout.isAutoLayout())
            root->setLayout(themeLayout);
        // The level a topic had in the map it was copied from decides its restyling. At level 1
        // only the root's palette colour is reset; at level 0 its direct children are reset too,
        // so a copied theme with three children gets four resets. Deeper roots take the style
        // sheet for their whole subtree, if the map has one.
        if (root->originalLevel() == 1) {
            root->resetPaletteColor();
        } else if (root->originalLevel() == 0) {
            root->resetPaletteColor();
            for (MindMapNode *child : root->children())
                child->resetPaletteColor();
        } else if (const auto &sheet = m_mindMap->styleSheet()) {
            sheet->applyStyleToSubTree(root);
        }
    }
    m_mindMap->nodesLoadedFromIndex(firstNew);

    if (target) {
        // A collapsed target would hide the topics just pasted under it.
        target->setCollapsed(false);
        // Pasted roots still stand where they stood in the copied map; under a freely placed
        // parent that spot may hold another topic, so each branch gets a free place instead.
        if (!target->isAutoLayout() && (target->layoutMode() == 0 || target->layoutMode() == 1)) {
            m_mindMap->validateElementStates();
            for (MindMapNode *root : std::as_const(roots))
                MindMapLayoutEngine::layoutEngine().positionBranch(root);
        }
    } else {
        // Without a target, whole branches are moved, not just their roots, so the topics keep
        // their positions relative to each other.
        QList<MindMapNode *> pasted;
        for (MindMapNode *root : std::as_const(roots))
            root->collectNodeAndChildrenInArray(pasted);
        m_mindMap->validateElementStates();
        const QRectF bounds = MindMapNode::boundsOfMindMapNodes(pasted, true, false);
        // Puts the left edge of the pasted block 50 units right of the old content and lines up
        // the vertical middles. If the old area ends at x 800 with its middle at y 300, and the
        // block starts at x 100 with its middle at y 50, dx is 750 and dy is 250, so the block
        // starts at x 850.
        const qreal dx = rectMaxX(visualArea) - rectMinX(bounds) + 50;
        const qreal dy = rectMidY(visualArea) - rectMidY(bounds);
        MindMapNode::translateMindMapNodes(pasted, dx, dy);
    }

    // The first root replaces the old selection and the others join it, so the selection ends up
    // holding just the pasted roots.
    for (qsizetype i = 0; i < roots.size(); ++i) {
        if (i == 0)
            m_mindMap->setSelectedElement(roots.at(i));
        else
            m_mindMap->toggleSelection(roots.at(i), false);
    }
    return true;
}

// Needs a selected topic; unlike topic pasting, it does not fall back to the container of a
// selected picture or label.
bool OvmxMindMapReader::internalPasteImages(pugi::xml_node selection, Error *error)
{
    MindMapNode *node = m_mindMap->selectedNode();
    if (!node) {
        failPaste(error, 1, "error_paste_image_only_in_topics");
        return false;
    }
    bool added = false;
    for (pugi::xml_node element = selection.child("image"); element;
         element = element.next_sibling("image")) {
        MindMapImage *image = readCustomImage(element, node);
        if (!image)
            continue;
        // The flag, not the loop position, marks the first picture, because elements that could
        // not be read are skipped and the first success must replace the selection.
        if (!added)
            m_mindMap->setSelectedElement(image);
        else
            m_mindMap->toggleSelection(image, false);
        added = true;
    }
    mergeReferencedImagesFromClipboard();
    return added;
}

// Labels can go onto topics and links alike. A selected picture or label passes them on to its own
// container, so pasting with a label selected adds siblings to it; any other selection gives
// false.
bool OvmxMindMapReader::internalPasteTexts(pugi::xml_node selection, Error *)
{
    MindMapElement *focused = m_mindMap->selectedElement();
    CompositeElement *owner = nullptr;
    if (focused) {
        const int type = focused->elementType();
        if (type == ElementTypeImage || type == ElementTypeText)
            owner = static_cast<ContainedElement *>(focused)->container();
        else if (type == ElementTypeNode || isLinkElementType(type))
            owner = static_cast<CompositeElement *>(focused);
    }
    if (!owner)
        return false;
    bool added = false;
    for (pugi::xml_node element = selection.child("text"); element;
         element = element.next_sibling("text")) {
        MindMapText *label = readText(element, owner);
        if (!label)
            continue;
        if (!added)
            m_mindMap->setSelectedElement(label);
        else
            m_mindMap->toggleSelection(label, false);
        added = true;
    }
    return added;
}

// Runs after reading, once the referenced names are known. Copies just those images, from the
// clipboard store into the map's store, the reverse of what copying does.
void OvmxMindMapReader::mergeReferencedImagesFromClipboard()
{
    if (m_referencedImages.isEmpty() || !m_mindMap || !m_mindMap->imageStore())
        return;
    m_mindMap->imageStore()->copyImages(
        QStringList(m_referencedImages.cbegin(), m_referencedImages.cend()),
        CustomImageStore::clipboardImageStore().get());
}
