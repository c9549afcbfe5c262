#include "RenderFixtures.h"

#include "core/model/MindMap.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/images/CustomImageStore.h"
#include "core/styles/MindMapStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/TextStyle.h"
#include "core/support/ValueForms.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>

namespace {

MindMapNode *topic(MindMap &map, MindMapNode *parent, const QPointF &at, const QString &text)
{
    MindMapNode *node = map.addMindMapNodeAsChild(parent, at);
    node->setText(text, 1);
    return node;
}

QByteArray samplePicturePng(int variant)
{
    QImage image(120, 90, QImage::Format_ARGB32);
    image.fill(variant % 2 ? QColor(90, 160, 220) : QColor(240, 180, 60));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(30, 15, 60, 60));
    painter.setBrush(QColor(40, 120, 60));
    painter.drawRect(QRectF(0, 65, 120, 25));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

void buildBorders(MindMap &map)
{
    static const char *names[] = {"round rectangle", "half round", "drop round rect", "ellipse",
                                  "circle",          "rectangle",  "diamond",         "cloud",
                                  "right arrow",     "left arrow", "parallelogram",   "none"};
    MindMapNode *theme = topic(map, nullptr, {520, 60}, QStringLiteral("Border shapes"));
    for (int style = 0; style < 12; ++style) {
        const QPointF at(140 + (style % 4) * 250, 190 + (style / 4) * 150);
        MindMapNode *node = topic(map, theme, at, QString::fromLatin1(names[style]));
        node->style()->changeBorderStyle(quint64(style));
        // Every shape with a fill of its own, and the stroke styles on the first row.
        node->style()->setPropCustomized(NodeStylePropFillColor, true);
        node->style()->setFillColor(QColor::fromHsv(style * 30, 60, 250));
        // A visible width would turn the plain style into a rounded rectangle.
        if (style != sbsNone)
            node->style()->changeBorderWidth(2.5);
        if (style < 4) {
            node->style()->changeStrokeStyle(style);
            node->setText(QString::fromLatin1(names[style]) + QStringLiteral("\nstroke style ")
                              + QString::number(style),
                          1);
        }
    }
}

void buildLines(MindMap &map)
{
    static const char *lineNames[]
        = {"cable",         "solid thick", "double",  "solid thin",      "wide cable",
           "dashed double", "dashed thin", "tapered", "reverse tapered", "auto tapered"};
    MindMapNode *theme = topic(map, nullptr, {120, 330}, QStringLiteral("Line styles"));
    for (int style = 0; style < 10; ++style) {
        MindMapNode *child
            = topic(map, theme, {420, 40.0 + style * 65}, QString::fromLatin1(lineNames[style]));
        RelationStyle *relation = child->parentRelation()->style();
        relation->changeLineStyle(style);
        relation->changeLineWidth(RelationStyle::defaultLineWidth(style) * 1.5);
    }
    static const char *arrowNames[]
        = {"none",        "single arrow",  "filled arrow", "open arrow",    "inhibit",
           "open circle", "filled circle", "open diamond", "filled diamond"};
    for (int arrow = 0; arrow < 9; ++arrow) {
        const double y = 40.0 + arrow * 72;
        MindMapNode *from = topic(map, nullptr, {700, y}, QString::fromLatin1(arrowNames[arrow]));
        MindMapNode *to = topic(map, nullptr, {1000, y + 10}, QStringLiteral("target"));
        CrossLink *link = map.addCrossLinkFromSource(from, to);
        if (!link)
            continue;
        link->style()->changeLineStyle(3);
        link->style()->changeTargetArrow(arrow);
        link->style()->changeSourceArrow(arrow == 0 ? 0 : (arrow % 8) + 1);
        link->style()->changeLineWidth(arrow % 3 == 2 ? 6 : 2);
    }
}

void buildLabels(MindMap &map, CustomImageStore *store)
{
    MindMapNode *theme = topic(map, nullptr, {420, 260}, QStringLiteral("Labels and call-outs"));
    struct LabelCase
    {
        QPointF offset;
        quint64 callOut;
        QColor fill;
        const char *text;
    };
    const LabelCase cases[] = {
        {{-250, -150}, callOutTapered, QColor(255, 240, 160), "tapered, above left"},
        {{0, -170}, callOutTapered, QColor(200, 235, 255), "tapered, above"},
        {{260, -120}, callOutLine, QColor(220, 255, 220), "line, above right"},
        {{300, 20}, callOutTapered, QColor(255, 210, 230), "tapered, right"},
        {{250, 160}, callOutLine, QColor(), "line, no fill"},
        {{-20, 170}, callOutNone, QColor(235, 235, 235), "plain box"},
        {{-300, 60}, callOutTapered, QColor(), "tapered, no fill"},
    };
    for (const LabelCase &entry : cases) {
        MindMapText *label = theme->addLabel();
        label->setText(QString::fromLatin1(entry.text), 1);
        if (entry.callOut != callOutNone)
            label->style()->changeCallOutStyle(entry.callOut);
        if (entry.fill.isValid()) {
            label->style()->setPropCustomized(TextStylePropFillColor, true);
            label->style()->setFillColor(entry.fill);
        }
        label->setRelLocation(entry.offset);
    }
    // An empty label shows its light outline.
    MindMapText *empty = theme->addLabel();
    empty->setRelLocation({-330, -40});

    MindMapNode *pictures = topic(map, nullptr, {1050, 140}, QStringLiteral("Floating pictures"));
    const QString hash = store->storeImagePngData(samplePicturePng(1));
    if (MindMapImage *image = pictures->addCustomImage(hash, QString()))
        image->setRelLocation({-90, 110});
    if (MindMapImage *missing = pictures->addCustomImage(
            QStringLiteral("00000000000000000000000000000000deadbeef"), QString()))
        missing->setRelLocation({90, 110});
    MindMapNode *child = topic(map, pictures, {1050, 420}, QStringLiteral("label on a line"));
    MindMapText *onLine = child->parentRelation()->addLabel();
    onLine->setText(QStringLiteral("relation label"), 1);
}

void buildCheckboxes(MindMap &map)
{
    // One strong checkbox colour for the whole map, so the dials read at a glance.
    map.style()->setPropCustomized(MindMapStylePropCheckboxColor, true);
    map.style()->setCheckboxColor(QColor(0, 110, 220));
    MindMapNode *theme = topic(map, nullptr, {120, 200}, QStringLiteral("Tasks"));
    const int progress[] = {0, 40, 75, 100};
    for (int mode = 1; mode <= 2; ++mode) {
        for (int i = 0; i < 4; ++i) {
            const QPointF at(380 + i * 240, 60 + (mode - 1) * 130);
            MindMapNode *node
                = topic(map, theme, at, QStringLiteral("mode %1, %2%").arg(mode).arg(progress[i]));
            node->setShowCheckbox(true);
            node->setCheckboxMode(mode);
            node->setProgress(progress[i]);
        }
    }
    // Mode 3 rolls the progress up from four sub-tasks, of which 0, 2, 3 or 4 are done.
    const int done[] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        const QPointF at(420 + i * 340, 320);
        MindMapNode *node
            = topic(map, theme, at, QStringLiteral("mode 3, %1 of 4 done").arg(done[i]));
        node->setShowCheckbox(true);
        node->setCheckboxMode(3);
        for (int task = 0; task < 4; ++task) {
            MindMapNode *sub
                = topic(map, node, {at.x() - 120 + task * 80, 420}, QString::number(task + 1));
            sub->setShowCheckbox(true);
            sub->setProgress(task < done[i] ? 100 : 0);
        }
    }
    // Outline numbers in boxes below the topics.
    map.setAutoNumberStyle(2);
}

