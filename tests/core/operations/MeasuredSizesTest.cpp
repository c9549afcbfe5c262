// Measured sizes are reused across loads, undo reloads and restyling, but never stale: every
// size must equal what a fresh load measures with nothing cached.

#include "core/model/ModelFakes.h"

#include "core/formats/MindMapFormats.h"
#include "core/geometry/RelationPath.h"
#include "core/layout/LayoutDump.h"
#include "core/layout/NestedNodeLayouter.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/NodeCheckBox.h"
#include "core/model/elements/NodeGroup.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/StyleSheet.h"
#include "core/support/Parallel.h"
#include "core/text/NodeTextMeasurer.h"
#include "core/text/TextMeasureCache.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every topic's text and outer size, and every label's size, in map order.
QList<QSizeF> measuredSizes(const MindMap &map)
{
    QList<QSizeF> sizes;
    for (const auto &node : map.nodes()) {
        sizes << node->textSize() << node->size();
        for (const auto &element : node->containedElements())
            sizes << element->bounds().size();
    }
    return sizes;
}

// The sizes the same document gets when opened with nothing measured before.
QList<QSizeF> freshlyMeasuredSizes(const QByteArray &document)
{
    TextMeasureCache::shared().clear();
    MindMap fresh;
    EXPECT_TRUE(fresh.readFromData(document, QStringLiteral(""), ImportFormatNativeXML));
    fresh.validateElementStates();
    return measuredSizes(fresh);
}

void appendRect(QByteArray &out, const QRectF &rect)
{
    for (const qreal value : {rect.x(), rect.y(), rect.width(), rect.height()})
        out += ' ' + QByteArray::number(value, 'g', 17);
}

// What a layout run leaves behind on the visible map: every shown topic's geometry and line
// (its block of the layout dump), bounds and colours, and the bounds, paths and pens of the
// cross-links and groups between shown topics, unrounded. A hidden topic keeps whatever layout it
// had last, which a fresh load never ran; it is neither drawn nor saved, and laid out again when
// shown.
QByteArray layoutResults(const MindMap &map)
{
    QByteArray out;
    const QList<QByteArray> lines = layoutDump(&map).split('\n');
    qsizetype topic = -1;
    for (const QByteArray &line : lines) {
        if (line.startsWith("topic "))
            ++topic;
        if (topic >= 0 && topic < map.nodes().size() && map.nodes().at(topic)->isVisible())
            out += line + '\n';
    }
    for (const auto &node : map.nodes()) {
        if (!node->isVisible())
            continue;
        out += "bounds";
        appendRect(out, node->bounds());
        // The colours it is drawn in, and the level they come from.
        for (const QColor &color : {node->fillColor(), node->strokeColor(), node->textColor()})
            out += ' ' + color.name(QColor::HexArgb).toLatin1();
        out += " level " + QByteArray::number(node->nodeLevel()) + " palette "
            + QByteArray::number(node->paletteInfo());
        out += '\n';
    }
    for (const auto &link : map.crossLinks()) {
        if (!link->sourceNode()->isVisible() || !link->targetNode()->isVisible())
            continue;
        const RelationPath &path = link->relationPath();
        out += "cross-link";
        appendRect(out, link->bounds());
        for (const QPointF &point : {path.p0, path.p1, path.p2, path.p3})
            appendRect(out, QRectF(point, QSizeF()));
        // How it is drawn: the taper, the pen and the colour.
        out += ' ' + QByteArray::number(path.taperWidth) + ' '
            + QByteArray::number(path.leadOutWidth, 'g', 17) + ' '
            + QByteArray::number(link->style()->lineWidth(), 'g', 17) + ' '
            + link->strokeColor().name(QColor::HexArgb).toLatin1();
        out += '\n';
    }
    for (const auto &group : map.nodeGroups()) {
        out += "group";
        appendRect(out, group->bounds());
        out += '\n';
    }
    return out;
}

// The layout the same document gets when opened with nothing measured before.
QByteArray freshLayoutResults(const QByteArray &document)
{
    TextMeasureCache::shared().clear();
    MindMap fresh;
    EXPECT_TRUE(fresh.readFromData(document, QStringLiteral(""), ImportFormatNativeXML));
    fresh.validateElementStates();
    return layoutResults(fresh);
}

struct MeasuredMap
{
    MeasuredMap()
    {
        map.newMindMap(QStringLiteral("measured"), true, QStringLiteral("Central theme"));
        theme = map.mainCentralTheme();
        branch = addChild(map, theme, QStringLiteral("A branch with **some** words"));
        leaf = addChild(map, branch, QStringLiteral("Two\nlines"));
        addChild(map, theme, QStringLiteral("Another branch"));
        branch->addLabel()->setText(QStringLiteral("label"), 1);
        map.validateElementStates();
    }
    QByteArray document() { return map.dataOfType(ImportFormatNativeXML); }

