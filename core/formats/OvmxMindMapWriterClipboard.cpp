// The copy side of OvmxMindMapWriter: map fragments and pictures on the general pasteboard.

#include "core/formats/OvmxMindMapWriter.h"

#include "core/model/MindMap.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/images/CustomImageStore.h"
#include "core/styles/StyleSheet.h"
#include "core/support/ValueForms.h"
#include "core/support/XmlElementUtils.h"
#include "core/support/XmlStreamWriter.h"
#include "platform/foundation/Pasteboard.h"

#include <QBuffer>
#include <QImageWriter>

namespace {

// Puts the map's selection on the general pasteboard, either as a native XML fragment with plain
// text and a style sheet key, or as a single PNG picture. The static entry points make a fresh
// writer for each operation, since a writer gathers topics and indexes as it goes. The fragment is
// built by one set of templates that fill either a pugixml tree or a stream, and names the
// pictures it needs along the way. Those pictures do not travel in the fragment: they go to the
// clipboard image store, where pasting picks them up.
QByteArray pngData(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    return bytes;
}

} // namespace

// Does nothing for a null map, so the pasteboard keeps its contents.
void OvmxMindMapWriter::copySelectionToClipboard(MindMap *mindMap)
{
    if (mindMap)
        OvmxMindMapWriter(mindMap).copySelectionToClipboard();
}

void OvmxMindMapWriter::copyImageToClipboard(MindMap *mindMap)
{
    if (mindMap)
        OvmxMindMapWriter(mindMap).copyImageToClipboard();
}

void OvmxMindMapWriter::copySelectionToClipboard()
{
    QSet<QString> referencedImages;
    QString plainText;
    // Comes first because it also fills the picture names and the plain text used below.
    const QByteArray data = writeSelection(false, referencedImages, plainText);
    const QString mapType = QString::fromLatin1(MindMapPasteboardType);
    const QString sheetType = QString::fromLatin1(StyleSheetRefPasteboardType);
    Pasteboard &pasteboard = Pasteboard::generalPasteboard();
    pasteboard.declareTypes({mapType, sheetType, PasteboardTypeString});
    pasteboard.setData(data, mapType);
    pasteboard.setString(plainText, PasteboardTypeString);
    const std::shared_ptr<StyleSheet> &sheet = m_mindMap->styleSheet();
    // The key is set even when the map has no sheet, as an empty string, so each type declared
    // above gets its data.
    pasteboard.setString(sheet ? sheet->styleKeyName() : QString(), sheetType);

    const std::shared_ptr<CustomImageStore> clipboardStore
        = CustomImageStore::clipboardImageStore();
    if (clipboardStore) {
        // The store holds the pictures of the latest copy only; without this, those of earlier
        // copies would pile up.
        clipboardStore->deleteAllImages();
        clipboardStore->copyImages(QStringList(referencedImages.cbegin(), referencedImages.cend()),
                                   m_mindMap->imageStore().get());
    }
}

// Takes the same path as copying but through a whole tree. The picture names and plain text are
// gathered and dropped, and neither the pasteboard nor the clipboard store is touched.
QByteArray OvmxMindMapWriter::selectionThroughDocument(MindMap *mindMap)
{
    if (!mindMap)
        return {};
    QSet<QString> referencedImages;
    QString plainText;
    return OvmxMindMapWriter(mindMap).writeSelection(true, referencedImages, plainText);
}

QByteArray OvmxMindMapWriter::writeSelection(bool throughDocument, QSet<QString> &referencedImages,
                                             QString &plainText)
{
    // Stays set, as a writer serves one operation only.
    m_copying = true;
    pugi::xml_document document;
    createOvmxDocument(document);
    const int type = m_mindMap->selectedElementType();
    if (MindMapElement *focused = m_mindMap->selectedElement())
        focused->collectReferencedImages(referencedImages);
    if (throughDocument) {
        pugi::xml_node selection = document.document_element().append_child("selection");
        writeSelectionContent(selection, type, referencedImages, plainText);
        return serializeOvmxDocument(document, false);
    }
    // Copying a large branch streams its topics as the undo snapshot does.
    XmlStreamWriter out(XmlStreamWriter::Format::Raw);
    // The small document built above serves as a template: what stands before the root is copied
    // as it is, then the root is opened in the stream and the selection is written straight into
    // it, without a tree of the topics in memory.
    for (const pugi::xml_node child : document.children()) {
        if (child.type() != pugi::node_element) {
            out.copy(child);
            continue;
        }
        out.startElementFrom(child);
        const XmlStreamNode selection = XmlStreamNode(&out, out.depth()).append_child("selection");
        writeSelectionContent(selection, type, referencedImages, plainText);
    }
    return out.finish();
}