void buildDecorations(MindMap &map, CustomImageStore *store)
{
    MindMapNode *theme = topic(map, nullptr, {480, 60}, QStringLiteral("Decorations"));
    MindMapNode *icons = topic(map, theme, {160, 180}, QStringLiteral("icons"));
    icons->setIconName(QStringLiteral("ic8_48_todo"));
    MindMapNode *web = topic(map, theme, {420, 180}, QStringLiteral("web link"));
    web->linkToURL(QStringLiteral("https://example.org"));
    MindMapNode *mapLink = topic(map, theme, {680, 180}, QStringLiteral("map link"));
    mapLink->linkToLocalMap(QStringLiteral("0123-4567"), QString());
    MindMapNode *memo = topic(map, theme, {920, 180}, QStringLiteral("voice memo"));
    memo->setVoiceMemo(QStringLiteral("memo-1"));
    MindMapNode *dated = topic(map, theme, {160, 300}, QStringLiteral("with a date"));
    dated->setDate(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
    MindMapNode *noted = topic(map, theme, {420, 300}, QStringLiteral("with a note"));
    noted->setNote(QStringLiteral("A note"), 1);
    MindMapNode *collapsed = topic(map, theme, {680, 300}, QStringLiteral("collapsed branch"));
    topic(map, collapsed, {800, 360}, QStringLiteral("inside"));
    collapsed->setCollapsed(true);
    MindMapNode *hiding = topic(map, theme, {920, 300}, QStringLiteral("hidden child"));
    MindMapNode *hidden = topic(map, hiding, {1060, 380}, QStringLiteral("hidden"));
    hidden->setIsHidden(true);
    MindMapNode *everything = topic(map, theme, {480, 420}, QStringLiteral("everything at once"));
    everything->setIconName(QStringLiteral("ic8_48_ok"));
    everything->setShowCheckbox(true);
    everything->setCheckboxMode(1);
    everything->setProgress(100);
    everything->linkToURL(QStringLiteral("https://example.org/docs"));
    everything->setDate(QDateTime(QDate(2026, 1, 5), QTime(12, 0)));
    everything->setNote(QStringLiteral("note"), 1);

    const QString hash = store->storeImagePngData(samplePicturePng(0));
    for (int clipping = 0; clipping <= 5; ++clipping) {
        MindMapNode *picture = topic(map, nullptr, {110.0 + clipping * 165, 580},
                                     QStringLiteral("clip %1").arg(clipping));
        picture->setEmbeddedImageName(hash);
        picture->setImageClipping(quint64(clipping));
    }
    // Outline numbers beside the text.
    map.setAutoNumberStyle(1);
}

} // namespace

