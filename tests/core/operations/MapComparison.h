#pragma once

// What the undo tests compare a map by: its bytes, and what a user sees of it, against a fresh
// load of those bytes.

#include <QByteArray>

#include <memory>

class CustomImageStore;
class MindMap;

// What a user sees of the map, topics in writing order: texts, numbers, colours, roll-up,
// visibility, and the geometry of every shown topic and line. A hidden topic keeps whatever
// layout it had last; it is neither drawn nor saved.
QByteArray shownMap(const MindMap &map);
// Equal but for numbers within a hundredth: stored coordinates are written to hundredths, so a
// topic placed by a command stands up to half a hundredth away from where a load puts it.
bool sameShownMap(const QByteArray &first, const QByteArray &second);
// The map's native document.
QByteArray document(MindMap &map);
// What a user sees of the map that the bytes load as, its pictures from `images` (none without).
QByteArray freshlyLoadedShownMap(const QByteArray &bytes,
                                 const std::shared_ptr<CustomImageStore> &images = nullptr);
// The bytes the map the bytes load as writes.
QByteArray rewritten(const QByteArray &bytes,
                     const std::shared_ptr<CustomImageStore> &images = nullptr);
// Equal documents but for identities, the selection, layout modes a load resets, and
// coordinates a half hundredth apart.
bool sameDocument(const QByteArray &first, const QByteArray &second);
