/*
 * Bundles the settings an export reads, as plain values stored without checks. A new object has
 * its switches off and scale 1.0. The factory sets only the selection switch and returns the
 * object shared, so later setter calls show through every copy of the pointer.
 */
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
    // Pictures at their full resolution rather than at their drawn size.
    bool highResolutionImages() const { return m_highResolutionImages; }
    void setHighResolutionImages(bool highResolution) { m_highResolutionImages = highResolution; }

private:
    bool m_selectionOnly = false;
    bool m_transparentBackground = false;
    double m_scaleFactor = 1.0;
    bool m_highResolutionImages = false;
};

// Must be inline: the body stands in a header, and several sources including it would otherwise
// clash at link time.
inline std::shared_ptr<MindMapExportOptions>
MindMapExportOptions::exportOptionsSelectionOnly(bool selectionOnly)
{
    auto options = std::make_shared<MindMapExportOptions>();
    options->setSelectionOnly(selectionOnly);
    return options;
}
