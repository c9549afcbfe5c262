/*
 * Implements what a topic can carry besides its text: icons, an embedded picture, a date, an
 * outline number, a checkbox, a hyperlink, a voice memo and a hull. Apart from the checkbox, the
 * stored values sit in an Extras record that extras() allocates on the first write, so a plain
 * topic does without one. Setters mark the saved form as changed and then add flags to the node
 * update state, and several skip the second step while the topic is loading. Moving a picture
 * between embedded and floating form touches several objects, so it runs inside one change batch
 * of the map.
 */
#include "core/model/elements/MindMapNode.h"

#include "core/model/MindMap.h"
#include "core/model/RollUpNotes.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/NodeCheckBox.h"
#include "core/model/elements/NodeHullStyle.h"
#include "core/model/icons/CustomIcon.h"
#include "core/model/icons/EmbeddedImage.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/images/PictureConstants.h"
#include "platform/foundation/NumberForms.h"

#include <QFileInfo>

namespace {

// Room between the topic's top edge and a picture detached from it.
constexpr qreal DetachedImageGap = 20;

// Takes the text after the last dot and compares it case-sensitively: "a.b.ovmx" matches, "a.OVMX"
// does not.
bool isMapDocumentPath(const QString &path)
{
    return QFileInfo(path).suffix() == QLatin1String("ovmx");
}

// Opens one change batch of the map for the scope, when there is a map.
class MapUpdateScope
{
public:
    // The map pointer is kept, so the destructor closes the batch on the very map it was opened
    // on.
    explicit MapUpdateScope(MindMap *map)
        : m_map(map)
    {
        if (m_map)
            m_map->beginUpdate();
    }
    ~MapUpdateScope()
    {
        if (m_map)
            m_map->endUpdate();
    }
    // A copy would call endUpdate a second time for a single beginUpdate.
    MapUpdateScope(const MapUpdateScope &) = delete;
    MapUpdateScope &operator=(const MapUpdateScope &) = delete;

private:
    MindMap *m_map;
};

} // namespace

// Icons.

IconContainer *MindMapNode::assureIconContainer()
{
    // Allocates the extras record too if needed, so code that only reads should use
    // iconContainer() and handle null.
    if (!iconContainer())
        extras().iconContainer = std::make_shared<IconContainer>(this);
    return iconContainer();
}

bool MindMapNode::hasIcon() const
{
    return iconContainer() && !iconContainer()->isEmpty();
}

NodeIcon *MindMapNode::icon() const
{
    return iconContainer() ? iconContainer()->defaultIcon() : nullptr;
}

QString MindMapNode::iconName() const
{
    return iconContainer() ? iconContainer()->defaultIconName() : QStringLiteral("");
}

// An empty name drops the whole container with everything in it, not just the default icon.
// Without a container there is nothing to clear, and no change is reported.
void MindMapNode::setIconName(const QString &iconName)
{
    if (!iconName.isEmpty()) {
        assureIconContainer()->setDefaultIconName(iconName);
        return;
    }
    if (!iconContainer())
        return;
    if (m_extras)
        m_extras->iconContainer.reset();
    // Reported after the reset, so a listener that asks for icon() already gets null.
    nodeIconChanged(nullptr);
}

void MindMapNode::collectReferencedIcons(QSet<QString> &names) const
{
    if (iconContainer())
        iconContainer()->collectReferencedIcons(names);
}

// Gives a null QImage when the topic has no map or the map has no image store.
QImage MindMapNode::customImageWithHash(const QString &hash)
{
    MindMap *map = mindMap();
    return map && map->imageStore() ? map->imageStore()->customImageWithHash(hash) : QImage();
}

// Embedded picture.

QString MindMapNode::embeddedImageName() const
{
    return embeddedImage() ? embeddedImage()->imageHash() : QStringLiteral("");
}

