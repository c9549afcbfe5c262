// Commands of MindMap that remove the selection and move map content through the general
// pasteboard: delete, cut, copy, paste, paste as list, a new map from the pasteboard and the
// outline copies.

#include "core/formats/MindMapConverter.h"
#include "core/formats/MindMapFormats.h"
#include "core/formats/OvmxMindMapReader.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/MindMapExportOptions.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/NodeGroup.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/images/CustomImageSettings.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/images/ImageSource.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"
#include "core/model/interfaces/MindMapRenderingView.h"
#include "core/model/interfaces/ModelDialogs.h"
#include "core/styles/StyleManager.h"
#include "core/support/DataUtils.h"
#include "core/support/PictureUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Pasteboard.h"

#include <QImage>
#include <QUrl>

namespace {

// internalPaste() hands this to setText() together with the validated pasteboard text.
constexpr quint64 PlainTextFormat = 1;

// The constant is a Latin-1 literal; as a QString it can be listed in availableTypeFromArray() and
// compared with the type that call returns.
QString mapPasteboardType()
{
    return QString::fromLatin1(MindMapPasteboardType);
}

// The address offered beside the text, a web address before a file list's first entry.
QUrl urlFromPasteboard(const Pasteboard &pasteboard)
{
    QString text = pasteboard.stringForType(PasteboardTypeURL);
    if (text.isEmpty())
        text = pasteboard.stringForType(PasteboardTypeFileURL);
    // Both forms may carry more lines (a title, further files); the address is the first.
    const QString first = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    // The first line can be blank although the text is not: text that starts with a line break
    // gives an empty section here.
    if (first.isEmpty())
        return {};
    // QUrl also accepts relative references, so a bare word such as "notes" parses as valid but
    // has no scheme. The scheme test turns such text away, and the caller sees an empty QUrl,
    // which it reads as "no link".
    const QUrl url(first);
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}

// Outline text for the plain-text type: the byte-order mark of the file form would reach other
// programs as a stray character.
QByteArray withoutByteOrderMark(const QByteArray &data)
{
    // The mark is three bytes long, so text that starts with it loses exactly those three; a mark
    // further inside the text is left alone.
    static const QByteArray mark("\xEF\xBB\xBF");
    return data.startsWith(mark) ? data.mid(mark.size()) : data;
}

// Takes over the pasteboard with a single text type. Empty data returns before declareTypes(), so
// an export that produced nothing leaves the user's earlier copy in place.
void putPlainText(const QByteArray &data)
{
    if (data.isEmpty())
        return;
    Pasteboard &pasteboard = Pasteboard::generalPasteboard();
    pasteboard.declareTypes({PasteboardTypeString});
    pasteboard.setData(data, PasteboardTypeString);
}

// Tries PNG before TIFF. A type that is offered but fails to decode does not end the search: the
// loop goes on to the next one, and a null image means that neither could be read.
QImage imageFromPasteboard(const Pasteboard &pasteboard)
{
    for (const QString &type : {PasteboardTypePNG, PasteboardTypeTIFF}) {
        if (!pasteboard.types().contains(type))
            continue;
        const QImage image = decodePictureData(pasteboard.dataForType(type));
        if (!image.isNull())
            return image;
    }
    return {};
}

// Looks at the offered types without decoding anything, so true does not promise a usable picture.
// newFromClipboard() therefore still checks the result of imageFromPasteboard() for null.
bool pasteboardHoldsImage(const Pasteboard &pasteboard)
{
    return !pasteboard.availableTypeFromArray({PasteboardTypePNG, PasteboardTypeTIFF}).isNull();
}

} // namespace

// Strikes the central themes off the list of selected root topics and expects nothing to be left.
// With themes A and B, the roots A and B give true; A alone fails when B cannot be removed, and A,
// B and a further topic fail at the final test. An empty selection is false, so deleteSelection()
// does not ask for confirmation then.
bool MindMap::selectionContainsAllNodes() const
{
    QList<MindMapNode *> roots = getSelectedRootNodes();
    if (roots.isEmpty())
        return false;
    for (const auto &theme : m_centralThemes) {
        if (!roots.removeAll(theme.get()))
            return false;
    }
    return roots.isEmpty();
}

