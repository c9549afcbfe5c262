#pragma once

#include "core/styles/ElementStyle.h"

#include <memory>
#include <type_traits>

// The lookup of every inherited style property: the style's own value when it customises the
// property or has no parent, else what the parent resolves through its getter `get`.
template<typename T, typename Parent, typename... Args>
T ownOrInherited(const ElementStyle &style, quint64 mask, const std::type_identity_t<T> &own,
                 const std::shared_ptr<Parent> &parent, T (Parent::*get)(Args...) const,
                 std::type_identity_t<Args>... args)
{
    if (!parent || style.isPropCustomized(mask))
        return own;
    return (parent.get()->*get)(args...);
}