void MindMapNode::setEmbeddedImageName(const QString &hash)
{
    // Naming the same picture again keeps the existing object with its scale, clipping and link.
    // Another hash builds a new EmbeddedImage, so callers set those values after this call, as
    // embedFloatingImage does.
    if (hash == embeddedImageName())
        return;
    savedFormChanged();
    if (m_extras)
        m_extras->embeddedImage.reset();
    if (hash.isEmpty()) {
        includeNodeUpdateState(NodeUpdateText | NodeUpdateSize);
        return;
    }
    extras().embeddedImage = EmbeddedImage::create(this, hash);
    // The new picture reports only a size that differs from an icon's initial 20 x 20; a picture
    // of exactly that size must still be measured in.
    includeNodeUpdateState(NodeUpdateSize);
}

quint64 MindMapNode::imageClipping() const
{
    return embeddedImage() ? embeddedImage()->clipping() : 0;
}

// Ignored without an embedded picture, so the picture must be set before its clipping.
void MindMapNode::setImageClipping(quint64 clipping)
{
    if (!embeddedImage() || clipping == embeddedImage()->clipping())
        return;
    savedFormChanged();
    embeddedImage()->setClipping(clipping);
    if (!m_isLoading)
        includeNodeUpdateState(NodeUpdateText | NodeUpdateSize);
}

bool MindMapNode::hasFullSizeView() const
{
    return embeddedImage() && !embeddedImage()->link().isEmpty();
}

// Turns the embedded picture into a floating image of this topic and returns it, or null if there
// was none. Source, scale and clipping are carried over.
MindMapImage *MindMapNode::detachEmbeddedImage()
{
    if (!embeddedImage())
        return nullptr;
    // Held: dropping the embedded picture below must not end it while it is read.
    const std::shared_ptr<EmbeddedImage> embedded = knownExtras().embeddedImage;
    // Declared after the held picture, so it is destroyed first: the batch ends while the picture
    // still exists.
    const MapUpdateScope batch(mindMap());
    QString fullSizeHash;
    MindMapImage *floating = nullptr;
    // A link that names a full-size image is split up: that image becomes the main one and the
    // embedded picture its thumbnail. Another link is kept as the floating image's own link.
    if (extractFullSizeImageHash(embedded->link(), &fullSizeHash)) {
        floating = addCustomImage(fullSizeHash, embedded->imageHash());
    } else {
        floating = addCustomImage(embedded->imageHash(), QString());
        floating->setImageLink(embedded->link());
    }
    floating->setImageSource(embedded->imageSource());
    floating->setScale(embedded->scale());
    floating->setClipping(embedded->clipping());
    // Half the height reaches from the centre to the top edge. A topic 40 high gives y = -(20 +
    // 20) = -40. The height is read before the embedded picture is dropped.
    floating->setRelLocation(QPointF(0, -(size().height() / 2 + DetachedImageGap)));
    setEmbeddedImageName(QStringLiteral(""));
    return floating;
}

// The reverse of detachEmbeddedImage. It accepts only an image contained in this topic. The image
// is removed at the end, so callers should not rely on the pointer afterwards.
void MindMapNode::embedFloatingImage(MindMapImage *image)
{
    if (!image || image->container() != this)
        return;
    const MapUpdateScope batch(mindMap());
    const QString thumbnailHash = image->thumbnailHash();
    const QString fullSizeHash = image->imageHash();
    // The thumbnail is preferred for display; the image's own hash serves when there is none.
    setEmbeddedImageName(thumbnailHash.isEmpty() ? fullSizeHash : thumbnailHash);
    // With both hashes empty no picture exists after the call above, so there is nothing to fill
    // in.
    if (embeddedImage()) {
        embeddedImage()->setImageSource(image->imageSource());
        embeddedImage()->setScale(image->scale());
        embeddedImage()->setClipping(image->clipping());
        // With both hashes present, the link carries the full-size one, which would otherwise be
        // lost with the floating image. In that case the image's own link is not taken over.
        if (!thumbnailHash.isEmpty() && !fullSizeHash.isEmpty())
            embeddedImage()->setLink(QLatin1String(ImageAssetsProtocolPrefix) + fullSizeHash);
        else
            embeddedImage()->setLink(image->imageLink());
    }
    if (MindMap *map = mindMap())
        map->removeContainedElement(image);
    else
        removeContainedElement(image);
}