// Collects the elements to remove, then takes them out one by one within a single update and a
// single undo step. Removing one element can take others from the list with it, so apart from
// topics each is checked against the map's present contents just before its turn.
void MindMap::deleteSelection()
{
    if (selectionContainsAllNodes()) {
        ModelDialogs *dialogs = ServiceRegistry<ModelDialogs>::registered();
        // Without a registered dialog service nobody can confirm, and that counts as a refusal:
        // the whole map is not deleted unasked.
        if (!dialogs
            || !dialogs->confirmAlert(localized("action_delete"),
                                      localized("editor_delete_all_topics_warning")))
            return;
    }
    // Held so that an element taken out along with an earlier one is recognised, not reused.
    QList<std::shared_ptr<MindMapElement>> doomed;
    // When the selected element is a topic, the root topics of the selection are removed and other
    // kinds of selected elements are not collected. The second branch gathers those kinds by a
    // combined type mask.
    if (selectedElementType() == ElementTypeNode) {
        for (MindMapNode *node : getSelectedRootNodes())
            doomed.append(node->shared_from_this());
    } else {
        for (MindMapElement *element :
             selection(ElementTypeCrossLink | ElementTypeParentRelation | ElementTypeImage
                       | ElementTypeText | ElementTypeNodeGroup))
            doomed.append(element->shared_from_this());
    }
    // Nothing to remove is no change and no undo step.
    if (doomed.isEmpty())
        return;

    beginUpdate();
    // The flags are reset while the list still names the matches; clearing the list first would
    // leave marked topics that nothing here could find again.
    for (const auto &match : std::as_const(m_searchMatches))
        match->setSearchMatch(false);
    m_searchMatches.clear();
    recordChanges(cSearchMatchesChanged);
    // Prepared before the first removal, so that all the removals below belong to one undo step.
    prepareUndoableOperation(localized("action_delete"));

    // Tells whether the owner of a picture or label, or a relation itself, is still part of the
    // map after the removals so far. A topic or cross link must be found in the map; a parent
    // relation counts as long as its topic is in the map and still has a parent. Null and other
    // kinds give false.
    const auto compositeInMap = [this](const CompositeElement *composite) {
        if (!composite)
            return false;
        if (composite->elementType() == ElementTypeNode)
            return isInNodes(static_cast<const MindMapNode *>(composite));
        if (composite->elementType() == ElementTypeCrossLink)
            return std::any_of(m_crossLinks.cbegin(), m_crossLinks.cend(),
                               [composite](const auto &link) { return link.get() == composite; });
        if (composite->elementType() == ElementTypeParentRelation) {
            const MindMapNode *node = static_cast<const ParentRelation *>(composite)->node();
            return node && node->parent() && isInNodes(node);
        }
        return false;
    };
    for (const auto &element : std::as_const(doomed)) {
        switch (element->elementType()) {
        case ElementTypeNode:
            removeMindMapNode(static_cast<MindMapNode *>(element.get()));
            break;
        case ElementTypeCrossLink:
            if (compositeInMap(static_cast<CrossLink *>(element.get())))
                removeCrossLink(static_cast<CrossLink *>(element.get()));
            break;
        case ElementTypeParentRelation:
            if (compositeInMap(static_cast<ParentRelation *>(element.get())))
                removeParentRelation(static_cast<ParentRelation *>(element.get()));
            break;
        case ElementTypeImage:
        case ElementTypeText: {
            // Both tests are needed. If a cross link and its label are selected and the link goes
            // first, the container is no longer in the map; if the container stays but has already
            // given up the element, the search among its contents fails. Either way there is
            // nothing left to remove.
            auto *contained = static_cast<ContainedElement *>(element.get());
            CompositeElement *container = contained->container();
            if (compositeInMap(container)
                && std::any_of(container->containedElements().cbegin(),
                               container->containedElements().cend(),
                               [contained](const auto &held) { return held.get() == contained; }))
                removeContainedElement(contained);
            break;
        }
        case ElementTypeNodeGroup: {
            auto *group = static_cast<NodeGroup *>(element.get());
            if (std::any_of(m_nodeGroups.cbegin(), m_nodeGroups.cend(),
                            [group](const auto &held) { return held.get() == group; }))
                removeNodeGroup(group);
            break;
        }
        default:
            break;
        }
    }
    endUpdate();
    if (m_imageStore)
        m_imageStore->dropUnusedImages();
}

