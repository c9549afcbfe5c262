#pragma once

#include "core/styles/LeveledElementStyle.h"
#include "core/styles/RelationStyle.h"

// The parent-relation styles of a style sheet, one per relation level. Each entry resolves with
// its own level.
class LeveledRelationStyle final : public LeveledElementStyle<RelationStyleBase, RelationStyle>
{
public:
    qint32 getLineStyle(qint64 level) const override;
    double getLineWidth(qint64 level) const override;
    qint32 getRelationPathStyle(qint64 level) const override;
    qint32 getSourceArrowStyle(qint64 level) const override;
    qint32 getTargetArrowStyle(qint64 level) const override;
    QColor getColor(qint64 level) const override;
    bool resolvesThrough(const RelationStyleBase *style) const override;
};
