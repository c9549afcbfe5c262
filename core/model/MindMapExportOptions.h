#pragma once

#include <memory>

// Options of one export, passed to the renderer and the converters.
class MindMapExportOptions
{
public:
    MindMapExportOptions() = default;
    static std::shared_ptr<MindMapExportOptions> exportOptionsSelectionOnly(bool selectionOnly);

    bool selectionOnly() const { return m_selectionOnly; }
    void setSelectionOnly(bool selectionOnly) { m_selectionOnly = selectionOnly; }
    bool transparentBackground() const { return m_transparentBackground; }
    void setTransparentBackground(bool transparent) { m_transparentBackground = transparent; }
    double scaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(double scaleFactor) { m_scaleFactor = scaleFactor; }

private:
    bool m_selectionOnly = false;
    bool m_transparentBackground = false;
    double m_scaleFactor = 1.0;
};

inline std::shared_ptr<MindMapExportOptions>
MindMapExportOptions::exportOptionsSelectionOnly(bool selectionOnly)
{
    auto options = std::make_shared<MindMapExportOptions>();
    options->setSelectionOnly(selectionOnly);
    return options;
}