// Deletes one topic but keeps its children, which move up to the topic's parent. For a topic
// without a parent they become parentless themselves. The selection is reduced to one element
// first, and a null result from the undo preparation ends the command before anything changes.
void MindMap::deleteAlt()
{
    forceSingleSelection();
    MindMapNode *node = prepareUndoableNodeOperation(localized("action_delete"));
    if (!node)
        return;
    beginUpdate();
    for (const auto &match : std::as_const(m_searchMatches))
        match->setSearchMatch(false);
    m_searchMatches.clear();
    recordChanges(cSearchMatchesChanged);

    node->setCollapsed(false);
    MindMapNode *parent = node->parent();
    // The last child first, each to the index the topic had, so the children keep their order
    // and take the topic's place.
    const qsizetype place = parent ? parent->indexOfChild(node) : NotFound;
    // The loop ends because setParent() takes the child out of this topic's list. Example: the
    // parent holds A, X, B and X holds c1, c2, so place is 1. Moving c2 to 1 gives A, c2, X, B;
    // moving c1 to 1 gives A, c1, c2, X, B; removing X leaves A, c1, c2, B. Inserting at the same
    // index each time is what keeps the order.
    while (node->childCount() > 0) {
        MindMapNode *child = node->children().constLast();
        child->setParent(parent);
        if (parent) {
            const qsizetype from = parent->indexOfChild(child);
            if (from != place)
                parent->moveChildFromIndex(from, place);
        }
    }
    removeMindMapNode(node);
    // Needed just for a parentless topic: its children have lost their parent as well, so the set
    // of central themes has changed.
    if (!parent)
        rethinkCentralThemes();
    if (MindMapNode *focused = selectedNode())
        forceNodeVisible(focused);
    endUpdate();
}

// Copies the selection if its focused element is a topic, picture or label, and reports whether it
// did. cut() depends on that answer, so a path that copies nothing must return false.
bool MindMap::internalCopy()
{
    MindMapElement *focused = selectedElement();
    cancelEditorModes();
    // Ending an editor mode can change the selection. The earlier pointer is merely compared here
    // and is not followed until it has proved to be the current selection still.
    if (!focused || focused != selectedElement())
        return false;
    const int type = focused->elementType();
    if (type != ElementTypeNode && type != ElementTypeImage && type != ElementTypeText)
        return false;
    OvmxMindMapWriter::copySelectionToClipboard(this);
    return true;
}

void MindMap::copy()
{
    internalCopy();
}

// Deletes after a successful copy, so relations and groups, which internalCopy() refuses, are not
// lost. If the user declines the delete warning, the copied content stays on the pasteboard.
void MindMap::cut()
{
    if (internalCopy())
        deleteSelection();
}

void MindMap::paste()
{
    internalPaste(false);
}

void MindMap::pasteAsCentralTheme()
{
    internalPaste(true);
}

