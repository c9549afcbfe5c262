#pragma once

#include <QRectF>
#include <QtGlobal>

class MindMapNode;

// Where dragged topics or labels would be dropped among siblings. The layout engine's hit
// testers fill the topic marker; the map fills the label marker itself.
class RearrangeMarker
{
public:
    bool horizontal() const { return m_horizontal; }
    void setHorizontal(bool horizontal) { m_horizontal = horizontal; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // Position kind, 0 to 9.
    qint32 info() const { return m_info; }
    void setInfo(qint32 info) { m_info = info; }
    qint64 index() const { return m_index; }
    void setIndex(qint64 index) { m_index = index; }
    // Weak: the map clears it when the topic goes or the map is cleared.
    MindMapNode *refNode() const { return m_refNode; }
    void setRefNode(MindMapNode *node) { m_refNode = node; }
    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF &bounds) { m_bounds = bounds; }

    void hide()
    {
        m_visible = false;
        m_refNode = nullptr;
    }

private:
    bool m_horizontal = false;
    bool m_visible = false;
    qint32 m_info = 0;
    qint64 m_index = 0;
    MindMapNode *m_refNode = nullptr;
    QRectF m_bounds;
};