const MindMapNode::Extras &MindMapNode::noExtras()
{
    // The sizes a topic's validation gives it without a number, date or labels.
    static const Extras none = [] {
        Extras extras;
        extras.autoNumberTextSize = QSizeF(0, 0);
        extras.dateTextSize = QSizeF(0, 0);
        extras.nestedLabelsSize = QSizeF(0, 0);
        return extras;
    }();
    return none;
}

// Creates the record on first use as a copy of noExtras(). Call it only to write; a mere read
// would cost the allocation.
MindMapNode::Extras &MindMapNode::extras()
{
    if (!m_extras) {
        // The number mark a topic without extras answers goes along.
        const QSizeF numberMark = autoNumberIconSize();
        m_extras = std::make_unique<Extras>(noExtras());
        m_extras->autoNumberIconSize = numberMark;
    }
    return *m_extras;
}

void MindMapNode::setHullColor(const QColor &color)
{
    // Painting clears hull colours of every topic; that must not allocate.
    if (!m_extras && !color.isValid())
        return;
    // An invalid colour does get stored when a record exists, which clears the old one. Neither
    // the saved form nor the update state is touched.
    extras().hullColor = color;
}

// Date.

void MindMapNode::setDate(const QDateTime &date)
{
    const QDateTime current = this->date();
    // Validity is compared as well, so a change between a set and an unset date is not missed.
    if (date == current && date.isValid() == current.isValid())
        return;
    extras().date = date;
    savedFormChanged();
    // While loading, the date is stored but neither layout, search matches nor hierarchy are
    // notified.
    if (m_isLoading)
        return;
    includeNodeUpdateState(NodeUpdateDate);
    if (MindMap *map = mindMap()) {
        map->invalidateSearchMatches();
        map->hierarchyChanged();
    }
}

// Outline number.

namespace {

bool mapHasSeveralCentralThemes(const MindMap *map)
{
    return map && map->centralThemes().size() > 1;
}

} // namespace

bool MindMapNode::hasAutoNumberPath() const
{
    // A central theme has a number only when it must be told apart from others; a topic with a
    // parent has one in any case.
    return m_parent || mapHasSeveralCentralThemes(mindMap());
}

// Walks up to the central theme, prepending positions counted from 1. For indexes 0 (theme), 1 and
// 2 from the top down, the path is "2.3" in a map with one theme and "1.2.3" in a map with
// several. A lone central theme gets an empty path.
QString MindMapNode::calcAutoNumberPath() const
{
    const bool severalThemes = mapHasSeveralCentralThemes(mindMap());
    QList<qsizetype> positions;
    for (const MindMapNode *node = this; node; node = node->m_parent) {
        if (!node->m_parent && !severalThemes)
            break;
        positions.prepend(node->indexInParent() + 1);
    }
    QString path;
    for (qsizetype i = 0; i < positions.size(); ++i) {
        if (i > 0)
            path += QLatin1Char('.');
        path += formatInteger(positions.at(i));
    }
    return path;
}

// Checkbox.

qint32 MindMapNode::checkboxMode() const
{
    // The checkbox calls are plain forwards to m_checkbox, which is a member of the topic itself
    // and needs no extras record.
    return m_checkbox.mode();
}

void MindMapNode::setCheckboxMode(qint32 mode)
{
    m_checkbox.setMode(mode);
}

qint64 MindMapNode::progress() const
{
    return m_checkbox.progress();
}

void MindMapNode::setProgress(qint64 progress)
{
    m_checkbox.setProgress(progress);
}

bool MindMapNode::showCheckbox() const
{
    return m_checkbox.showCheckbox();
}

void MindMapNode::setShowCheckbox(bool show)
{
    m_checkbox.setShowCheckbox(show);
}

qint64 MindMapNode::checkedState() const
{
    return m_checkbox.checkedState();
}

void MindMapNode::setCheckedState(qint64 state)
{
    m_checkbox.setCheckedState(state);
}

