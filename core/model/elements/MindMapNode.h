#pragma once

#include "core/geometry/AreaEdges.h"
#include "core/geometry/NodeLayoutParams.h"
#include "core/model/elements/CompositeElement.h"
#include "core/model/elements/NodeCheckBox.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/elements/SchemeColors.h"
#include "core/model/icons/NodeIconOwner.h"
#include "core/styles/ElementStyleListener.h"
#include "core/text/StyledText.h"
#include "core/text/WordWrappableElement.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QSizeF>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class DiagramLink;
class EmbeddedImage;
class IconContainer;
class NodeHullStyle;
class NodeIcon;
class NodeStyle;
class WordWrapState;

// Process-wide switch set by the editor when its topic tools carry collapse and hide buttons.
bool topicHasCollapseHideTools();
void setTopicHasCollapseHideTools(bool enabled);

// Parts of a topic answered by getHitTestInfo().
enum NodeHitTestInfo : int {
    NodeHitOutside = 0,
    NodeHitIcon = 1,
    NodeHitDiagramLink = 2,
    NodeHitVoiceMemo = 3,
    NodeHitCheckbox = 4,
    NodeHitEmbeddedImage = 5,
    NodeHitDateIcon = 6,
    NodeHitDateText = 7,
    NodeHitNode = 8,
};

// Pending-update bits of a topic, worked off in this order at validation.
enum NodeUpdateState : quint64 {
    NodeUpdateStyle = 0x01,
    NodeUpdateFont = 0x02,
    NodeUpdateText = 0x04,
    NodeUpdateSize = 0x10,
    NodeUpdateColors = 0x20,
    NodeUpdateAutoNumber = 0x40,
    NodeUpdateDate = 0x80,
};

// Colour comes from the style sheet's palette rule; n + 1 names palette entry n.
inline constexpr qint64 paletteInfoStyleSheetDefault = 0;