// Handles three kinds of content: map data, text that is an OPML document, and other text, which
// becomes one topic. Map data is handled to the end in its own branch, while text that fails as
// OPML falls through to become a topic.
void MindMap::internalPaste(bool asCentralTheme)
{
    Pasteboard &pasteboard = Pasteboard::generalPasteboard();
    const QString type
        = pasteboard.availableTypeFromArray({mapPasteboardType(), PasteboardTypeString});
    if (type == mapPasteboardType()) {
        cancelEditorModes();
        // The state is captured before the reader touches the map, but becomes an undo step only
        // if the reader succeeds. On failure it is discarded, so the user does not get an undo
        // step for a paste that did not happen.
        const MindMapUndoState undoState
            = prepareDelayedUndoableOperation(localized("action_paste"));
        beginUpdate();
        // Marks the map as receiving pasted data for the length of the read. It must go back to
        // NotLoading on success and failure alike, and does so before endUpdate().
        m_loadingState = InsertingPastedData;
        recordChanges(cScrollSelectionVisible | cSearchMatchesChanged);
        Error error;
        if (OvmxMindMapReader::pasteFromClipboard(this, asCentralTheme, &error)) {
            pushDelayedUndoableOperation(undoState);
        } else {
            clearDelayedUndoState();
            if (!error.isNull())
                presentErrorAlt(error);
        }
        m_loadingState = NotLoading;
        endUpdate();
        return;
    }
    if (type != PasteboardTypeString)
        return;

    const QByteArray data = pasteboard.dataForType(PasteboardTypeString);
    if (detectMindMapFormat(data) == ImportFormatOPML) {
        Error error;
        if (MindMapConverter::pasteOpml(this, asCentralTheme, &error))
            return;
        // A failed OPML paste is reported but does not end the command: the raw text is still
        // pasted as a topic below.
        QString message = localized("opml_from_clipboard_error_message");
        if (!error.isNull())
            message += QLatin1Char('\n') + error.localizedDescription();
        FeedbackCenter::feedbackCenter().showEditorNotification(localized("warning_caption"),
                                                                message, 1);
    }
    // Checked before the undo state is pushed, so text with nothing usable in it adds no undo
    // step.
    const QString text = MindMapNode::validateNodeText(QString::fromUtf8(data));
    if (text.isEmpty())
        return;

    cancelEditorModes();
    pushStateToUndoManager(localized("action_paste"));
    beginUpdate();
    MindMapLayoutEngine &engine = MindMapLayoutEngine::layoutEngine();
    MindMapNode *created = nullptr;
    // Asked after cancelEditorModes(), which may have changed the selection. The selected topic is
    // unfolded so that its new child is not hidden.
    if (MindMapNode *focused = selectedNode()) {
        focused->setCollapsed(false);
        created = addMindMapNodeAsChild(focused, focused->location());
        created->setText(text, PlainTextFormat);
        if (!created->isAutoLayout())
            engine.layoutSubTree(created, true);
    } else {
        // The place is worked out before the theme is added, so the new theme is not among those
        // the engine looks at.
        const QPointF location = engine.newCentralThemeLocation(this);
        created = internalAddCentralTheme(text);
        created->setLocation(location);
    }
    // Text copied along with an address gives a topic that links to it. A local file is linked
    // with both its URL and its path, other addresses by URL alone.
    if (const QUrl url = urlFromPasteboard(pasteboard); !url.isEmpty()) {
        if (url.isLocalFile())
            created->linkToFileURL(url.toString(), url.toLocalFile(), QString());
        else
            created->linkToURL(url.toString());
    }
    setSelectedElement(created);
    recordChanges(cScrollSelectionVisible | cSearchMatchesChanged);
    endUpdate();
}

void MindMap::pasteTextAsList()
{
    MindMapConverter::pasteTextAsList(this);
}