void MindMapNode::updateRollUpProgress(bool autoDetect)
{
    // Pre-order reversed visits every topic after its whole branch, as the leaves-first
    // recursion would, without a call depth that grows with the branch.
    QList<MindMapNode *> branch;
    collectNodeAndChildrenInArray(branch);
    // For A with children B and D, where B has child C, the list is A, B, C, D and the visits run
    // D, C, B, A. A parent thus finds its children already updated. The index is signed, so the
    // loop can end below zero.
    for (qsizetype i = branch.size() - 1; i >= 0; --i)
        updateTopicRollUp(branch.at(i), autoDetect);
}

// Hyperlink.

void MindMapNode::linkToLocalMap(const QString &mapId, const QString &element)
{
    // The link setters share this pattern: the old link is dropped first, then a new one is stored
    // and filled in if there is a target. An empty target therefore removes the link. Nothing is
    // compared, so setting the same target again still rebuilds the link and marks a change.
    savedFormChanged();
    if (m_extras)
        m_extras->diagramLink.reset();
    if (!mapId.isEmpty()) {
        extras().diagramLink = std::make_shared<DiagramLink>(this);
        diagramLink()->linkToLocalMap(mapId, element);
    }
    includeNodeUpdateState(NodeUpdateSize);
}

void MindMapNode::linkToURL(const QString &url)
{
    savedFormChanged();
    if (m_extras)
        m_extras->diagramLink.reset();
    if (!url.isEmpty()) {
        extras().diagramLink = std::make_shared<DiagramLink>(this);
        diagramLink()->linkToURL(url);
    }
    includeNodeUpdateState(NodeUpdateSize);
}

void MindMapNode::linkToCloudMap(const QString &path, const QString &nativeLink,
                                 const QString &element)
{
    savedFormChanged();
    if (m_extras)
        m_extras->diagramLink.reset();
    // Either the path or the native link is enough to make a link.
    if (!path.isEmpty() || !nativeLink.isEmpty()) {
        extras().diagramLink = std::make_shared<DiagramLink>(this);
        diagramLink()->linkToCloudMap(path, nativeLink, element);
    }
    includeNodeUpdateState(NodeUpdateSize);
}

void MindMapNode::linkToCloudDocument(const QString &path, const QString &nativeLink)
{
    savedFormChanged();
    if (m_extras)
        m_extras->diagramLink.reset();
    if (!path.isEmpty()) {
        extras().diagramLink = std::make_shared<DiagramLink>(this);
        // A map document is linked as a map with no particular element, other files as plain
        // documents.
        if (isMapDocumentPath(path))
            diagramLink()->linkToCloudMap(path, nativeLink, QString());
        else
            diagramLink()->linkToCloudDocument(path, nativeLink);
    }
    includeNodeUpdateState(NodeUpdateSize);
}

void MindMapNode::linkToFileURL(const QString &fileUrl, const QString &pathBasedLink,
                                const QString &element)
{
    savedFormChanged();
    if (m_extras)
        m_extras->diagramLink.reset();
    // The path-based link decides; a file URL alone leaves the topic without a link.
    if (!pathBasedLink.isEmpty()) {
        extras().diagramLink = std::make_shared<DiagramLink>(this);
        diagramLink()->linkToFileURL(fileUrl, pathBasedLink, element);
    }
    includeNodeUpdateState(NodeUpdateSize);
}

void MindMapNode::linkToPhoneContact(const QString &contactId, const QString &imageHash)
{
    savedFormChanged();
    if (m_extras)
        m_extras->diagramLink.reset();
    // The contact id decides; an image hash alone makes no link.
    if (!contactId.isEmpty()) {
        extras().diagramLink = std::make_shared<DiagramLink>(this);
        diagramLink()->linkToPhoneContact(contactId, imageHash);
    }
    includeNodeUpdateState(NodeUpdateSize);
}

void MindMapNode::linkToEmailContact(const QString &contactId, const QString &imageHash)
{
    savedFormChanged();
    if (m_extras)
        m_extras->diagramLink.reset();
    if (!contactId.isEmpty()) {
        extras().diagramLink = std::make_shared<DiagramLink>(this);
        diagramLink()->linkToEmailContact(contactId, imageHash);
    }
    includeNodeUpdateState(NodeUpdateSize);
}

void MindMapNode::clearHyperlink()
{
    savedFormChanged();
    if (m_extras)
        m_extras->diagramLink.reset();
    includeNodeUpdateState(NodeUpdateSize);
}