    MindMap map;
    MindMapNode *theme = nullptr;
    MindMapNode *branch = nullptr;
    MindMapNode *leaf = nullptr;
};

} // namespace

TEST(MeasuredSizesTest, UndoReloadEqualsAFreshLoad)
{
    MeasuredMap measured;
    MindMap &map = measured.map;
    // The snapshot names the focused topic by its identity, which it gets then.
    measured.theme->guid();
    const QByteArray before = measured.document();

    map.setSelectedElement(measured.theme);
    map.collapse();
    map.validateElementStates();
    ASSERT_TRUE(map.undoManager()->canUndo());
    map.undoManager()->undo();
    map.validateElementStates();
    const QList<QSizeF> reloaded = measuredSizes(map);
    const QByteArray reloadedBytes = measured.document();

    const QList<QSizeF> fresh = freshlyMeasuredSizes(before);
    EXPECT_EQ(reloaded, fresh);
    MindMap freshMap;
    ASSERT_TRUE(freshMap.readFromData(before, QStringLiteral(""), ImportFormatNativeXML));
    EXPECT_EQ(reloadedBytes, freshMap.dataOfType(ImportFormatNativeXML));
    EXPECT_EQ(reloadedBytes, before);
}

// Each command's undo brings back the document and sizes of a fresh load of the earlier state,
// and its redo those of the later one, on a map with a label, a group and a cross-link.
TEST(MeasuredSizesTest, UndoAndRedoReloadsEqualFreshLoads)
{
    struct Fixture
    {
        MeasuredMap measured;
        MindMapNode *other = nullptr;
        NodeGroup *group = nullptr;
        MindMapNode *secondTheme = nullptr;
    };
    // `keepsTopics`: the undo keeps the topics it does not need to read again (all but a change
    // of style sheet).
    struct Case
    {
        const char *name;
        std::function<void(Fixture &)> command;
        bool keepsTopics = false;
    };
    const QList<Case> cases {
        {"text",
         [](Fixture &f) {
             f.measured.map.prepareUndoableOperation(QStringLiteral("text"));
             f.measured.leaf->setText(QStringLiteral("A changed and longer leaf"), 1);
         },
         true},
        {"font size", [](Fixture &f) { f.measured.map.changeFontSize(QVariant(25)); }, true},
        {"move",
         [](Fixture &f) {
             f.measured.map.prepareUndoableOperation(QStringLiteral("move"));
             f.measured.map.reconnectNode(f.measured.leaf, f.other, 0);
         },
         true},
        {"delete",
         [](Fixture &f) {
             f.measured.map.prepareUndoableOperation(QStringLiteral("delete"));
             f.measured.map.removeMindMapNode(f.measured.leaf);
         },
         true},
        // The branch and its leaf one level deeper: the leaf's line takes a new taper.
        {"move branch",
         [](Fixture &f) {
             f.measured.map.prepareUndoableOperation(QStringLiteral("move"));
             f.measured.map.reconnectNode(f.measured.branch, f.other, 0);
         },
         true},
        {"collapse", [](Fixture &f) { f.measured.map.collapse(); }, true},
        // A branch with a label, a hull, a group and a cross-link below it.
        {"delete branch",
         [](Fixture &f) {
             f.measured.map.prepareUndoableOperation(QStringLiteral("delete"));
             f.measured.map.removeMindMapNode(f.measured.branch);
         },
         true},
        {"add topic",
         [](Fixture &f) {
             f.measured.map.prepareUndoableOperation(QStringLiteral("add"));
             addChild(f.measured.map, f.measured.branch, QStringLiteral("Added"));
         },
         true},
        {"ungroup",
         [](Fixture &f) {
             f.measured.map.prepareUndoableOperation(QStringLiteral("ungroup"));
             f.measured.map.removeNodeGroup(f.group);
         },
         true},
        {"cross-link",
         [](Fixture &f) {
             f.measured.map.prepareUndoableOperation(QStringLiteral("link"));
             f.measured.map.addCrossLinkFromSource(f.measured.theme, f.measured.leaf);
         },
         true},
        {"style sheet",
         [](Fixture &f) {
             f.measured.map.applyStyleSheetWithKey(QStringLiteral("system.pastel-palette"));
         }},
        {"hull", [](Fixture &f) { f.measured.map.toggleShowHull(); }, true},
        {"second theme text",
         [](Fixture &f) {
             f.measured.map.prepareUndoableOperation(QStringLiteral("text"));
             f.secondTheme->setText(QStringLiteral("A second theme, renamed"), 1);
         },
         true},
        // The branch's colours are inherited by its leaf.
        {"palette entry", [](Fixture &f) { f.measured.map.applyPaletteIndex(4); }, true},
        // 2: the fill colour.
        {"fill colour",
         [](Fixture &f) { f.measured.map.changeElementColor(QColor(10, 120, 30), 2); }, true},
        {"central theme collapsed",
         [](Fixture &f) {
             f.measured.map.prepareUndoableOperation(QStringLiteral("collapse"));
             f.measured.theme->setCollapsed(true);
         },
         true},
        {"checkbox",
         [](Fixture &f) { f.measured.map.applyCheckedState(NodeCheckBox::ModeCheckbox, 100); },
         true},
        {"progress rolled up",
         [](Fixture &f) { f.measured.map.applyCheckedState(NodeCheckBox::ModeRollUp, 0); }, true},
        {"hide", [](Fixture &f) { f.measured.map.hideSelected(); }, true},
        {"note",
         [](Fixture &f) {
             f.measured.map.prepareUndoableOperation(QStringLiteral("note"));
             f.measured.leaf->setNote(QStringLiteral("A note"), 1);
         },
         true},
        {"label on a cross-link",
         [](Fixture &f) {
             f.measured.map.prepareUndoableOperation(QStringLiteral("label"));
             f.measured.map.crossLinks().constFirst()->addLabel()->setText(
                 QStringLiteral("on the link"), 1);
         },
         true},
        {"group",
         [](Fixture &f) {
             f.measured.map.prepareUndoableOperation(QStringLiteral("group"));
             f.measured.map.createNodeGroupLoading({f.measured.leaf, f.secondTheme})->guid();
         },
         true},
    };
    for (const Case &c : cases) {
        Fixture f;
        MindMap &map = f.measured.map;
        f.other = f.measured.theme->children().constLast();
        map.internalAddCrossLinkFromSource(f.measured.leaf, f.other);
        f.group = map.createNodeGroupLoading({f.measured.branch, f.other});
        ASSERT_NE(f.group, nullptr);
        // A hull on the selected branch and a second central theme with a branch of its own.
        f.measured.branch->assureHullStyle();
        f.secondTheme = addTheme(map, QStringLiteral("Second theme"));
        f.secondTheme->setLocation(QPointF(600, 300));
        addChild(map, f.secondTheme, QStringLiteral("Its branch"));
        // As a loaded group has it.
        f.group->guid();
        map.setSelectedElement(f.measured.branch);
        f.measured.branch->guid();
        map.validateElementStates();
        const std::string before = f.measured.document().toStdString();

        c.command(f);
        map.validateElementStates();
        const std::string after = f.measured.document().toStdString();
        EXPECT_NE(after, before) << c.name;

        // Undo, redo (the undo of the undo), and undo once more.
        for (const char *step : {"undo", "redo", "undo again"}) {
            QList<std::weak_ptr<MindMapNode>> earlier;
            for (const auto &node : map.nodes())
                earlier.append(node);
            const bool undoing = QByteArrayView(step) != "redo";
            const std::string &expected = undoing ? before : after;
            if (undoing) {
                ASSERT_TRUE(map.undoManager()->canUndo()) << c.name << ' ' << step;
                map.undoManager()->undo();
            } else {
                ASSERT_TRUE(map.undoManager()->canRedo()) << c.name << ' ' << step;
                map.undoManager()->redo();
            }
            map.validateElementStates();
            qsizetype kept = 0;
            for (const auto &node : earlier)
                kept += node.lock() && map.nodes().contains(node.lock()) ? 1 : 0;
            EXPECT_EQ(kept > 0, c.keepsTopics) << c.name << ' ' << step;
            const QByteArray expectedBytes = QByteArray::fromStdString(expected);
            EXPECT_EQ(f.measured.document().toStdString(), expected) << c.name << ' ' << step;
            EXPECT_EQ(measuredSizes(map), freshlyMeasuredSizes(expectedBytes))
                << c.name << ' ' << step;
            EXPECT_EQ(layoutResults(map), freshLayoutResults(expectedBytes))
                << c.name << ' ' << step;
        }
    }
}

