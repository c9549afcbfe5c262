#include "app/shell/MapViewFactory.h"

#include "core/model/MindMap.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/MindMapPainter.h"
#include "core/render/PaintFlags.h"
#include "core/styles/MindMapStyle.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

// Paints the whole map scaled to fit the widget, never enlarged.
class MapPreviewWidget : public QWidget
{
public:
    MapPreviewWidget(MindMap *mindMap, QWidget *parent)
        : QWidget(parent)
        , m_mindMap(mindMap)
    {
        setFocusPolicy(Qt::StrongFocus);
        setMinimumSize(200, 150);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (!m_mindMap) {
            painter.fillRect(rect(), palette().window());
            return;
        }
        painter.fillRect(rect(), m_mindMap->style()->backgroundFillColor());
        const MindMapPaintSelection selection
            = MindMapPaintSelection::mindMapPaintSelection(m_mindMap, false);
        const QRectF bounds = visualAreaToImageBounds(selection.visualArea());
        if (!(bounds.width() > 0) || !(bounds.height() > 0))
            return;
        const double scale = std::min({1.0, width() / bounds.width(), height() / bounds.height()});
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate((width() - bounds.width() * scale) / 2,
                          (height() - bounds.height() * scale) / 2);
        painter.scale(scale, scale);
        painter.translate(-bounds.topLeft());
        MindMapPainter::paintMindMap(painter, selection, paintFlagDesigning);
    }

private:
    MindMap *m_mindMap;
};

} // namespace

QWidget *createMapView(MindMap *mindMap, QWidget *parent)
{
    return new MapPreviewWidget(mindMap, parent);
}