template<class Element>
void OvmxMindMapWriter::writeSelectionContent(Element selection, int type,
                                              QSet<QString> &referencedImages, QString &plainText)
{
    // Pasting reads this type to choose how to read the rest, so it has to match the content
    // written by the switch below.
    addStringAttribute(selection, "type", elementTypeToString(type));
    auto writeSelectedImages = [&] {
        for (MindMapElement *element : m_mindMap->selection(ElementTypeImage)) {
            element->collectReferencedImages(referencedImages);
            writeCustomImage(selection, static_cast<MindMapImage *>(element));
        }
    };
    switch (type) {
    case ElementTypeNode:
        writeSelectedNodes(selection, referencedImages);
        plainText = selectedNodesPlainText();
        // Pictures selected along with topics follow them in the same fragment.
        writeSelectedImages();
        break;
    case ElementTypeImage:
        writeSelectedImages();
        break;
    case ElementTypeText:
        // All selected labels go into the fragment, but the plain text is that of the focused one
        // alone.
        for (MindMapElement *element : m_mindMap->selection(ElementTypeText))
            writeText(selection, static_cast<MindMapText *>(element));
        if (const MindMapText *focused = m_mindMap->selectedTextElement())
            plainText = focused->displayText().string();
        break;
    // Other types leave the element with nothing but its type.
    default:
        break;
    }
}

template<class Element>
void OvmxMindMapWriter::writeSelectedNodes(Element selection, QSet<QString> &referencedImages)
{
    m_nodes.clear();
    // Gathers whole branches, so topics below a selected root are copied even if they are not
    // selected themselves.
    for (MindMapNode *root : m_mindMap->getSelectedRootNodes())
        root->collectNodeAndChildrenInArray(m_nodes);
    // The index is built from the list just gathered and has to be ready before writing, so that
    // ids count within the fragment and not within the map.
    buildNodeIndexMap();
    // The caller collected the pictures of the focused element only; here each copied topic adds
    // its own, and the set keeps a shared picture from being listed twice.
    for (MindMapNode *node : std::as_const(m_nodes))
        node->collectReferencedImages(referencedImages);
    writeNodes(selection);
    writeCrossLinks(selection);
    writeNodeGroups(selection);
}

// Covers the selected topic and its labels, not its children or other selected topics.
QString OvmxMindMapWriter::selectedNodesPlainText() const
{
    const MindMapNode *node = m_mindMap->selectedNode();
    if (!node)
        return QString();
    // The display text exists only once a style sheet gave the topic a font.
    QString text = node->displayText().string();
    if (text.isEmpty())
        text = node->textAsPlainText();
    QStringList labels = node->getLabelsAsText();
    // The separators between labels are dropped: one empty line parts topic and labels.
    labels.removeAll(QString());
    if (labels.isEmpty())
        return text;
    // A topic "Plan" with the labels "a" and "b" gives four lines: Plan, an empty one, a, b.
    return (QStringList {text, QString()} + labels).join(QLatin1Char('\n'));
}

// Takes the selected picture or, for a topic, the image embedded in it. The pasteboard is cleared
// only once the image has been loaded, so a selection without a picture leaves the earlier
// contents in place.
void OvmxMindMapWriter::copyImageToClipboard()
{
    QString hash;
    const int type = m_mindMap->selectedElementType();
    if (type == ElementTypeImage) {
        if (const MindMapImage *image = m_mindMap->selectedImage())
            hash = image->imageHash();
    } else if (type == ElementTypeNode) {
        if (const MindMapNode *node = m_mindMap->selectedNode(); node && node->hasEmbeddedImage())
            hash = node->embeddedImageName();
    }
    if (hash.isEmpty() || !m_mindMap->imageStore())
        return;
    const QImage image = m_mindMap->imageStore()->customImageWithHash(hash, false);
    if (image.isNull())
        return;
    Pasteboard &pasteboard = Pasteboard::generalPasteboard();
    pasteboard.clearContents();
    pasteboard.declareTypes({PasteboardTypePNG});
    pasteboard.setData(pngData(image), PasteboardTypePNG);
}