void MindMapNode::refreshDiagramLink()
{
    if (diagramLink())
        diagramLink()->updateStatus();
}

// Voice memo.

void MindMapNode::setVoiceMemo(const QString &voiceMemo)
{
    const QString current = this->voiceMemo();
    // QString treats null and empty as equal, so isNull() is compared too, and a step from one to
    // the other counts as a change.
    if (voiceMemo == current && voiceMemo.isNull() == current.isNull())
        return;
    extras().voiceMemo = voiceMemo;
    savedFormChanged();
    if (!m_isLoading)
        includeNodeUpdateState(NodeUpdateSize);
}

// Hull.

void MindMapNode::setHullStyle(const std::shared_ptr<NodeHullStyle> &hullStyle)
{
    // Compares pointers, not contents: passing the same object after editing it reports nothing. A
    // null pointer removes the style.
    if (hullStyle == knownExtras().hullStyle)
        return;
    extras().hullStyle = hullStyle;
    savedFormChanged();
    if (!m_isLoading)
        includeNodeUpdateState(NodeUpdateSize);
}

NodeHullStyle *MindMapNode::assureHullStyle()
{
    // Creating the style goes through setHullStyle, so the first call also marks the saved form as
    // changed.
    if (!hullStyle())
        setHullStyle(std::make_shared<NodeHullStyle>());
    return hullStyle();
}

// Counts nesting: 0 without a hull style, otherwise 1 plus one for each ancestor that shows its
// hull. With a showing parent, a non-showing grandparent and a showing great-grandparent the level
// is 3.
qint64 MindMapNode::hullLevel() const
{
    if (!hullStyle())
        return 0;
    qint64 level = 1;
    for (const MindMapNode *up = m_parent; up; up = up->m_parent) {
        if (up->showHull())
            ++level;
    }
    return level;
}

// Referenced images.

namespace {

// The hyperlink's mark when it shows a contact's picture.
CustomIcon *diagramLinkPicture(DiagramLink *link)
{
    // Null for a missing link as well as for a mark of another icon type.
    return link ? dynamic_cast<CustomIcon *>(link->icon()) : nullptr;
}

} // namespace

// Adds the hashes in use by this topic, its contained elements, icons, embedded picture and
// contact picture. Child topics are not visited through m_parent links or the like here.
void MindMapNode::collectReferencedImages(QSet<QString> &hashes) const
{
    for (const std::shared_ptr<ContainedElement> &element : containedElements())
        element->collectReferencedImages(hashes);
    if (iconContainer())
        iconContainer()->collectReferencedImages(hashes);
    if (embeddedImage()) {
        hashes.insert(embeddedImage()->imageHash());
        QString fullSizeHash;
        // The full-size image is named only inside the link text, so it has to be extracted to be
        // counted as referenced.
        if (extractFullSizeImageHash(embeddedImage()->link(), &fullSizeHash)
            && !fullSizeHash.isEmpty())
            hashes.insert(fullSizeHash);
    }
    if (const CustomIcon *contactPicture = diagramLinkPicture(diagramLink()))
        hashes.insert(contactPicture->imageHash());
}

// Passes a change in the image store to the floating images, icons, contact picture and embedded
// picture, each of which gets the hash and operation unfiltered.
void MindMapNode::customImagesChanged(const QString &hash, qint64 operation)
{
    // Held: a picture's change may reach code that edits the list.
    const QList<std::shared_ptr<ContainedElement>> elements = containedElements();
    for (const std::shared_ptr<ContainedElement> &element : elements) {
        if (element->elementType() == ElementTypeImage)
            static_cast<MindMapImage *>(element.get())->customImagesChanged(hash, operation);
    }
    if (iconContainer())
        iconContainer()->customImagesChanged(hash, operation);
    // Held: the link may be replaced while its picture reports.
    const std::shared_ptr<DiagramLink> link = knownExtras().diagramLink;
    if (CustomIcon *contactPicture = diagramLinkPicture(link.get()))
        contactPicture->customImagesChanged(hash, operation);
    if (embeddedImage())
        embeddedImage()->customImagesChanged(hash, operation);
}
