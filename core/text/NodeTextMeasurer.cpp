/*
 * Forwards text measuring to the renderer and the size calculators, and hands out a shared
 * measurer that can be replaced.
 */
#include "core/text/NodeTextMeasurer.h"

#include "core/text/MinTextSizeCalculator.h"
#include "core/text/TextRenderer.h"
#include "core/text/TextSizeCalculator.h"

namespace {

const NodeTextMeasurer *g_measurer = nullptr;

} // namespace

QSizeF NodeTextMeasurer::sizeOfStyledText(const StyledText &text, const QFont &defaultFont) const
{
    // Both extents are unlimited, so no given width forces the text to wrap.
    return TextRenderer::sizeForText(
        text, QSizeF(TextRenderer::UnlimitedExtent, TextRenderer::UnlimitedExtent), defaultFont);
}

QSizeF NodeTextMeasurer::sizeForText(const QString &text, const QFont &font) const
{
    return TextSizeCalculator::instance().sizeForText(text, font);
}

QSizeF NodeTextMeasurer::minTextSizeForFont(const QFont &font) const
{
    return MinTextSizeCalculator::instance().minTextSizeForFont(font);
}

const NodeTextMeasurer &NodeTextMeasurer::shared()
{
    static const NodeTextMeasurer renderer;
    return g_measurer ? *g_measurer : renderer;
}

void NodeTextMeasurer::setShared(const NodeTextMeasurer *measurer)
{
    // Only the pointer is kept: the measurer must outlive its use here, and null brings back the
    // built-in one.
    g_measurer = measurer;
}

bool NodeTextMeasurer::measuresWithRenderer()
{
    return !g_measurer;
}