// Layout results with every number to six decimals: after many steps a kept topic's geometry
// may differ from a fresh load's in the last bits of a double, never visibly.
QByteArray toMicrometres(const QByteArray &results)
{
    QList<QByteArray> words = results.split(' ');
    for (QByteArray &word : words) {
        bool number = false;
        const double value = word.toDouble(&number);
        if (number)
            word = QByteArray::number(value, 'f', 6);
    }
    return words.join(' ');
}

// Long histories: a fixed random run of commands of every kind, then undone to the start and
// redone to the end. Each step must give back the very document it had, with the sizes and
// layout of a fresh load, although most steps keep the topics of the one before and lay out only
// what they read again.
namespace {

void checkLongUndoHistory(LayoutMode themeLayout, qint32 numbers, bool layout)
{
    MeasuredMap measured;
    MindMap &map = measured.map;
    if (themeLayout != 0)
        measured.theme->setDefaultLayoutMode(themeLayout);
    map.setAutoNumberStyle(numbers);
    map.undoManager()->setLevelsOfUndo(0);
    for (int i = 0; i < 12; ++i)
        addChild(map, map.nodes().at(i % map.nodes().size()).get(),
                 QStringLiteral("Topic %1").arg(i));
    map.validateElementStates();
    map.undoManager()->removeAllActions();
    QRandomGenerator random(20261213);
    const auto pick = [&](bool allowTheme) {
        for (;;) {
            MindMapNode *node = map.nodes().at(random.bounded(map.nodes().size())).get();
            if (allowTheme || node->parent())
                return node;
        }
    };
    QList<QByteArray> documents {measured.document()};
    for (int step = 0; step < 40; ++step) {
        const int kind = int(random.bounded(8));
        switch (kind) {
        case 0:
            map.prepareUndoableOperation(QStringLiteral("text"));
            pick(true)->setText(QStringLiteral("Text %1 & more").arg(step), 1);
            break;
        case 1:
            map.prepareUndoableOperation(QStringLiteral("add"));
            addChild(map, pick(true), QStringLiteral("Added %1").arg(step));
            break;
        case 2:
            map.prepareUndoableOperation(QStringLiteral("delete"));
            map.removeMindMapNode(pick(false));
            break;
        case 3: {
            MindMapNode *node = pick(false);
            MindMapNode *parent = pick(true);
            bool below = false;
            for (MindMapNode *up = parent; up && !below; up = up->parent())
                below = up == node;
            if (below)
                continue;
            map.reconnectNode(node, parent, 0);
            break;
        }
        case 4:
            map.setSelectedElement(pick(true));
            map.collapse();
            break;
        case 5:
            map.setSelectedElement(pick(true));
            map.changeFontSize(QVariant(int(random.bounded(10, 30))));
            break;
        case 6: {
            MindMapNode *source = pick(true);
            MindMapNode *target = pick(true);
            if (source == target)
                continue;
            map.prepareUndoableOperation(QStringLiteral("link"));
            map.internalAddCrossLinkFromSource(source, target);
            break;
        }
        default:
            map.setSelectedElement(pick(false));
            map.applyPaletteIndex(random.bounded(1, 6));
            break;
        }
        map.validateElementStates();
        // The document after each registered step; a command that did nothing registers none.
        if (map.undoManager()->undoCount() == documents.size())
            documents.append(measured.document());
        ASSERT_EQ(map.undoManager()->undoCount() + 1, documents.size()) << step << ' ' << kind;
    }
    ASSERT_GT(documents.size(), 20);
    // Commands here select their topic first, after the document before them was taken, and a
    // snapshot gives the selected topic an identity: the selection and topic identities a step
    // restores are those its command saw.
    const auto withoutSelection = [](const QByteArray &document) {
        static const QRegularExpression identity(QStringLiteral(" guid=\"[^\"]*\""));
        QList<QByteArray> lines = document.split('\n');
        lines.removeIf(
            [](const QByteArray &line) { return line.trimmed().startsWith("<selection "); });
        for (QByteArray &line : lines) {
            if (line.trimmed().startsWith("<topic "))
                line = QString::fromUtf8(line).remove(identity).toUtf8();
        }
        return lines.join('\n').toStdString();
    };
    // Coordinates are written to hundredths; a layout reached by another history may differ
    // from it in the last bits of a double, and so round a half hundredth the other way.
    const auto sameDocument = [&](const QByteArray &first, const QByteArray &second) {
        static const QRegularExpression decimal(QStringLiteral("=\"(-?[0-9]+\\.[0-9]+)\""));
        const QString a = QString::fromStdString(withoutSelection(first));
        const QString b = QString::fromStdString(withoutSelection(second));
        QList<double> numbersA;
        QList<double> numbersB;
        for (const auto &match : decimal.globalMatch(a))
            numbersA << match.captured(1).toDouble();
        for (const auto &match : decimal.globalMatch(b))
            numbersB << match.captured(1).toDouble();
        if (QString(a).replace(decimal, QStringLiteral("=#"))
                != QString(b).replace(decimal, QStringLiteral("=#"))
            || numbersA.size() != numbersB.size())
            return false;
        for (qsizetype i = 0; i < numbersA.size(); ++i) {
            if (std::abs(numbersA.at(i) - numbersB.at(i)) > 0.0101)
                return false;
        }
        return true;
    };
    const auto check = [&](const QByteArray &expected, const char *what, qsizetype index) {
        EXPECT_TRUE(sameDocument(measured.document(), expected))
            << what << index << '\n'
            << measured.document().toStdString() << '\n'
            << expected.toStdString();
        EXPECT_EQ(measuredSizes(map), freshlyMeasuredSizes(expected)) << what << index;
        // Each shown number as worked out afresh from the topic's place.
        QStringList numbersShown;
        QStringList numbersDue;
        for (const auto &node : map.nodes()) {
            numbersShown << node->autoNumberPath();
            numbersDue << (numbers != 0 && node->hasAutoNumberPath() ? node->calcAutoNumberPath()
                                                                     : QString());
        }
        EXPECT_EQ(numbersShown, numbersDue) << what << index;
        if (layout) {
            EXPECT_EQ(toMicrometres(layoutResults(map)),
                      toMicrometres(freshLayoutResults(expected)))
                << what << index;
        }
    };
    // Steps that kept some topic objects rather than reading the whole map again.
    qsizetype keptSteps = 0;
    const auto keptAny = [&](const QList<std::weak_ptr<MindMapNode>> &earlier) {
        for (const auto &node : earlier) {
            if (const auto alive = node.lock(); alive && map.nodes().contains(alive))
                return true;
        }
        return false;
    };
    const auto nodesNow = [&] {
        return QList<std::weak_ptr<MindMapNode>>(map.nodes().cbegin(), map.nodes().cend());
    };
    for (qsizetype index = documents.size() - 2; index >= 0; --index) {
        ASSERT_TRUE(map.undoManager()->canUndo()) << index;
        const auto earlier = nodesNow();
        map.undoManager()->undo();
        keptSteps += keptAny(earlier) ? 1 : 0;
        map.validateElementStates();
        check(documents.at(index), "undo to ", index);
    }
    for (qsizetype index = 1; index < documents.size(); ++index) {
        ASSERT_TRUE(map.undoManager()->canRedo()) << index;
        const auto earlier = nodesNow();
        map.undoManager()->redo();
        keptSteps += keptAny(earlier) ? 1 : 0;
        map.validateElementStates();
        check(documents.at(index), "redo to ", index);
    }
    EXPECT_EQ(keptSteps, 2 * (documents.size() - 1));
}

} // namespace

