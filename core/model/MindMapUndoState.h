#pragma once

#include <QByteArray>

#include <memory>

// One undo step's state of a map: what the formats keep of it, which may share most of its
// bytes with the states before it. The whole document is made only when something asks for it.
// Copies share the state; a token of a delayed edit is the very state handed out.
class MindMapUndoState
{
public:
    // What the formats keep; immutable once made.
    class Data
    {
    public:
        virtual ~Data() = default;
        // The map exactly as it would be saved.
        virtual QByteArray bytes() const = 0;
    };

    MindMapUndoState() = default;
    explicit MindMapUndoState(std::shared_ptr<const Data> data)
        : m_data(std::move(data))
    { }
    // A state kept as the bytes of its whole document.
    static MindMapUndoState fromBytes(const QByteArray &bytes);

    bool isNull() const { return !m_data; }
    // The same state, not an equal one.
    bool isSharedWith(const MindMapUndoState &other) const
    {
        return m_data && m_data == other.m_data;
    }
    QByteArray bytes() const { return m_data ? m_data->bytes() : QByteArray(); }
    const Data *data() const { return m_data.get(); }

private:
    std::shared_ptr<const Data> m_data;
};
