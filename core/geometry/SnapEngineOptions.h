#pragma once

#include <QtGlobal>

// Process-wide snapping settings, read from the user defaults at first use.
class SnapEngineOptions
{
public:
    // Guide-line kinds of activeGuideLines.
    static constexpr quint64 GuideLineLeft = 1;
    static constexpr quint64 GuideLineCenterX = 2;
    static constexpr quint64 GuideLineRight = 4;
    static constexpr quint64 GuideLineTop = 8;
    static constexpr quint64 GuideLineCenterY = 16;
    static constexpr quint64 GuideLineBottom = 32;
    static constexpr quint64 GuideLinesX = GuideLineLeft | GuideLineCenterX | GuideLineRight;
    static constexpr quint64 GuideLinesY = GuideLineTop | GuideLineCenterY | GuideLineBottom;

    static SnapEngineOptions &instance();
    // Tests only: the next instance() reads the user defaults again.
    static void resetInstance();

    bool snapEnabled() const { return m_snapEnabled; }
    void setSnapEnabled(bool enabled) { m_snapEnabled = enabled; }
    quint64 activeGuideLines() const { return m_activeGuideLines; }
    void setActiveGuideLines(quint64 guideLines) { m_activeGuideLines = guideLines; }
    bool snapToGrid() const { return m_snapToGrid; }
    void setSnapToGrid(bool snapToGrid) { m_snapToGrid = snapToGrid; }
    qint64 gridSize() const { return m_gridSize; }
    // Clamped to 8..100; the snap distance follows at half the size.
    void setGridSize(qint64 size);
    qint64 gridSnapDistance() const { return m_gridSnapDistance; }

    // The nearest grid line, a remainder of exactly the snap distance going toward zero.
    double snapValueToGrid(double value) const;
    void saveToDefaults() const;

private:
    SnapEngineOptions();

    bool m_snapEnabled = true;
    quint64 m_activeGuideLines = 0;
    bool m_snapToGrid = false;
    qint64 m_gridSize = 20;
    qint64 m_gridSnapDistance = 10;
};
