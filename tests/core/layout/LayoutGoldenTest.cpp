#include "LayoutTestSupport.h"

#include "core/formats/MindMapFormats.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/layout/LayoutDump.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

QString fixtureMap() { return fixturePath(QStringLiteral("layout/mixed-modes.ovmx")); }
QString goldenDump() { return fixturePath(QStringLiteral("layout/mixed-modes.layout.txt")); }
QString allModesMap() { return fixturePath(QStringLiteral("layout/all-modes.ovmx")); }
QString allModesDump() { return fixturePath(QStringLiteral("layout/all-modes.layout.txt")); }

class LayoutGoldenTest : public LayoutTest
{
protected:
    MindMapNode *at(MindMapNode *parent, QPointF location, QSizeF size = {70, 24})
    {
        return child(parent, size, location);
    }

    // Three central themes, free form, horizontal and vertical, each with nested roots of the
    // other modes, different path styles, a collapsed and a hidden topic.
    void buildFixture()
    {
        MindMapNode *free = theme(0, {0, 0}, {100, 50});
        MindMapNode *a = at(free, {260, -140});
        at(a, {420, -200}, {50, 20});
        MindMapNode *nestedH = at(free, {-280, 60});
        nestedH->setLayout(2, 0, 0);
        at(nestedH, {}, {60, 30});
        MindMapNode *folded = at(nestedH, {});
        at(folded, {});
        folded->setCollapsed(true);
        at(nestedH, {}, {40, 60});
        MindMapNode *nestedV = at(free, {180, 240});
        nestedV->setLayout(3, 5, 0);
        MindMapNode *v1 = at(nestedV, {}, {50, 20});
        at(v1, {}, {30, 20});
        at(nestedV, {}, {80, 30});

        MindMapNode *strict = theme(2, {0, 900}, {110, 50});
        MindMapNode *s1 = at(strict, {}, {80, 30});
        s1->parentRelation()->style()->changePathStyle(relationPathOrtho);
        MindMapNode *s11 = at(s1, {});
        s11->parentRelation()->style()->changePathStyle(relationPathRounded);
        at(s1, {}, {40, 40})->parentRelation()->style()->changePathStyle(relationPathStraight);
        // Manual: the children above the root form the upper row, the others the lower one.
        MindMapNode *inV = at(strict, {200, 850}, {60, 30});
        inV->setLayout(3, 6, 0);
        for (int i = 0; i < 3; ++i)
            at(inV, {200, i < 2 ? 700.0 : 1000.0}, {40 + 10.0 * i, 20});
        MindMapNode *inFree = at(strict, {500, 500});
        inFree->setLayout(1, 0, 0);
        at(inFree, {620, 430}, {50, 20});
        at(inFree, {400, 560}, {50, 20});
        at(strict, {}, {90, 120});
        MindMapNode *hidden = at(strict, {});
        at(hidden, {});
        hidden->setIsHidden(true);
        MindMapNode *tapered = at(strict, {});
        at(tapered, {})->parentRelation()->style()->changeLineStyle(penTapered);

        MindMapNode *vertical = theme(3, {1400, 0}, {90, 40});
        for (int i = 0; i < 3; ++i) {
            MindMapNode *row = at(vertical, {}, {60 + 20.0 * i, 26});
            at(row, {}, {40, 20});
        }
        MindMapNode *inH = at(vertical, {});
        inH->setLayout(2, 3, 0);
        at(inH, {}, {50, 20});
        at(inH, {}, {50, 40});
        MindMapNode *manual = at(vertical, {1400, 300});
        manual->setLayout(2, 6, 0);
        at(manual, {1500, 200}, {40, 20});
        at(manual, {1300, 400}, {40, 20});
        at(manual, {1600, 500}, {40, 20});
    }

    // A small branch under the topic: two children, the first with two of its own.
    void branchUnder(MindMapNode *parent)
    {
        MindMapNode *a = at(parent, {}, {80, 26});
        at(a, {}, {50, 20});
        at(a, {}, {60, 30});
        at(parent, {}, {70, 40});
    }

