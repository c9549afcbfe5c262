/*
 * Keeps a state as its whole document's bytes; each fromBytes call makes a separate object, so
 * equal bytes never count as shared.
 */
#include "core/model/MindMapUndoState.h"

namespace {

class WholeDocument final : public MindMapUndoState::Data
{
public:
    explicit WholeDocument(const QByteArray &bytes)
        : m_bytes(bytes)
    { }
    QByteArray bytes() const override { return m_bytes; }

private:
    QByteArray m_bytes;
};

} // namespace

MindMapUndoState MindMapUndoState::fromBytes(const QByteArray &bytes)
{
    return MindMapUndoState(std::make_shared<const WholeDocument>(bytes));
}