TEST(MeasuredSizesTest, LongUndoHistoriesReloadEqualFreshLoads)
{
    // The default free-form and a horizontal map, and numbered topics, whose numbers follow their
    // places and widen them. (The lines of a numbered map laid out after an undo are not yet
    // those of a fresh load; its documents and sizes are.)
    const struct
    {
        LayoutMode themeLayout;
        qint32 numbers;
        bool layout;
    } shapes[] {{0, 0, true}, {2, 0, true}, {0, 1, false}};
    for (const auto &shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.themeLayout << ' ' << shape.numbers);
        checkLongUndoHistory(shape.themeLayout, shape.numbers, shape.layout);
    }
}

TEST(MeasuredSizesTest, SizesFollowTextGlobalFontsAndWrapWidth)
{
    MeasuredMap measured;
    MindMap &map = measured.map;
    MindMapNode *branch = measured.branch;
    struct Case
    {
        const char *name;
        std::function<void()> change;
    };
    const QList<Case> cases {
        {"text",
         [&] {
             branch->setText(QStringLiteral("A longer text"), 1);
         }},
        {"global fonts",
         [&] {
             QFont bigger = StyleSheet::mainBranchFont();
             bigger.setPointSizeF(bigger.pointSizeF() + 9);
             StyleSheet::changeStyleSheetFonts(std::nullopt, bigger, std::nullopt, std::nullopt,
                                               std::nullopt);
         }},
        {"wrap width",
         [&] {
             branch->setText(QStringLiteral("one two three four five six"), 1);
             map.validateElementStates();
             branch->wordWrappingStarted();
             branch->setWrapWidth(40);
             branch->wordWrappingEnded();
         }},
    };
    for (const Case &c : cases) {
        const QSizeF old = branch->textSize();
        c.change();
        map.validateElementStates();
        EXPECT_NE(branch->textSize(), old) << c.name;
        // Measured through the warm cache, then fresh with an empty one.
        EXPECT_EQ(measuredSizes(map), freshlyMeasuredSizes(measured.document())) << c.name;
    }
    StyleSheet::restoreDefaultFonts();
    map.validateElementStates();
    EXPECT_EQ(measuredSizes(map), freshlyMeasuredSizes(measured.document()));
}

