#pragma once

#include "core/styles/RelationStyleBase.h"

#include <memory>

// Customised-property bits of relation styles.
enum RelationStyleProp : quint64 {
    RelationStylePropLineStyle = 0x01,
    RelationStylePropPathStyle = 0x02,
    RelationStylePropSourceArrow = 0x04,
    RelationStylePropTargetArrow = 0x08,
    RelationStylePropColor = 0x10,
    RelationStylePropLineWidth = 0x20,
};

// The look of a parent relation or a cross-link. Unset properties resolve through the parent for
// this style's relation level.
class RelationStyle : public RelationStyleBase
{
public:
    // Starts at the reset values; nothing is signalled.
    explicit RelationStyle(std::shared_ptr<RelationStyleBase> parentStyle = nullptr);

    const std::shared_ptr<RelationStyleBase> &parentStyle() const { return m_parentStyle; }
    // Refused (false) when the chain of the new parent leads back to this style.
    bool setParentStyle(std::shared_ptr<RelationStyleBase> parentStyle);
    qint64 level() const { return m_level; }
    void setLevel(qint64 level);
    // The relation level of a topic at the given tree level: one less, at least 0.
    void assignNodeLevel(qint64 nodeLevel);

    bool isPropDefined(quint64 mask) const override;
    bool isPropDefined(quint64 mask, qint64 level) const override;
    void assign(const RelationStyleBase *style) override;
    void reset() override;
    bool equals(const RelationStyleBase *style) const override;
    void merge(const RelationStyle *style);
    bool resolvesThrough(const RelationStyleBase *style) const override;

    qint32 getLineStyle(qint64 level) const override;
    double getLineWidth(qint64 level) const override;
    qint32 getRelationPathStyle(qint64 level) const override;
    qint32 getSourceArrowStyle(qint64 level) const override;
    qint32 getTargetArrowStyle(qint64 level) const override;
    QColor getColor(qint64 level) const override;

    qint32 lineStyle() const;
    void setLineStyle(qint32 lineStyle);
    double lineWidth() const;
    void setLineWidth(double lineWidth);
    qint32 relationPathStyle() const;
    void setRelationPathStyle(qint32 pathStyle);
    qint32 sourceArrowStyle() const;
    void setSourceArrowStyle(qint32 arrowStyle);
    qint32 targetArrowStyle() const;
    void setTargetArrowStyle(qint32 arrowStyle);
    // None lets the relation element pick a colour of its own.
    QColor color() const;
    void setColor(const QColor &color);

    void changeLineStyle(qint32 lineStyle);
    void changePathStyle(qint32 pathStyle);
    void changeSourceArrow(qint32 arrowStyle);
    void changeTargetArrow(qint32 arrowStyle);
    // Always customises, even with the parent's width.
    void changeLineWidth(double lineWidth);

    bool hasArrows() const;
    // Stores the cross-link counterpart of a parent-relation line style, bits untouched; with the
    // default arrow also the matching target arrow.
    void deriveCrossLinkLineStyle(qint32 parentRelationLineStyle, bool hasDefaultArrow);
    static double defaultLineWidth(qint64 lineStyle);

private:
    // The own layer. A line seldom customises anything, so the values live in a block made by
    // the first setter that changes one; without it every value is the reset value. The block
    // stays until the style goes: the layouters and the painter read it on helper threads.
    struct OwnValues
    {
        qint32 lineStyle = penCable;
        qint32 relationPathStyle = relationPathBezier;
        double lineWidth = 0.0;
        qint32 sourceArrowStyle = relationArrowNone;
        qint32 targetArrowStyle = relationArrowNone;
        QColor color;
    };
    static const OwnValues s_resetValues;

    const OwnValues &own() const { return m_own ? *m_own : s_resetValues; }
    OwnValues &ownForWriting();
    // Stores a new value and reports the change; an equal value changes nothing.
    template<typename T, typename U> void assignOwn(T OwnValues::*field, const U &value);

    std::shared_ptr<RelationStyleBase> m_parentStyle;
    qint64 m_level = 0;
    std::unique_ptr<OwnValues> m_own;
};