// A topic. The map's flat topic list is its only owner; children and parent are weak links.
class MindMapNode final : public CompositeElement,
                          public ElementStyleListener,
                          public NodeIconOwner,
                          public WordWrappableElement
{
public:
    // With a parent the topic is linked as its last child; while loading it is only linked.
    static std::shared_ptr<MindMapNode> create(MindMap *mindMap, MindMapNode *parent,
                                               const QPointF &location, bool isLoading);
    ~MindMapNode() override;

    int elementType() const override { return ElementTypeNode; }
    // Ends the loading phase and schedules a full recomputation.
    void loaded();

    // Tree.
    MindMapNode *parent() const { return m_parent; }
    const QList<MindMapNode *> &children() const { return m_children; }
    // The line to the parent; it belongs to the topic for the topic's whole life.
    ParentRelation *parentRelation() const { return m_parentRelation.get(); }
    qsizetype childCount() const { return m_children.size(); }
    MindMapNode *childAtIndex(qsizetype index) const { return m_children.at(index); }
    qsizetype indexOfChild(const MindMapNode *child) const;
    void setParent(MindMapNode *parent);
    void linkToParent(MindMapNode *parent);
    void insertChildNode(MindMapNode *child);
    void removeChildNode(MindMapNode *child);
    void moveChildFromIndex(qsizetype from, qsizetype to);
    MindMapNode *getRootNode();
    qsizetype nodeLevel() const;
    // Whether nodeLevel() answers from this topic's cache, without filling the caches of the
    // topics above it.
    bool isLevelKnown() const { return m_cachedLevelGeneration == s_parentGeneration; }
    qsizetype indexInParent() const;
    bool isFirstChild() const;
    bool isLastChild() const;
    MindMapNode *previousSibling() const;
    MindMapNode *nextSibling() const;
    // Depth first over this branch, then the following branches; central themes are siblings.
    MindMapNode *nextNode() const;
    // False for the topic itself and its descendants.
    bool isValidParentNode(const MindMapNode *candidate) const;
    // The topic and its branch in pre-order.
    void collectNodeAndChildrenInArray(QList<MindMapNode *> &nodes);
    // By displayed text in natural order (numbers by value, case ignored).
    void sortChildren();

    // Layout mode.
    LayoutMode layoutMode() const { return m_layoutMode; }
    LayoutDirection layoutDirection() const { return m_layoutDirection; }
    LayoutFlow layoutFlow() const { return m_layoutFlow; }
    void setLayout(LayoutMode mode, LayoutDirection direction, LayoutFlow flow);
    void setLayout(const NodeLayoutParams &params);
    void setDefaultLayoutMode(LayoutMode mode);
    MindMapNode *autoLayoutParent() const;
    LayoutMode effectiveLayoutMode() const;
    bool isAutoLayout() const { return effectiveLayoutMode() > 1; }

    // Visibility.
    bool isVisible() const override { return m_visible; }
    void setVisible(bool visible);
    bool collapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    bool isHidden() const { return m_isHidden; }
    void setIsHidden(bool hidden);
    void fullExpand();
    void fullCollapse();
    void updateChildrenVisibility();
    bool outlineCollapsed() const { return m_outlineCollapsed; }
    void setOutlineCollapsed(bool collapsed)
    {
        if (collapsed != m_outlineCollapsed)
            savedFormChanged();
        m_outlineCollapsed = collapsed;
    }

    // Pending updates.
    quint64 updateState() const { return m_updateState; }
    void includeNodeUpdateState(quint64 bits);
    // Adds bits without the change report, but so that the map's next validation sees them.
    void includePendingBits(quint64 bits);
    void mapNodeStyleChanged();
    // The own style changed: the font and size are derived again and the branch restyled.
    void styleChanged(ElementStyle *style) override;
    // The map's style sheet gives the topic and its branch their level, colours and font again.
    void reevaluateSubtreeStyle();
    void containedElementChanged(ContainedElement *element) override;
    // Adds the outline-number bit to the topic and its whole branch.
    void invalidateAutoNumberPath();
    bool isLoading() const { return m_isLoading; }

    // Attachments: the hyperlink and hull settings may be absent; the checkbox always exists.
    DiagramLink *diagramLink() const { return knownExtras().diagramLink.get(); }
    NodeCheckBox *checkbox() const { return &m_checkbox; }
    NodeHullStyle *hullStyle() const { return knownExtras().hullStyle.get(); }
    // An icon of the topic changed its picture, size or membership.
    void nodeIconChanged(NodeIcon *icon) override;
    // The checkbox reports 0x10 when it appeared or disappeared, else 0x20.
    void taskChanged(quint64 bits);

    // Attachments.
    // Icons; the container exists while the topic has icons.
    IconContainer *iconContainer() const { return knownExtras().iconContainer.get(); }
    IconContainer *assureIconContainer();
    bool hasIcon() const;
    NodeIcon *icon() const;
    QString iconName() const;
    // An empty name drops every icon.
    void setIconName(const QString &iconName);
    void collectReferencedIcons(QSet<QString> &names) const;
    QImage customImageWithHash(const QString &hash) override;
    // The picture shown inside the topic.
    EmbeddedImage *embeddedImage() const { return knownExtras().embeddedImage.get(); }
    bool hasEmbeddedImage() const { return knownExtras().embeddedImage != nullptr; }
    QString embeddedImageName() const;
    // An empty hash drops the picture.
    void setEmbeddedImageName(const QString &hash);
    quint64 imageClipping() const;
    void setImageClipping(quint64 clipping);
    // Turns the picture into a floating one above the topic; null without picture.
    MindMapImage *detachEmbeddedImage();
    // Only for a floating picture the topic carries; the floating picture goes away.
    void embedFloatingImage(MindMapImage *image);
    bool hasFullSizeView() const;
    // Invalid: no date.
    QDateTime date() const { return knownExtras().date; }
    bool hasDate() const { return knownExtras().date.isValid(); }
    void setDate(const QDateTime &date);
    bool hasAutoNumberPath() const;
    QString calcAutoNumberPath() const;
    qint32 checkboxMode() const;
    void setCheckboxMode(qint32 mode);
    qint64 progress() const;
    void setProgress(qint64 progress);
    bool showCheckbox() const;
    void setShowCheckbox(bool show);
    qint64 checkedState() const;
    void setCheckedState(qint64 state);
    // The branch below first, so progress rolls up from the leaves.
    void updateRollUpProgress(bool autoDetect);
    // Each drops the current link; a new one is made only for a non-empty target.
    void linkToLocalMap(const QString &mapId, const QString &element);
    void linkToURL(const QString &url);
    void linkToCloudMap(const QString &path, const QString &nativeLink, const QString &element);
    void linkToCloudDocument(const QString &path, const QString &nativeLink);
    void linkToFileURL(const QString &fileUrl, const QString &pathBasedLink,
                       const QString &element);
    void linkToPhoneContact(const QString &contactId, const QString &imageHash);
    void linkToEmailContact(const QString &contactId, const QString &imageHash);
    void clearHyperlink();
    void refreshDiagramLink();
    QString voiceMemo() const { return knownExtras().voiceMemo; }
    bool hasVoiceMemo() const { return !knownExtras().voiceMemo.isEmpty(); }
    void setVoiceMemo(const QString &voiceMemo);
    bool showHull() const { return knownExtras().hullStyle != nullptr; }
    void setHullStyle(const std::shared_ptr<NodeHullStyle> &hullStyle);
    NodeHullStyle *assureHullStyle();
    // 0 without hull, else 1 plus the ancestors that show one.
    qint64 hullLevel() const;
    // Chosen by the layout engine's hull builder; invalid for none.
    QColor hullColor() const { return knownExtras().hullColor; }
    void setHullColor(const QColor &color);
    void collectReferencedImages(QSet<QString> &hashes) const override;
    // Operation 0: the picture was added to the store, 1: deleted.
    void customImagesChanged(const QString &hash, qint64 operation);

    // Simple state.
    qint32 editingState() const { return m_editingState; }
    void setEditingState(qint32 state);
    bool isEditing() const override { return m_editingState > 1; }
    bool isDropTarget() const { return m_isDropTarget; }
    void setIsDropTarget(bool dropTarget) { m_isDropTarget = dropTarget; }

    QPointF location() const override { return m_location; }

    // Notes that the topic's place, size, line, visibility or children may have changed: the
    // topic and its ancestors carry the revision the change is seen in (GeometryRevision), so
    // that what is kept per branch is brought up to date along the changed branches only.
    void geometryChanged() const;
    // The newest revision of such a change anywhere in the topic's branch.
    quint64 branchGeometryRevision() const
    {
        return m_branchGeometryRevision.load(std::memory_order_acquire);
    }

    // Undo snapshots keep each topic's saved form and write a topic again only when it may have
    // changed: whatever changes what the topic's element holds (its own state, its line's, its
    // labels' and pictures') marks it. A new topic starts marked.
    void savedFormChanged() const
    {
        if (m_savedFormChanged.load(std::memory_order_relaxed))
            return;
        m_savedFormChanged.store(true, std::memory_order_relaxed);
        noteMarked(this);
    }
    // Counts the marks set on unmarked topics of any map (a new topic starts marked, uncounted).
    static quint64 savedFormMarks() { return s_savedFormMarks.load(std::memory_order_acquire); }
    // The topics marked while the count went from `from` to `to`, one entry per mark (maybe
    // freed since, so only to be compared); false when they are not all remembered.
    static bool markedBetween(quint64 from, quint64 to, std::vector<const MindMapNode *> &marked);
    // Whether the topic was marked since the last call, which clears the mark.
    bool takeSavedFormChanged()
    {
        if (!m_savedFormChanged.load(std::memory_order_relaxed))
            return false;
        m_savedFormChanged.store(false, std::memory_order_relaxed);
        return true;
    }
    // savedFormChanged() for the topic whose element holds `element`: a topic, its line, or a
    // label or picture on either. Nothing for anything else.
    static void savedFormChangedAt(const MindMapElement *element);
    void iconSavedFormChanged() override { savedFormChanged(); }
    // Grows whenever any tree's links or order of children change (loads and undo reloads
    // included), so that what is kept of a map's order of topics holds while it stays the same;
    // TopicTreeChanges tells which topics' children changed, where a change named them.
    static quint64 treeGeneration() { return s_treeGeneration.load(std::memory_order_acquire); }
    static void treeChanged() { s_treeGeneration.fetch_add(1, std::memory_order_acq_rel); }

    // Text in its markup (0 Markdown, 1 plain, 2 rich markup).
    QString text() const override { return m_text; }
    quint64 textFormat() const { return m_textFormat; }
    // The text without markup.
    QString textAsPlainText() const;

    // Text, note, fonts and colours.
    // Line breaks normalised, other control characters turned into spaces; null stays null.
    static QString validateNodeText(const QString &text);
    // A null text counts as the empty string; the text is not trimmed.
    void setText(const QString &text, quint64 textFormat);
    QString note() const { return knownExtras().note; }
    bool hasNote() const { return !knownExtras().note.isEmpty(); }
    // The note is stored trimmed and cleaned up.
    void setNote(const QString &note, quint64 noteFormat);
    QString noteAsPlainText() const;
    // Made from its parts on each call: a text shown as written shares the topic's text.
    StyledText displayText() const;
    void updateDisplayText();
    // Label texts with an empty entry between neighbours; empty when no label has text.
    QStringList getLabelsAsText() const;
    bool hasToolTip() const;
    QString stringForToolTip() const;
    // None until the style sheet hands down a font.
    std::optional<QFont> font() const { return m_hasFont ? std::optional(m_font) : std::nullopt; }
    unsigned fontEffects() const;
    // Font style bits: 1 bold, 2 italic, 4 strike-through, 8 underline.
    quint64 getFontStyle() const;
    double getFontSize() const;
    void assignToStyle(NodeStyle *style) const;
    // Only topic styles are applied; others are ignored.
    void applyPreset(const ElementStyle *preset);
    void clearStyleCustomization() override;
    void clearStyleCustomizationAspects(quint64 aspects) override;
    // The own style's resolved colour, else the colour scheme's.
    QColor fillColor() const;
    QColor strokeColor() const;
    QColor textColor() const;
    void setColor(const QColor &color) override;
    // Invalid colours are left alone.
    void setCustomFillColor(const QColor &fillColor, const QColor &strokeColor,
                            const QColor &textColor);
    void setColorPaletteIndex(qint64 index);
    void resetPaletteColor();
    double borderWidth() const;
    double borderInset() const;

    // The own style layer, parented on the map's document-wide topic style.
    NodeStyle *style() const { return m_style.get(); }
    // The base font handed down by the style sheet; none until a sheet gives one.
    std::optional<QFont> styleSheetFont() const
    {
        return m_hasStyleSheetFont ? std::optional(m_styleSheetFont) : std::nullopt;
    }
    void setStyleSheetFont(const std::optional<QFont> &font);
    // The level of the own style, as a style sheet hands it down while it walks the branch.
    void setStyleLevel(qint64 level);

    // Fields that readers, writers, style sheets and the layout engine use directly.
    qint64 id() const { return m_id; }
    void setId(qint64 id) { m_id = id; }
    qint64 parentId() const { return m_parentId; }
    void setParentId(qint64 parentId) { m_parentId = parentId; }
    qint64 paletteInfo() const { return m_paletteInfo; }
    void setPaletteInfo(qint64 paletteInfo)
    {
        if (paletteInfo != m_paletteInfo)
            savedFormChanged();
        m_paletteInfo = paletteInfo;
    }
    qint64 originalLevel() const { return m_originalLevel; }
    void setOriginalLevel(qint64 level) { m_originalLevel = level; }
    void setBelowAutoNumberIcon(const QRectF &rect);
    QSizeF measuredSize() const { return m_measuredSize; }
    void setMeasuredSize(const QSizeF &size) { m_measuredSize = size; }
    QPointF layoutOffset() const { return m_layoutOffset; }
    void setLayoutOffset(const QPointF &offset) { m_layoutOffset = offset; }
    QPointF connectionPoint() const { return m_connectionPoint; }
    void setConnectionPoint(const QPointF &point) { m_connectionPoint = point; }
    // The layouters' flows are below 16.
    LayoutFlow autoLayoutFlow() const { return m_autoLayoutFlow; }
    void setAutoLayoutFlow(LayoutFlow flow)
    {
        Q_ASSERT(flow <= 0xff);
        m_autoLayoutFlow = quint8(flow);
    }
    qint32 autoAlignment() const { return m_autoAlignment; }
    void setAutoAlignment(qint32 alignment);
    // During a layout the text alignment follows the automatic alignment once, when the layout
    // ends, rather than at each of its changes; the result is the same.
    void deferAutoAlignment();
    void applyDeferredAutoAlignment();
    bool noteSearchMatch() const { return m_noteSearchMatch; }
    void setNoteSearchMatch(bool match) { m_noteSearchMatch = match; }
    bool linkSearchMatch() const { return m_linkSearchMatch; }
    void setLinkSearchMatch(bool match) { m_linkSearchMatch = match; }

    // Measured state (computed by validation).
    QSizeF size() const { return m_size; }
    QSizeF textSize() const override { return m_textSize; }
    QSizeF requiredSize() const { return m_requiredSize; }
    QSizeF minSize() const { return m_minSize; }
    QSizeF nestedLabelsSize() const { return knownExtras().nestedLabelsSize; }
    // Follows the smallest text size once one is set.
    qreal halfRoundArcRadius() const
    {
        return m_minSizeSet ? (1.41 * m_minSize.height() + 16) / 2 : 10.0;
    }
    quint64 borderStyle() const { return m_borderStyle; }
    qreal contentInset() const { return m_contentInset; }
    qreal borderShapeInset() const { return m_borderShapeInset; }
    QSizeF autoNumberIconSize() const
    {
        return m_extras ? m_extras->autoNumberIconSize
                        : QSizeF(m_numberMarginOnly ? NumberMargin : 0, 16);
    }
    QSizeF autoNumberTextSize() const { return knownExtras().autoNumberTextSize; }
    QSizeF dateTextSize() const { return knownExtras().dateTextSize; }
    QString autoNumberPath() const { return knownExtras().autoNumberPath; }
    QString dateText() const { return knownExtras().dateText; }
    quint64 noteFormat() const { return knownExtras().noteFormat; }
    QColor colorSchemeFillColor() const { return m_schemeColors.color(SchemeColors::Fill); }
    QColor colorSchemeStrokeColor() const { return m_schemeColors.color(SchemeColors::Stroke); }
    QColor colorSchemeTextColor() const { return m_schemeColors.color(SchemeColors::Text); }
    // Colours handed down by the colour scheme, stored in RGB; the clear colour keeps its identity.
    void setColorSchemeFillColor(const QColor &color);
    void setColorSchemeStrokeColor(const QColor &color);
    void setColorSchemeTextColor(const QColor &color);

    // Measurement.
    void validateNodeState();
    void doValidateAutoNumberPath();
    void doValidateDateText();
    QString validatedAutoNumberPath();
    QString validatedDateText();
    // The text line with the adornments beside it.
    QSizeF calculateTextContentSize() const;
    bool hasTextAdornments() const;
    bool isTextCollapsed() const;
    bool showsOnlyDate() const;
    static QSizeF calcAttributedStringSize(const StyledText &text,
                                           const QFont &defaultFont = QFont());
    QSizeF calcTextSize(const QString &string) const override;
    void setFont(const std::optional<QFont> &font);
    void setMinSize(const QSizeF &size);
    QSizeF minTextSize() const override { return m_minSize; }
    // The required size raised to the style's minimums.
    QSizeF unstretchedSize() const;
    void stretchToSize(const QSizeF &size);
    void resetStretching();
    bool hasNestedLabels() const { return knownExtras().nestedLabelsSize.height() > 0; }
    void updateNestedLabelsSize();
    // Relative to the topic's centre.
    qreal calculateNestedLabelsTop() const;
    qreal getNestedLabelsDividerYPos() const;
    void alignNestedLabels();
    void updateNestedLabelsAlignment();
    // 1 centred, 2 left, 3 right.
    qint32 alignment() const;
    // The alignment last applied to the display text.
    qint32 displayTextAlignment() const { return m_displayTextAlignment; }

    // Word wrapping.
    bool isWordWrapping() const override { return knownExtras().wrapState != nullptr; }
    void wordWrappingStarted();
    void wordWrappingEnded();
    void setWrapWidth(int width);
    int maxWrapWidth() const;
    int minWrapWidth() const;
    void applyWrappedText(const QString &text) override;
    // Unforced, only a long single line with spaces is wrapped; forced, any text with a space,
    // or a line break, is.
    void applyDefaultWrap(bool forced = false);

    // Geometry and hit testing.
    void setLocation(const QPointF &location) override;
    // setLocation() in two steps, for callers that move topics where the map must not be told
    // at once: storing is true when the location changed, and locationChanged() then tells.
    bool storeLocation(const QPointF &location);
    void locationChanged();
    QRectF bounds() const override;
    QRectF textBounds() const;
    QPointF textOrigin() const;
    QPointF iconOrigin() const;
    QPointF checkboxOrigin() const;
    QPointF autoNumberIconOrigin() const;
    QPointF diagramLinkOrigin() const;
    QPointF voiceMemoOrigin() const;
    QPointF dateTextOrigin() const;
    QPointF embeddedImageOrigin() const;
    QRectF embeddedImageBounds() const;
    QRectF dateTextBounds() const;
    int collapseMarkerDirection() const;
    QRectF getCollapseMarkerBounds() const;
    QRectF getUnhideMarkerBounds() const;
    void assignDefaultLocation(ContainedElement *element) override;
    QRectF boundsIncludingContainedElements() const;
    static QRectF boundsOfMindMapNodes(const QList<MindMapNode *> &nodes, bool includeHidden,
                                       bool includeRelations);
    // Kept for each branch and measured again only along the branches that changed since.
    BranchArea branchArea();
    // The topic's own part of its branch's area, worked out afresh.
    BranchArea topicArea() const;
    // geometryChanged() for the topic whose branch holds `element`: a topic, its line, or a
    // label or picture on either. Answers false, marking nothing, for anything else.
    static bool geometryChangedAt(const MindMapElement *element);
    static void translateMindMapNodes(const QList<MindMapNode *> &nodes, qreal dx, qreal dy);
    bool hitTest(const QPointF &point) const override;
    // Children first, the last one first; the excluded topic's children are still searched.
    MindMapElement *performHitTest(const QPointF &point, const CompositeElement *excluded,
                                   bool includeContainedElements);
    // A NodeHitTestInfo code.
    int getHitTestInfo(const QPointF &point) const;
    MindMapNode *performMarkerHitTest(const QPointF &point);

private:
    friend class MindMap;
    friend class ModelTestAccess;

    // Lets create() make the topic and its control block in one allocation.
    struct CreateKey
    {
        explicit CreateKey() = default;
    };

public:
    MindMapNode(CreateKey, MindMap *mindMap, const QPointF &location, bool isLoading);

private:
    // Outline numbers after the children from first to last changed position.
    void childrenRenumbered(qsizetype first, qsizetype last);
    // Stores a visibility and its size bit, without touching the branch below.
    bool storeVisible(bool visible);
    // Also for the children, whose lines' visibility follows this topic's visibility and folding.
    void geometryChangedWithChildLines() const;
    void invalidateRelationRouting();
    void setBranchCollapsed(bool collapsed);
    // Cuts every link of the topic; the map does this for all topics before releasing them, so
    // that no teardown walks or reports anything.
    void detachForTeardown();

    // What few topics have, allocated on first use: most maps have thousands of topics without
    // a date, a note, a link, icons, a picture, a hull, numbers or labels inside, and a large map
    // holds every field of a topic once per topic.
    struct Extras
    {
        QDateTime date;
        QString dateText = QStringLiteral("");
        QString voiceMemo;
        QColor hullColor;
        std::shared_ptr<DiagramLink> diagramLink;
        std::shared_ptr<NodeHullStyle> hullStyle;
        std::shared_ptr<IconContainer> iconContainer;
        std::shared_ptr<EmbeddedImage> embeddedImage;
        QString note;
        quint64 noteFormat = 1;
        QString autoNumberPath = QStringLiteral("");
        QSizeF autoNumberIconSize {0, 16};
        QSizeF autoNumberTextSize;
        QSizeF dateTextSize;
        QSizeF nestedLabelsSize;
        QRectF belowAutoNumberIcon;
        std::shared_ptr<WordWrapState> wrapState;
        // The display text's string, where it is neither the topic's text nor empty.
        QString displayString;
    };
    // The topic's extras, or the shared defaults when it has none; never allocates.
    const Extras &knownExtras() const { return m_extras ? *m_extras : noExtras(); }
    static const Extras &noExtras();
    Extras &extras();

    // Text and measurement state.
    // The attachments as measurement and geometry see them; sizes are zero when absent.
    bool showsInsideAutoNumber() const;
    QSizeF iconsSize() const;
    QSizeF diagramLinkMarkSize() const;
    QSizeF diagramLinkMarkMargins() const;
    QSizeF embeddedImageSize() const;
    qreal leftAdornmentsWidth() const;
    qreal rightAdornmentsWidth() const;

    // The display text's size; zero while an open measuring batch still has to measure it.
    QSizeF measuredDisplayTextSize();
    // Stores the text. The display text shows the former text until it is made again: unless the
    // caller makes it again right after, a display text showing the text keeps its string apart.
    void storeText(const QString &text, bool displayRemade = false);
    void storeDisplayText(const StyledText &display);
    QFont fontOrDefault() const { return m_hasFont ? m_font : QFont(); }

    // Where the display text's string is: it is most often the text itself.
    enum DisplayString : quint8 { DisplayStringNull, DisplayStringIsText, DisplayStringInExtras };
    // A branch's kept area, and the revision it was measured at.
    struct KeptArea
    {
        BranchArea area;
        quint64 revision = 0;
    };

    // Fields by alignment, so that a topic carries no padding between them. A large map holds
    // them once per topic: what can be told from other fields is not stored, and the flags that
    // no layout helper thread writes share bytes.
    qint64 m_parentId = -1;
    qint64 m_id = -1;
    qint64 m_paletteInfo = paletteInfoStyleSheetDefault;
    QSizeF m_measuredSize;
    QPointF m_layoutOffset;
    QPointF m_connectionPoint;
    qint64 m_originalLevel = 0;
    QList<MindMapNode *> m_children;
    QPointF m_location;
    QSizeF m_minSize;
    quint64 m_borderStyle = 1;
    // A leaf keeps no area of its own. The kept area holds while the branch carries no newer
    // change than the revision it was measured at.
    std::unique_ptr<KeptArea> m_keptArea;
    MindMapNode *m_parent = nullptr;
    // Levels are asked for every topic while styling; the cache is valid while no topic anywhere
    // changed its parent since it was filled.
    mutable quint64 m_cachedLevelGeneration = 0;
    static quint64 s_parentGeneration;
    // Written on the layout's helper threads too.
    mutable std::atomic<quint64> m_branchGeometryRevision {0};
    static inline std::atomic<quint64> s_treeGeneration {1};
    static inline std::atomic<quint64> s_savedFormMarks {0};
    static void noteMarked(const MindMapNode *node);
    std::shared_ptr<ParentRelation> m_parentRelation;
    QString m_text;
    quint64 m_textFormat = 0;
    std::shared_ptr<NodeStyle> m_style;
    qreal m_contentInset = 0;
    LayoutFlow m_layoutFlow = 0;
    qreal m_borderShapeInset = 0;
    QSizeF m_size;
    QSizeF m_requiredSize;
    QSizeF m_textSize;
    // Every topic has one: kept inline rather than as one more allocation per topic.
    mutable NodeCheckBox m_checkbox;
    std::unique_ptr<Extras> m_extras;
    // The display text's attributes; its string is told by m_displayString.
    QList<QTextLayout::FormatRange> m_displayFormats;
    // Valid with m_hasStyleSheetFont and m_hasFont; each shares its padding with what follows.
    [[no_unique_address]] QFont m_styleSheetFont;
    // Which of the text measurements asked of a batch is the last, whose size counts.
    quint32 m_textMeasureTicket = 0;
    [[no_unique_address]] QFont m_font;
    // The map's validation pass that last worked this topic off.
    quint32 m_validationPass = 0;
    qint32 m_autoAlignment = 1;
    LayoutMode m_layoutMode = 0;
    LayoutDirection m_layoutDirection = 0;
    qint32 m_displayTextAlignment = 1;
    // With m_cachedLevelGeneration; no tree is as deep as 2^31 topics.
    mutable qint32 m_cachedLevel = 0;
    [[no_unique_address]] SchemeColors m_schemeColors;
    mutable std::atomic<bool> m_savedFormChanged {true};
    // NodeUpdateState bits, all below 0x100.
    quint8 m_updateState = 0;
    quint8 m_autoLayoutFlow = 0;
    // Written by the layout's helper threads: bytes of their own.
    bool m_autoAlignmentDeferred = false;
    bool m_autoAlignmentChanged = false;
    // 0 to 3: not edited, placeholder shown, edited, edited as a new topic.
    qint8 m_editingState = 0;
    bool m_validatingState : 1 = false;
    // Listed with the map's topics to validate.
    bool m_pendingListed : 1 = false;
    bool m_isLoading : 1 = false;
    bool m_visible : 1 = true;
    bool m_isDropTarget : 1 = false;
    bool m_collapsed : 1 = false;
    bool m_isHidden : 1 = false;
    bool m_outlineCollapsed : 1 = false;
    bool m_noteSearchMatch : 1 = false;
    bool m_linkSearchMatch : 1 = false;
    bool m_applyingStyleLevel : 1 = false;
    // Without extras: the topic is numbered while the map shows no numbers, and its number mark
    // is the margin alone. Every topic below a theme is, so it costs no extras.
    bool m_numberMarginOnly : 1 = false;
    bool m_hasFont : 1 = false;
    bool m_hasStyleSheetFont : 1 = false;
    // setMinSize() changed the smallest text size at least once.
    bool m_minSizeSet : 1 = false;
    quint8 m_displayString : 2 = DisplayStringNull;
    static constexpr qreal NumberMargin = 2;
};