    // One central theme per mode, direction and flow of the automatic layouters, each with a
    // nested branch of another mode where the mode allows one, and branch hulls.
    void buildAllModesFixture()
    {
        struct Case
        {
            LayoutMode mode;
            LayoutDirection direction;
            LayoutFlow flow;
            LayoutMode nested;
        };
        const Case cases[] = {
            {4, 5, 3, 5}, // list with a top-down branch
            {5, 5, 3, 8}, // top-down with a matrix branch
            {6, 7, 3, 4}, // linear alternating with a list branch
            {6, 8, 3, 2}, // linear compact with a horizontal branch
            {8, 5, 1, 0}, // matrix left to right
            {8, 5, 2, 0}, // matrix right to left
            {7, 0, 0, 0}, // radial
            {7, 0, 4, 0}, // radial compact
            {7, 9, 0, 0}, // radial with equal angles
        };
        double y = 0;
        for (const Case &c : cases) {
            MindMapNode *root = theme(c.mode, {0, y}, {110, 40});
            root->setLayout(c.mode, c.direction, c.flow);
            branchUnder(root);
            MindMapNode *third = at(root, {}, {90, 30});
            branchUnder(third);
            if (c.nested != 0) {
                third->setDefaultLayoutMode(c.nested);
                third->assureHullStyle();
            } else {
                third->children().at(0)->assureHullStyle();
            }
            root->assureHullStyle();
            y += 1500;
        }
        // A radial branch nested in a free-form theme, facing away from it.
        MindMapNode *free = theme(1, {0, y}, {100, 40});
        MindMapNode *radial = at(free, {400, y + 100}, {80, 30});
        radial->setDefaultLayoutMode(7);
        branchUnder(radial);
        branchUnder(at(radial, {}, {60, 20}));
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeFile(const QString &path, const QByteArray &data)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
    }
};

} // namespace

// ORVELLA_WRITE_LAYOUT_FIXTURES=1 writes the fixture map and its dump anew; check the dump's
// numbers by hand before committing it.
TEST_F(LayoutGoldenTest, MixedModesMapMatchesTheGoldenDump)
{
    if (qEnvironmentVariableIsSet("ORVELLA_WRITE_LAYOUT_FIXTURES")) {
        buildFixture();
        writeFile(fixtureMap(), OvmxMindMapWriter::writeMindMap(&map));
    }
    // Read as a document is: modes compressed, visibility settled, laid out once.
    MindMap loaded;
    ASSERT_TRUE(loaded.readFromData(readFile(fixtureMap()), QString(), ImportFormatNativeXML));
    QList<QPointF> themes;
    for (const auto &theme : loaded.centralThemes())
        themes.append(theme->location());
    loaded.validateElementStates();
    // A nested root of an automatic mode gets its offset in its own position pass, so a
    // free-form parent measures it right from the second run on.
    NestedNodeLayouter::layoutMindMap(&loaded);
    const QByteArray dump = layoutDump(&loaded);
    if (qEnvironmentVariableIsSet("ORVELLA_WRITE_LAYOUT_FIXTURES"))
        writeFile(goldenDump(), dump);
    EXPECT_EQ(dump.toStdString(), readFile(goldenDump()).toStdString());

    NestedNodeLayouter::layoutMindMap(&loaded);
    EXPECT_EQ(layoutDump(&loaded).toStdString(), dump.toStdString()) << "not settled";
    for (qsizetype i = 0; i < themes.size(); ++i)
        EXPECT_EQ(loaded.centralThemes().at(i)->location(), themes.at(i));
}

// The automatic modes one by one; written and checked as the mixed-modes map above.
TEST_F(LayoutGoldenTest, AllModesMapMatchesTheGoldenDump)
{
    if (qEnvironmentVariableIsSet("ORVELLA_WRITE_LAYOUT_FIXTURES")) {
        buildAllModesFixture();
        writeFile(allModesMap(), OvmxMindMapWriter::writeMindMap(&map));
    }
    MindMap loaded;
    ASSERT_TRUE(loaded.readFromData(readFile(allModesMap()), QString(), ImportFormatNativeXML));
    loaded.validateElementStates();
    NestedNodeLayouter::layoutMindMap(&loaded);
    const QByteArray dump = layoutDump(&loaded);
    if (qEnvironmentVariableIsSet("ORVELLA_WRITE_LAYOUT_FIXTURES"))
        writeFile(allModesDump(), dump);
    EXPECT_EQ(dump.toStdString(), readFile(allModesDump()).toStdString());
    EXPECT_EQ(dump.count("hull fill"), 18);
    EXPECT_FALSE(dump.contains("nan"));

    NestedNodeLayouter::layoutMindMap(&loaded);
    EXPECT_EQ(layoutDump(&loaded).toStdString(), dump.toStdString()) << "not settled";
}