TEST(MeasuredSizesTest, ValidationWalksTheMapOnlyWhenSomethingIsPending)
{
    MeasuredMap measured;
    MindMap &map = measured.map;
    EXPECT_FALSE(map.elementStatesPendingFlag());
    // A layout alone leaves nothing stale.
    map.requestLayout();
    map.validateElementStates();
    EXPECT_FALSE(map.elementStatesPendingFlag());

    measured.leaf->setText(QStringLiteral("A much longer leaf text"), 1);
    EXPECT_TRUE(map.elementStatesPendingFlag());
    map.validateElementStates();
    EXPECT_FALSE(map.elementStatesPendingFlag());
    EXPECT_EQ(measured.leaf->updateState(), 0u);

    // A label comes stale and reports only that its bounds changed.
    MindMapText *label = measured.leaf->addLabel();
    label->setText(QStringLiteral("new label"), 1);
    EXPECT_TRUE(map.elementStatesPendingFlag());
    map.validateElementStates();
    EXPECT_EQ(label->updateState(), 0u);
    EXPECT_GT(label->size().width(), 0);

    // Re-parenting renumbers without a change report.
    measured.leaf->linkToParent(nullptr);
    EXPECT_TRUE(map.elementStatesPendingFlag());
    map.validateElementStates();
    EXPECT_EQ(measured.leaf->updateState(), 0u);
}