QStringList renderFixtureNames()
{
    return {QStringLiteral("borders"), QStringLiteral("lines"), QStringLiteral("labels"),
            QStringLiteral("checkboxes"), QStringLiteral("decorations")};
}

std::unique_ptr<MindMap> fixtureMap(const QString &name,
                                    const std::shared_ptr<CustomImageStore> &store)
{
    auto map = std::make_unique<MindMap>(store);
    map->newMindMap(QString(), false, QString());
    if (name == QLatin1String("borders"))
        buildBorders(*map);
    else if (name == QLatin1String("lines"))
        buildLines(*map);
    else if (name == QLatin1String("labels"))
        buildLabels(*map, store.get());
    else if (name == QLatin1String("checkboxes"))
        buildCheckboxes(*map);
    else if (name == QLatin1String("decorations"))
        buildDecorations(*map, store.get());
    else
        return nullptr;
    map->rethinkCentralThemes();
    map->dropSelection();
    map->validateElementStates();
    return map;
}

std::unique_ptr<MindMap> generatedMap(int topicCount)
{
    auto map = std::make_unique<MindMap>();
    map->newMindMap(QString(), false, QString());
    // A ten-way tree from one central theme (topic i hangs below topic (i - 1) / 10), placed as
    // a list layout would place it: each main branch in a column of its own, its topics one
    // below the other in depth-first order, indented by depth.
    QList<QPointF> places(topicCount);
    QList<int> depth(topicCount, 0);
    QList<int> column(topicCount, 0);
    QList<int> rowInColumn(10, 0);
    QList<int> stack {0};
    while (!stack.isEmpty()) {
        const int index = stack.takeLast();
        if (index > 0) {
            const int parent = (index - 1) / 10;
            depth[index] = depth[parent] + 1;
            column[index] = depth[index] == 1 ? index - 1 : column[parent];
            const int row = rowInColumn[column[index]]++;
            places[index]
                = QPointF(column[index] * 700.0 + depth[index] * 150.0, 120.0 + row * 26.0);
        }
        for (int child = std::min(index * 10 + 10, topicCount - 1); child >= index * 10 + 1;
             --child)
            stack.append(child);
    }
    places[0] = QPointF(10 * 700.0 / 2, 30);
    QList<MindMapNode *> nodes;
    nodes.reserve(topicCount);
    for (int i = 0; i < topicCount; ++i) {
        MindMapNode *parent = i == 0 ? nullptr : nodes.at((i - 1) / 10);
        MindMapNode *node = topic(*map, parent, places[i], QStringLiteral("Topic %1").arg(i));
        if (i % 17 == 5) {
            node->setShowCheckbox(true);
            node->setProgress(i % 3 == 0 ? 100 : 0);
        }
        nodes.append(node);
    }
    map->rethinkCentralThemes();
    map->dropSelection();
    map->validateElementStates();
    return map;
}
