#include "core/model/MindMapEditorScrollState.h"

#include <cmath>

std::shared_ptr<MindMapEditorScrollState> MindMapEditorScrollState::scrollState()
{
    return std::make_shared<MindMapEditorScrollState>();
}

void MindMapEditorScrollState::setScrollState(const MindMapEditorScrollState &other)
{
    m_zoomScale = other.m_zoomScale;
    m_offsetValid = other.m_offsetValid;
    m_offset = other.m_offset;
    m_restoreMode = other.m_restoreMode;
}

qint64 MindMapEditorScrollState::zoomPercentage() const
{
    // A zoom read from a file may be anything; beyond any real zoom the default stands in.
    if (!std::isfinite(m_zoomScale) || std::abs(m_zoomScale) > 1.0e10)
        return 100;
    // Single precision on purpose: 1.255 gives 126 this way.
    return static_cast<qint64>(std::round(static_cast<float>(m_zoomScale) * 100.0f));
}

void MindMapEditorScrollState::setZoomPercentage(qint64 percentage)
{
    m_zoomScale = static_cast<double>(percentage) / 100.0;
}