TEST(MeasuredSizesTest, FontSizeCommandResizesTheTopicAndSurvivesAReload)
{
    MeasuredMap measured;
    MindMap &map = measured.map;
    MindMapNode *branch = measured.branch;
    const QSizeF before = branch->textSize();
    map.setSelectedElement(branch);
    map.changeFontSize(QVariant(31));
    map.validateElementStates();
    EXPECT_EQ(branch->style()->fontSize(), 31);
    EXPECT_GT(branch->textSize().height(), before.height());
    EXPECT_GT(branch->textSize().width(), before.width());

    const QByteArray document = measured.document();
    const QList<QSizeF> sizes = measuredSizes(map);
    EXPECT_EQ(sizes, freshlyMeasuredSizes(document));
    map.undoManager()->undo();
    map.validateElementStates();
    EXPECT_EQ(map.nodes().at(1)->textSize(), before);
}

TEST(MeasuredSizesTest, TopicsKeepTheirTextWhenTheirOwnFontCannotBeMade)
{
    // Main branches in a family that is not installed: no font can be derived from it for a
    // topic's own size, yet the topic shows its text in the style sheet's font, loaded or not.
    QFont missing(QStringLiteral("No Such Family 7f3a"));
    missing.setPointSizeF(16);
    StyleSheet::changeStyleSheetFonts(std::nullopt, missing, std::nullopt, std::nullopt,
                                      std::nullopt);
    {
        MeasuredMap measured;
        MindMap &map = measured.map;
        map.setSelectedElement(measured.branch);
        map.changeFontSize(QVariant(31));
        map.validateElementStates();
        EXPECT_TRUE(measured.branch->displayText().string().startsWith(QStringLiteral("A branch")));
        EXPECT_EQ(measuredSizes(map), freshlyMeasuredSizes(measured.document()));
    }
    StyleSheet::restoreDefaultFonts();
}

namespace {

// Measures through the same renderer, but as a measurer of its own, which the validation never
// batches: every text is measured on the calling thread, one after another.
class OneByOneMeasurer : public NodeTextMeasurer
{
};

} // namespace

TEST(MeasuredSizesTest, BatchMeasuringOnSeveralThreadsEqualsMeasuringOneByOne)
{
    // Enough topics for the validation to batch them, with markup, line breaks, labels and levels.
    MindMap source;
    source.newMindMap(QStringLiteral("batch"), true, QStringLiteral("Central theme"));
    QList<MindMapNode *> parents {source.mainCentralTheme()};
    for (int i = 1; i < 400; ++i) {
        QString text = QStringLiteral("Topic %1").arg(i);
        if (i % 3 == 0)
            text += QStringLiteral(" with **bold** words");
        if (i % 7 == 0)
            text += QStringLiteral("\nand a second line");
        MindMapNode *node = addChild(source, parents.at((i - 1) / 6), text);
        if (i % 11 == 0)
            node->addLabel()->setText(QStringLiteral("label %1").arg(i), 1);
        parents.append(node);
    }
    source.validateElementStates();
    const QByteArray document = source.dataOfType(ImportFormatNativeXML);

    OneByOneMeasurer oneByOne;
    NodeTextMeasurer::setShared(&oneByOne);
    TextMeasureCache::shared().clear();
    MindMap reference;
    ASSERT_TRUE(reference.readFromData(document, QStringLiteral(""), ImportFormatNativeXML));
    reference.validateElementStates();
    NodeTextMeasurer::setShared(nullptr);
    const QList<QSizeF> expected = measuredSizes(reference);
    const QByteArray expectedBytes = reference.dataOfType(ImportFormatNativeXML);

    // Cold: every text goes through the batch; warm: every text comes from the cache.
    for (const char *run : {"cold", "warm"}) {
        if (QByteArrayView(run) == "cold")
            TextMeasureCache::shared().clear();
        MindMap batched;
        ASSERT_TRUE(batched.readFromData(document, QStringLiteral(""), ImportFormatNativeXML));
        batched.validateElementStates();
        EXPECT_EQ(measuredSizes(batched), expected) << run;
        EXPECT_EQ(batched.dataOfType(ImportFormatNativeXML), expectedBytes) << run;
    }
}

