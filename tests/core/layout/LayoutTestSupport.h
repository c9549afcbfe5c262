#pragma once

// A map whose topics have exactly the sizes a test gives them: texts measure nothing, so a
// topic's size is its style's minimum size.

#include "../model/ModelFakes.h"

#include "core/geometry/RelationPath.h"
#include "core/layout/NestedNodeLayouter.h"
#include "core/model/elements/ParentRelation.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/text/NodeTextMeasurer.h"
#include "platform/foundation/RectRules.h"

#include <gtest/gtest.h>

class EmptyTextMeasurer : public NodeTextMeasurer
{
public:
    QSizeF sizeOfStyledText(const StyledText &, const QFont &) const override { return {0, 0}; }
    QSizeF sizeForText(const QString &, const QFont &) const override { return {0, 0}; }
    QSizeF minTextSizeForFont(const QFont &) const override { return {0, 0}; }
};

class LayoutTest : public ::testing::Test
{
protected:
    LayoutTest() { NodeTextMeasurer::setShared(&m_measurer); }
    ~LayoutTest() override { NodeTextMeasurer::setShared(nullptr); }

    // Sizes below 27 x 16 are raised to the empty topic's size.
    static void setSize(MindMapNode *node, QSizeF size)
    {
        node->style()->changeMinWidth(size.width());
        node->style()->changeMinHeight(size.height());
    }

    MindMapNode *theme(LayoutMode mode, QPointF at = {}, QSizeF size = {80, 40})
    {
        MindMapNode *node = addTheme(map);
        node->setDefaultLayoutMode(mode);
        node->setLocation(at);
        setSize(node, size);
        return node;
    }

    MindMapNode *child(MindMapNode *parent, QSizeF size = {60, 20}, QPointF at = {})
    {
        MindMapNode *node = addChild(map, parent);
        node->setLocation(at);
        setSize(node, size);
        return node;
    }

    // Measures the topics and runs the layout as a repaint does.
    void layout() { map.validateElementStates(); }

    static RelationPath &path(MindMapNode *node) { return node->parentRelation()->relationPath(); }
    // The branch box: origin location - layoutOffset, size measuredSize.
    static QRectF branchBox(const MindMapNode *node)
    {
        return {node->location() - node->layoutOffset(), node->measuredSize()};
    }

    MindMap map;

private:
    EmptyTextMeasurer m_measurer;
};