namespace {

struct ChainCase
{
    const char *name;
    LayoutMode mode;
    int depth;
    // Every fifth topic starts a nested branch, horizontal and vertical in turn.
    bool nested;
    // Every topic stored at the origin, as a damaged or generated file may have them.
    bool stacked;
    const char *digest;
};

// A chain below a theme of the mode, topics of a few sizes, a hull near the top, laid out as a
// repaint does; the first 16 hex digits of the SHA-256 of its layout dump.
QByteArray chainLayoutDigest(const ChainCase &c, QByteArray *dump)
{
    MindMap chainMap;
    MindMapNode *parent = addTheme(chainMap);
    parent->setDefaultLayoutMode(c.mode);
    for (int i = 1; i < c.depth; ++i) {
        MindMapNode *node = addChild(chainMap, parent);
        node->style()->changeMinWidth(40 + (i % 3) * 10);
        node->style()->changeMinHeight(20 + (i % 2) * 6);
        node->setLocation(c.stacked ? QPointF() : QPointF(i * 90.0, i * 30.0 - (i % 4) * 40.0));
        if (c.nested && i % 5 == 0)
            node->setDefaultLayoutMode(i % 10 == 0 ? 2 : 3);
        if (i == 2)
            node->assureHullStyle();
        parent = node;
    }
    MindMapLayoutEngine::layoutEngine().compressLayoutModes(&chainMap);
    chainMap.validateElementStates();
    // As the golden maps: a free-form parent measures nested roots right from the second run.
    MindMapLayoutEngine::layoutEngine().layoutMindMap(&chainMap);
    *dump = layoutDump(&chainMap);
    return QCryptographicHash::hash(*dump, QCryptographicHash::Sha256).toHex().left(16);
}

} // namespace

// Chains in each mode, shallow and deeper than the layout walks on the calling thread's stack:
// their layout stays what it was, to the thousandth.
TEST_F(LayoutGoldenTest, ChainLayoutsMatchTheirDigests)
{
    const ChainCase cases[] = {
        {"free form", 1, 1, false, false, "d7d9a36add3e73ec"},
        {"free form", 1, 6, false, false, "b19b8c0f1a37268d"},
        {"free form", 1, 450, false, false, "3066fd4230f920d8"},
        {"free form stacked", 1, 6, false, true, "b8ebeb1068f9840f"},
        {"free form stacked", 1, 450, false, true, "2850a0193419f45e"},
        {"horizontal", 2, 2, false, false, "db22e51f26efad15"},
        {"horizontal", 2, 6, false, false, "def0afc197a6191e"},
        {"horizontal", 2, 450, false, false, "b51ed7eaee282333"},
        {"vertical", 3, 6, false, false, "1b284477877bcc10"},
        {"vertical", 3, 450, false, false, "939d3a1a9f321ce0"},
        {"list", 4, 6, false, false, "04858811e4912516"},
        {"list", 4, 450, false, false, "ce40e4ef83151292"},
        {"top-down", 5, 450, false, false, "c7a96a99185697a9"},
        {"free form nesting", 1, 12, true, false, "a9cc4f4b9f34ad67"},
        {"free form nesting", 1, 450, true, false, "8e47b9eabe6cfe63"},
        {"horizontal nesting", 2, 450, true, false, "7631a2e0ef975eca"},
    };
    for (const ChainCase &c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", depth " + std::to_string(c.depth));
        QByteArray dump;
        const QByteArray digest = chainLayoutDigest(c, &dump);
        if (qEnvironmentVariableIsSet("ORVELLA_WRITE_LAYOUT_FIXTURES"))
            std::printf("%s %d: %s\n", c.name, c.depth, digest.constData());
        EXPECT_EQ(digest, QByteArray(c.digest));
        EXPECT_FALSE(dump.contains("nan"));
        EXPECT_EQ(dump.count("topic "), c.depth);
    }
}