namespace {

// What validation leaves on each topic beside the layout dump: the taper, width and end of its
// line and whether it was drawn by hand, its text alignment, and where its labels sit.
QByteArray topicStates(const MindMap &map)
{
    QByteArray out = layoutDump(&map);
    for (const auto &node : map.nodes()) {
        const RelationPath &path = node->parentRelation()->relationPath();
        out += QByteArray::number(path.taperWidth) + ' '
            + QByteArray::number(path.leadOutWidth, 'g', 17) + ' '
            + QByteArray::number(node->displayTextAlignment()) + ' '
            + (node->parentRelation()->hasCustomPath() ? "custom" : "laid out");
        appendRect(out, QRectF(path.leadOutPoint, QSizeF()));
        for (const auto &element : node->containedElements())
            appendRect(out, QRectF(element->relLocation(), element->bounds().size()));
        out += '\n';
    }
    return out;
}

} // namespace

TEST(MeasuredSizesTest, ValidationOnSeveralThreadsEqualsOneThread)
{
    // Enough topics for the passes over all topics to run on several threads, with every kind of
    // line taper, stretched topics and nested labels, and with the level caches emptied by a
    // move, as a reload empties them.
    MindMap source;
    source.newMindMap(QStringLiteral("threads"), true, QStringLiteral("Central theme"));
    QList<MindMapNode *> parents {source.mainCentralTheme()};
    const QList<qint32> lineStyles {penAutoTapered, penTapered, penReverseTapered, penCable};
    for (int i = 1; i < 8400; ++i) {
        MindMapNode *node = addChild(source, parents.at(i <= 8 ? 0 : 1 + (i - 9) / 5),
                                     QStringLiteral("Topic %1").arg(i));
        if (i % 13 == 0) {
            RelationStyle *line = node->parentRelation()->style();
            line->setLineStyle(lineStyles.at((i / 13) % lineStyles.size()));
            line->setLineWidth(1 + i % 4);
            line->setPropCustomized(RelationStylePropLineStyle | RelationStylePropLineWidth, true);
        }
        if (i % 17 == 0) {
            node->style()->setMinWidth(160);
            node->style()->setPropCustomized(NodeStylePropMinWidth, true);
        }
        if (i % 29 == 0) {
            MindMapText *label = node->addLabel();
            label->setText(QStringLiteral("nested %1").arg(i), 1);
            label->setNested(true);
        }
        parents.append(node);
    }
    // Tapered lines from the central theme move the theme's own line end; a line drawn by hand
    // goes back to the layout's path.
    for (MindMapNode *branch : source.mainCentralTheme()->children()) {
        RelationStyle *tapered = branch->parentRelation()->style();
        tapered->setLineStyle(penTapered);
        tapered->setPropCustomized(RelationStylePropLineStyle, true);
    }
    for (MindMapNode *node : {parents.at(2), parents.at(40), parents.at(4000)}) {
        node->parentRelation()->setHasCustomPath(true);
        node->parentRelation()->relationPath().setCustomOffset({12, -8});
    }
    source.validateElementStates();
    const QByteArray document = source.dataOfType(ImportFormatNativeXML);
    const QByteArray outline = source.dataOfType(ImportFormatFreemind);

    const auto statesWith = [&document, &outline](int threads) {
        setParallelThreadLimit(threads);
        // Lines leave the theme at its edges, where a tapered line moves their end to its centre.
        setConnectCTAtEgdes(true);
        MindMap map;
        EXPECT_TRUE(map.readFromData(document, QStringLiteral(""), ImportFormatNativeXML));
        map.validateElementStates();
        QList<QByteArray> states {topicStates(map)};
        // A collapse and its undo read topics again and show a big branch again.
        map.setSelectedElement(map.mainCentralTheme()->children().at(1));
        map.collapse();
        map.validateElementStates();
        states << topicStates(map);
        map.undoManager()->undo();
        map.validateElementStates();
        // Selecting gave the topic an identity of its own, a new one in each run.
        static const QRegularExpression identity(QStringLiteral(" guid=\"[^\"]*\""));
        states
            << topicStates(map)
            << QString::fromUtf8(map.dataOfType(ImportFormatNativeXML)).remove(identity).toUtf8();
        // An import lays the outline out once more, outside the map's own layout run.
        MindMap imported;
        EXPECT_TRUE(imported.readFromData(outline, QStringLiteral(""), ImportFormatFreemind));
        imported.validateElementStates();
        states << topicStates(imported);
        setConnectCTAtEgdes(false);
        setParallelThreadLimit(0);
        return states;
    };
    const QList<QByteArray> oneThread = statesWith(1);
    const QList<QByteArray> severalThreads = statesWith(4);
    ASSERT_EQ(oneThread.size(), severalThreads.size());
    for (qsizetype i = 0; i < oneThread.size(); ++i)
        EXPECT_TRUE(oneThread.at(i) == severalThreads.at(i)) << "state " << i;
}

