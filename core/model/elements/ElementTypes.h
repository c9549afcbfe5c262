#pragma once

#include <QtGlobal>

// Element type codes. Each kind is one bit so that a set of kinds fits in one mask.
enum ElementType : int {
    ElementTypeNone = 0,
    ElementTypeNode = 0x01,
    ElementTypeCrossLink = 0x02,
    ElementTypeParentRelation = 0x04,
    ElementTypeImage = 0x08,
    ElementTypeText = 0x10,
    ElementTypeNodeGroup = 0x20,
};

inline constexpr bool isLinkElementType(int type)
{
    return type == ElementTypeCrossLink || type == ElementTypeParentRelation;
}

// Index answer for "not in the list".
inline constexpr qsizetype NotFound = -1;