// Starts a new map, then tries map data, a picture, an OPML or Freemind document, a plain-text
// outline and at last a single topic. A false result can leave the new, empty map behind, since
// the old one is replaced before the pasteboard is examined.
bool MindMap::newFromClipboard(Error *error)
{
    newMindMap(QString(), false, QString());
    Pasteboard &pasteboard = Pasteboard::generalPasteboard();
    const QString first
        = pasteboard.availableTypeFromArray({mapPasteboardType(), PasteboardTypeString});

    if (first == mapPasteboardType()) {
        beginUpdate();
        m_loadingState = InsertingPastedData;
        recordChanges(cScrollSelectionVisible | cSearchMatchesChanged);
        // Pasted as central themes, because a new map has no topic to attach to. The return value
        // is not used: success is judged below by whether the map has content.
        OvmxMindMapReader::pasteFromClipboard(this, true, error);
        const QString key
            = pasteboard.stringForType(QString::fromLatin1(StyleSheetRefPasteboardType));
        // A key that yields no sheet leaves the new map's own style in force.
        if (const std::shared_ptr<StyleSheet> sheet
            = StyleManager::styleManager().getStyleOnKey(key, false))
            setStyleSheet(sheet);
        m_loadingState = NotLoading;
        endUpdate();
        return !isEmpty();
    }

    // Comes before the text branches, so a pasteboard with both a picture and text gives a picture
    // topic.
    if (pasteboardHoldsImage(pasteboard)) {
        const QImage image = imageFromPasteboard(pasteboard);
        if (image.isNull() || !m_imageStore)
            return false;
        const QString hash = m_imageStore->importImage(
            image, CustomImageSettings::customImageSettings().defaultEmbeddedImageSize());
        if (hash.isEmpty())
            return false;
        // Held in a local so that the source outlives the call below, which receives a bare
        // pointer.
        const std::shared_ptr<ImageSource> source = ImageSourceCache::captureImage(image);
        addImageAsTopicWithHash(hash, source.get());
        validateElementStates();
        return true;
    }

    if (first != PasteboardTypeString)
        return false;
    const QByteArray data = pasteboard.dataForType(PasteboardTypeString);
    const qint32 format = detectMindMapFormat(data);
    if (format == ImportFormatOPML || format == ImportFormatFreemind) {
        const bool read = readFromData(data, QString(), format, error);
        // Puts a readable explanation in front and keeps the reader's own message on the second
        // line. A caller that passed no error object is skipped.
        if (!read && format == ImportFormatOPML && error) {
            *error
                = OrvellaErrorWithDetails(0,
                                          localized("opml_from_clipboard_error_message")
                                              + QLatin1Char('\n') + error->localizedDescription(),
                                          QStringLiteral(""));
        }
        return !isEmpty();
    }
    if (readFromData(data, QString(), ImportFormatPlainText, error) && !isEmpty())
        return true;

    // The attempt to read an outline may have left something in the map, so the single topic
    // starts from a new one.
    newMindMap(QString(), false, QString());
    const QString text = MindMapNode::validateNodeText(QString::fromUtf8(data));
    if (text.isEmpty())
        return false;
    beginUpdate();
    MindMapNode *theme = internalAddCentralTheme(text);
    setSelectedElement(theme);
    if (!theme->isAutoLayout())
        MindMapLayoutEngine::layoutEngine().layoutSubTree(theme, true);
    recordChanges(cScrollSelectionVisible | cSearchMatchesChanged);
    endUpdate();
    return true;
}

void MindMap::copyImage()
{
    OvmxMindMapWriter::copyImageToClipboard(this);
}

void MindMap::copyAsImage()
{
    copyAsImageSelectionOnly(false);
}

void MindMap::copySelectionAsImage()
{
    copyAsImageSelectionOnly(true);
}

// Renders before touching the pasteboard; if no picture comes out, what was copied earlier stays.
void MindMap::copyAsImageSelectionOnly(bool selectionOnly)
{
    const auto options = MindMapExportOptions::exportOptionsSelectionOnly(selectionOnly);
    const QByteArray png
        = MindMapRenderingView::bitmapDataWithMindMap(this, MapRenderingFormat::PNG, *options);
    if (png.isEmpty())
        return;
    Pasteboard &pasteboard = Pasteboard::generalPasteboard();
    pasteboard.declareTypes({PasteboardTypePNG});
    pasteboard.setData(png, PasteboardTypePNG);
}

void MindMap::copyAsOutline()
{
    copyAsOutlineSelectionOnly(false);
}

void MindMap::copySelectionAsOutline()
{
    copyAsOutlineSelectionOnly(true);
}

void MindMap::copyAsOutlineSelectionOnly(bool selectionOnly)
{
    Error error;
    const QByteArray text = MindMapConverter::exportToText(this, selectionOnly, &error);
    // A text too large to build leaves the pasteboard as it was and says why.
    if (!error.isNull()) {
        presentErrorAlt(error);
        return;
    }
    putPlainText(withoutByteOrderMark(text));
}

void MindMap::copyAsOpml()
{
    copyAsOpmlSelectionOnly(false);
}

void MindMap::copySelectionAsOpml()
{
    copyAsOpmlSelectionOnly(true);
}

// There is no error to report on this path: an empty export simply leaves the pasteboard as it
// was, through putPlainText().
void MindMap::copyAsOpmlSelectionOnly(bool selectionOnly)
{
    putPlainText(withoutByteOrderMark(MindMapConverter::exportToOpml(this, selectionOnly)));
}

// Shows the error as an editor notification, with the description as its heading and the failure
// reason as its body.
void MindMap::presentErrorAlt(const Error &error)
{
    FeedbackCenter::feedbackCenter().showEditorNotification(error.localizedDescription(),
                                                            error.localizedFailureReason(), 2);
}