TEST(MeasuredSizesTest, TextsMeasuredAheadGiveTheMapOfAnOrdinaryValidation)
{
    MindMap source;
    source.newMindMap(QStringLiteral("ahead"), true, QStringLiteral("Central theme"));
    QList<MindMapNode *> parents {source.mainCentralTheme()};
    for (int i = 1; i < 2400; ++i) {
        MindMapNode *node = addChild(source, parents.at(i <= 6 ? 0 : 1 + (i - 7) / 4),
                                     QStringLiteral("Measured ahead %1").arg(i * 7919 % 10007));
        if (i % 23 == 0) {
            MindMapText *label = node->addLabel();
            label->setText(QStringLiteral("label %1").arg(i), 1);
        }
        parents.append(node);
    }
    addCrossLink(source, parents.at(10), parents.at(2000));
    const QByteArray document = source.dataOfType(ImportFormatNativeXML);

    const auto read = [&document](MindMap &map, bool ahead) {
        // Nothing measured before: every text waits for the batch.
        TextMeasureCache::shared().clear();
        if (ahead)
            map.measureTextsAheadOnce();
        EXPECT_TRUE(map.readFromData(document, QStringLiteral(""), ImportFormatNativeXML));
    };
    MindMap ordinary;
    read(ordinary, false);
    EXPECT_FALSE(ordinary.measuringTextsAhead());
    ordinary.validateElementStates();

    MindMap ahead;
    read(ahead, true);
    ASSERT_TRUE(ahead.measuringTextsAhead());
    // Only once: the next validation ends the work and measures nothing ahead again.
    ahead.validateElementStates();
    EXPECT_FALSE(ahead.measuringTextsAhead());
    EXPECT_TRUE(topicStates(ahead) == topicStates(ordinary));
    EXPECT_EQ(ahead.dataOfType(ImportFormatNativeXML), ordinary.dataOfType(ImportFormatNativeXML));
    ahead.mainCentralTheme()->children().at(0)->setText(QStringLiteral("changed"), 1);
    ahead.validateElementStates();
    EXPECT_FALSE(ahead.measuringTextsAhead());

    // An editor taking the map finds it laid out, before it hears of any change.
    MindMap edited;
    read(edited, true);
    ASSERT_TRUE(edited.measuringTextsAhead());
    CallLog log;
    RecordingNodeEditor editor(&log);
    edited.setNodeEditor(&editor);
    EXPECT_FALSE(edited.measuringTextsAhead());
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(topicStates(edited) == topicStates(ordinary));
    edited.setNodeEditor(nullptr);

    // A map written while its texts are measured is written laid out.
    MindMap written;
    read(written, true);
    ASSERT_TRUE(written.measuringTextsAhead());
    EXPECT_EQ(written.dataOfType(ImportFormatNativeXML),
              ordinary.dataOfType(ImportFormatNativeXML));

    // A map closed while its texts are measured goes without calling its topics back.
    {
        MindMap closed;
        read(closed, true);
        EXPECT_TRUE(closed.measuringTextsAhead());
    }
    // Measuring ahead is for the load only: an import measured its texts before its layout,
    // and a later paste of many topics is laid out at once.
    MindMap imported;
    TextMeasureCache::shared().clear();
    imported.measureTextsAheadOnce();
    EXPECT_TRUE(imported.readFromData(ordinary.dataOfType(ImportFormatFreemind), QStringLiteral(""),
                                      ImportFormatFreemind));
    EXPECT_FALSE(imported.measuringTextsAhead());
    TextMeasureCache::shared().clear();
    for (int i = 0; i < 1500; ++i)
        addChild(imported, imported.mainCentralTheme(), QStringLiteral("pasted %1").arg(i));
    imported.validateElementStates();
    EXPECT_FALSE(imported.measuringTextsAhead());
}
