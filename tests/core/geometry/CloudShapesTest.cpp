/*
 * Checks how the cloud outline is parsed from text, fitted to a rectangle and turned into a path.
 * The outline is shared global state: load() replaces it with test text, and the fixture puts the
 * bundled one back after each test. Expected points come from raw outline numbers passed through
 * scaled(), so parsing and scaling are checked together.
 */
#include "core/geometry/CloudShapes.h"

#include "platform/graphics/BezierPath.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Global because Qt's message handler is a plain function pointer and can carry no state of its
// own.
QStringList g_messages;

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages.append(message);
}

// Loads outline text while recording the log; the real outline is restored afterwards.
class CloudShapesTest : public testing::Test
{
protected:
    void TearDown() override { initCloudShapePoints(); }

    CloudPoints load(const QByteArray &data)
    {
        g_messages.clear();
        // The handler is swapped only around the parse and put back before any assertion, so other
        // log output is not captured.
        const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
        initCloudShapePointsFromData(data);
        qInstallMessageHandler(previous);
        CloudPoints points;
        calculateCloudPoints(points, {0, 0, 366, 208});
        return points;
    }
};

// Raw (x, y) lands at (x - 39, 267 - y) in the rectangle (0, 0, 366, 208).
QPointF scaled(double x, double y)
{
    return {x - 39, 267 - y};
}

void expectNear(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

} // namespace

TEST_F(CloudShapesTest, BundledOutlineFitsItsFrame)
{
    QFile file(QStringLiteral(":/shapes/cloud_shape_points.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Trimming drops a final newline, which would otherwise split off an empty 29th line.
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 28);

    initCloudShapePoints();
    CloudPoints points;
    calculateCloudPoints(points, {0, 0, 366, 208});
    for (int i = 0; i < 28; ++i) {
        const QList<QByteArray> xy = lines[i].split(',');
        expectNear(points[i], scaled(xy[0].toInt(), xy[1].toInt()));
    }
    EXPECT_EQ(points[0], points[27]); // closed

    // The curve itself fills the frame without leaving it.
    BezierPath path;
    addCloudToPath(path, {0, 0, 366, 208});
    const QRectF bounds = path.bounds();
    EXPECT_GE(bounds.left(), 0);
    EXPECT_GE(bounds.top(), 0);
    EXPECT_LE(bounds.right(), 366);
    EXPECT_LE(bounds.bottom(), 208);
    EXPECT_GT(bounds.width(), 363);
    EXPECT_GT(bounds.height(), 206);
    // It surrounds the content it was sized for.
    const QRectF content(183 - 366 / cCloudShapeWidthFactor / 2,
                         104 - 208 / cCloudShapeHeightFactor / 2, 366 / cCloudShapeWidthFactor,
                         208 / cCloudShapeHeightFactor);
    // The content shares the frame's centre (183, 104); the other two probes lie 5 units inside
    // the middle of its left and top edges.
    EXPECT_TRUE(path.containsPoint(content.center()));
    EXPECT_TRUE(path.containsPoint({content.left() + 5, content.center().y()}));
    EXPECT_TRUE(path.containsPoint({content.center().x(), content.top() + 5}));
    EXPECT_EQ(cloudNoteIndicatorPositionX({0, 0, 366, 208}), 355 - 39);
    EXPECT_EQ(cloudShapeSegmentCount, 9);
}

TEST_F(CloudShapesTest, ParsingRules)
{
    QByteArray thirty;
    for (int i = 0; i < 30; ++i)
        thirty += QByteArray::number(100 + i) + ',' + QByteArray::number(200 - i) + "\r\n";
    // The two lines beyond the 28th are dropped without a message, and the carriage returns do not
    // disturb the numbers.
    CloudPoints points = load(thirty);
    expectNear(points[0], scaled(100, 200));
    expectNear(points[27], scaled(127, 173));
    EXPECT_TRUE(g_messages.isEmpty());

    // The three-field line is logged and takes no slot, so "50,  60" becomes point 0; the empty
    // line is skipped silently. A number is read up to the first unfit character, so "abc" gives 0
    // and "-5x" gives -5. Unfilled slots land at (79 - 39, 267 - 224) = (40, 43).
    points = load("1,2,3\n\n  50,  60\n70,abc\n-5x,+9\n");
    ASSERT_EQ(g_messages.size(), 1);
    EXPECT_EQ(g_messages[0], QStringLiteral("Invalid line: 1,2,3"));
    expectNear(points[0], scaled(50, 60));
    expectNear(points[1], scaled(70, 0));
    expectNear(points[2], scaled(-5, 9));
    for (int i = 3; i < 28; ++i)
        expectNear(points[i], scaled(79, 224));
}

TEST_F(CloudShapesTest, MissingOutlineDegeneratesToAPoint)
{
    const CloudPoints points = load(QByteArray());
    for (const QPointF &p : points)
        expectNear(p, scaled(79, 224));
    BezierPath path;
    addCloudToPath(path, {0, 0, 366, 208});
    EXPECT_EQ(path.elementCount(), 11);
    EXPECT_TRUE(path.bounds().isEmpty());
}
