/*
 * Checks tables made by mode 8, where the root is the header, each child starts a row and each
 * deeper level is a further column. A cell needs 12 more in width and 3 more in height than its
 * topic, and a column takes its widest cell. The widths then flow back: layout() overwrites the
 * sizes of header and topics so that they fill the table. The measured size adds a margin of 10 on
 * each side, which calculateMatrixRect() takes off again.
 */
#include "LayoutTestSupport.h"

#include "core/layout/NestedMatrixLayouter.h"

using MatrixLayoutTest = LayoutTest;

TEST_F(MatrixLayoutTest, ColumnsTakeTheirWidestCellAndTopicsFillTheirCells)
{
    MindMapNode *main = theme(8, {0, 0}, {100, 30});
    QList<MindMapNode *> rows;
    QList<MindMapNode *> leaves;
    for (int i = 0; i < 2; ++i) {
        rows.append(child(main, {70, 20}));
        leaves.append(child(rows[i], {60, 20}));
        leaves.append(child(rows[i], {80, 20}));
    }
    layout();
    // Columns 82 and 92; the header is stretched across them and the table gets 20 more.
    EXPECT_EQ(main->size(), QSizeF(174, 30));
    // A row is as tall as its two leaves, 2 x 23 = 46. The 20 is the margin above and below, and
    // the 5 separates header and grid.
    EXPECT_EQ(main->measuredSize(), QSizeF(194, 30 + 20 + 5 + 2 * 46));
    EXPECT_EQ(main->layoutOffset(), QPointF(97, 25));
    for (MindMapNode *leaf : leaves)
        EXPECT_EQ(leaf->size(), QSizeF(92, 23));
    EXPECT_EQ(rows[0]->bounds(), QRectF(-87, 20, 82, 46));
    EXPECT_EQ(rows[1]->bounds(), QRectF(-87, 66, 82, 46));
    EXPECT_EQ(leaves[0]->bounds(), QRectF(-5, 20, 92, 23));
    EXPECT_EQ(leaves[3]->bounds(), QRectF(-5, 89, 92, 23));
    for (MindMapNode *node : rows + leaves) {
        EXPECT_EQ(node->autoAlignment(), 2);
        EXPECT_EQ(node->autoLayoutFlow(), 5u);
        EXPECT_EQ(path(node).pathDirection, 0u);
        EXPECT_FALSE(path(node).hasLeadIn());
        EXPECT_EQ(path(node).p0, path(node).p3);
    }
    EXPECT_EQ(calculateMatrixRect(main), QRectF(-87, -15, 174, 127));
}

TEST_F(MatrixLayoutTest, WideHeaderWidensTheLastColumn)
{
    MindMapNode *main = theme(8, {0, 0}, {300, 30});
    MindMapNode *a = child(main, {60, 20});
    MindMapNode *folded = child(main, {50, 20});
    // If the two levels under the collapsed topic were counted, the table would have three columns
    // instead of one.
    child(child(folded, {40, 20}), {40, 20});
    folded->setCollapsed(true);
    layout();
    EXPECT_EQ(main->size(), QSizeF(300, 30));
    EXPECT_EQ(main->measuredSize(), QSizeF(320, 30 + 25 + 23 + 23));
    // The collapsed row is its own cell only, and the single column fills the header's width.
    EXPECT_EQ(a->bounds(), QRectF(-150, 20, 300, 23));
    EXPECT_EQ(folded->bounds(), QRectF(-150, 43, 300, 23));
}

TEST_F(MatrixLayoutTest, RightToLeftColumnsRunFromTheHeadersRightEdge)
{
    MindMapNode *main = theme(8, {0, 0}, {100, 30});
    main->setLayout(8, 5, 2);
    MindMapNode *a = child(main, {70, 20});
    MindMapNode *a1 = child(a, {60, 20});
    layout();
    // Columns 82 and 72 stretch the header to 154; they run left from its right edge.
    EXPECT_EQ(a->bounds(), QRectF(77 - 82, 20, 82, 23));
    // The second column ends at -77, exactly the header's left edge.
    EXPECT_EQ(a1->bounds(), QRectF(-5 - 72, 20, 72, 23));
    EXPECT_EQ(a->autoAlignment(), 3);
    EXPECT_EQ(a1->autoLayoutFlow(), 6u);
}

TEST_F(MatrixLayoutTest, CellAndGridRectangles)
{
    MindMapNode *main = theme(8, {500, 400});
    // The rectangle is derived from these two values, set by hand before layout() runs: left is
    // 500 - 150 + 10 = 360 and top is 400 - 30 + 10 = 380.
    main->setMeasuredSize({300, 200});
    main->setLayoutOffset({150, 30});
    EXPECT_EQ(calculateMatrixRect(main), QRectF(360, 380, 280, 180));
    MindMapNode *hidden = child(main);
    child(hidden);
    hidden->setIsHidden(true);
    layout();
    const QRectF cell = matrixCellRect(hidden);
    EXPECT_EQ(cell.size(), QSizeF(hidden->measuredSize()));
    EXPECT_EQ(cell.center(), hidden->location());
}
