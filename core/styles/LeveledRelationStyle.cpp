/*
 * Answers relation style queries for a level from that level's entry, and tells whether a given
 * style takes part in resolving them.
 */
#include "core/styles/LeveledRelationStyle.h"

qint32 LeveledRelationStyle::getLineStyle(qint64 level) const
{
    return styleForLevel(level)->lineStyle();
}

double LeveledRelationStyle::getLineWidth(qint64 level) const
{
    return styleForLevel(level)->lineWidth();
}

qint32 LeveledRelationStyle::getRelationPathStyle(qint64 level) const
{
    return styleForLevel(level)->relationPathStyle();
}

qint32 LeveledRelationStyle::getSourceArrowStyle(qint64 level) const
{
    return styleForLevel(level)->sourceArrowStyle();
}

qint32 LeveledRelationStyle::getTargetArrowStyle(qint64 level) const
{
    return styleForLevel(level)->targetArrowStyle();
}

QColor LeveledRelationStyle::getColor(qint64 level) const
{
    return styleForLevel(level)->color();
}

// True for the container itself or when an entry resolves through the style, so one matching level
// is enough.
bool LeveledRelationStyle::resolvesThrough(const RelationStyleBase *style) const
{
    if (style == this)
        return true;
    for (const auto &entry : styles()) {
        if (entry->resolvesThrough(style))
            return true;
    }
    return false;
}
