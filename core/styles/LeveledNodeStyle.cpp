/*
 * Answers topic style queries for a level by picking that level's entry and asking it for its
 * resolved value.
 */
#include "core/styles/LeveledNodeStyle.h"

qint32 LeveledNodeStyle::getAlignment(qint64 level) const
{
    // The entry is chosen by an unsigned comparison, so a negative level also lands on the last
    // one: with three entries, levels 2, 7 and -1 all read entry 2.
    return styleForLevel(level)->alignment();
}

quint64 LeveledNodeStyle::getFontStyle(qint64 level) const
{
    return styleForLevel(level)->fontStyle();
}

double LeveledNodeStyle::getFontScale(qint64 level) const
{
    return styleForLevel(level)->fontScale();
}

QColor LeveledNodeStyle::getFillColor(qint64 level) const
{
    return styleForLevel(level)->fillColor();
}

QColor LeveledNodeStyle::getStrokeColor(qint64 level) const
{
    return styleForLevel(level)->strokeColor();
}

QColor LeveledNodeStyle::getTextColor(qint64 level) const
{
    return styleForLevel(level)->textColor();
}

quint64 LeveledNodeStyle::getBorderStyle(qint64 level) const
{
    return styleForLevel(level)->borderStyle();
}

double LeveledNodeStyle::getBorderWidth(qint64 level) const
{
    return styleForLevel(level)->borderWidth();
}

qint32 LeveledNodeStyle::getStrokeStyle(qint64 level) const
{
    return styleForLevel(level)->strokeStyle();
}
