#include "LayoutTestSupport.h"

#include "core/formats/MindMapFormats.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/layout/LayoutDump.h"

#include <QDir>
#include <QFile>

namespace {

const QString fixtureMap = QStringLiteral(ORVELLA_FIXTURES_DIR "/layout/mixed-modes.ovmx");
const QString goldenDump = QStringLiteral(ORVELLA_FIXTURES_DIR "/layout/mixed-modes.layout.txt");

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
        writeFile(fixtureMap, OvmxMindMapWriter::writeMindMap(&map));
    }
    // Read as a document is: modes compressed, visibility settled, laid out once.
    MindMap loaded;
    ASSERT_TRUE(loaded.readFromData(readFile(fixtureMap), QString(), ImportFormatNativeXML));
    QList<QPointF> themes;
    for (const auto &theme : loaded.centralThemes())
        themes.append(theme->location());
    loaded.validateElementStates();
    // A nested root of an automatic mode gets its offset in its own position pass, so a
    // free-form parent measures it right from the second run on.
    NestedNodeLayouter::layoutMindMap(&loaded);
    const QByteArray dump = layoutDump(&loaded);
    if (qEnvironmentVariableIsSet("ORVELLA_WRITE_LAYOUT_FIXTURES"))
        writeFile(goldenDump, dump);
    EXPECT_EQ(dump.toStdString(), readFile(goldenDump).toStdString());

    NestedNodeLayouter::layoutMindMap(&loaded);
    EXPECT_EQ(layoutDump(&loaded).toStdString(), dump.toStdString()) << "not settled";
    for (qsizetype i = 0; i < themes.size(); ++i)
        EXPECT_EQ(loaded.centralThemes().at(i)->location(), themes.at(i));
}
