#pragma once

#include <QPointF>
#include <QtGlobal>

#include <memory>

// The editor's zoom and scroll position, stored with each map.
class MindMapEditorScrollState
{
public:
    // Restore modes: how the editor view applies a state it is given.
    enum RestoreMode : quint64 {
        // The offset when valid; never the zoom.
        RestoreOffset = 0,
        // The zoom when the user asked for it, then centre the map and show the selection.
        RestoreCentred = 1,
        // The zoom, then the offset when valid.
        RestoreZoomAndOffset = 2,
    };

    MindMapEditorScrollState() = default;
    static std::shared_ptr<MindMapEditorScrollState> scrollState();

    void setScrollState(const MindMapEditorScrollState &other);

    bool offsetValid() const { return m_offsetValid; }
    void setOffsetValid(bool valid) { m_offsetValid = valid; }
    double zoomScale() const { return m_zoomScale; }
    void setZoomScale(double scale) { m_zoomScale = scale; }
    quint64 restoreMode() const { return m_restoreMode; }
    void setRestoreMode(quint64 mode) { m_restoreMode = mode; }
    QPointF offset() const { return m_offset; }
    void setOffset(const QPointF &offset) { m_offset = offset; }

    // The zoom as a whole percentage, as the native document stores it.
    qint64 zoomPercentage() const;
    void setZoomPercentage(qint64 percentage);

private:
    bool m_offsetValid = false;
    double m_zoomScale = 1.0;
    quint64 m_restoreMode = RestoreOffset;
    QPointF m_offset;
};
