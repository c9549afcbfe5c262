#pragma once

#include "core/styles/LeveledElementStyle.h"
#include "core/styles/NodeStyle.h"

// The topic styles of a style sheet, one per tree level. Each entry resolves with its own level,
// so level-dependent defaults follow the entry, not the asking topic.
class LeveledNodeStyle final : public LeveledElementStyle<NodeStyleBase, NodeStyle>
{
public:
    qint32 getAlignment(qint64 level) const override;
    quint64 getFontStyle(qint64 level) const override;
    double getFontScale(qint64 level) const override;
    QColor getFillColor(qint64 level) const override;
    QColor getStrokeColor(qint64 level) const override;
    QColor getTextColor(qint64 level) const override;
    quint64 getBorderStyle(qint64 level) const override;
    double getBorderWidth(qint64 level) const override;
    qint32 getStrokeStyle(qint64 level) const override;
};
