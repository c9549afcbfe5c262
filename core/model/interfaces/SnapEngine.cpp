#include "core/model/interfaces/SnapEngine.h"

namespace {

class NoSnapping final : public SnapEngine
{
public:
    QPointF snap(MindMap *, MindMapNode *, const QPointF &point) override { return point; }
    void cancelGuideLines() override { }
};

} // namespace

SnapEngine &SnapEngine::noSnapping()
{
    static NoSnapping engine;
    return engine;
}
