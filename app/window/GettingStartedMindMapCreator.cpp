/*
 * Translates a map's topics in place by looking up each normalised text in a table built from
 * fixed rows. Besides the new text, a row's type can ask for a further change to the topic, even
 * its removal with whatever goes with it. The walk therefore runs over a snapshot of the nodes,
 * next to a set of those still in the map. Matching relies on the English wording, so it has to
 * run while the map still holds it.
 */
#include "app/window/GettingStartedMindMapCreator.h"

#include "core/model/MindMap.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "platform/foundation/Localized.h"

#include <QDebug>
#include <QSet>

namespace {

// The type holds a number of TopicInfoItem::Type: 1 removes the topic, 3 appends an arrow, 4 swaps
// in a circled plus.
struct TopicRow
{
    // Compared after normalizedText, so case and line breaks in the map may differ from this text,
    // but the wording may not.
    const char *english;
    const char *key;
    unsigned type;
};

// The welcome map's topic texts; the map in the resources must use exactly these.
constexpr TopicRow topicRows[] = {
    {"Welcome", "getting_started_getting_started", 0},
    {"What is Mind Mapping", "getting_started_what_is_mind_mapping", 0},
    {"Adding topics", "getting_started_adding_topics", 0},
    {"Drag or click adds child topic", "getting_started_node_well", 0},
    {"Drag or click adds sibling topic", "getting_started_sibling_well", 0},
    {"Editing Text", "getting_started_editing_text", 0},
    {"Double click edits text", "getting_started_dbl_tap_edit_text", 0},
    {"Word Wrap tool", "getting_started_word_wrap_tool", 0},
    {"Adjust line breaks and width", "getting_started_word_wrap_tool_details", 0},
    {"Selecting", "getting_started_selecting", 0},
    {"Click to select", "getting_started_tap_to_select", 0},
    {"Long press topic to select topics in branch", "getting_started_long_press_branch_select", 0},
    {"Saving Mind Maps", "getting_started_saving_mind_maps", 1},
    {"Local", "provider_local_title", 0},
    {"Stored on device only", "getting_started_stored_on_device_only", 0},
    {"Clouds", "app_feature_save_mind_maps_anywhere_icloud_drive", 6},
    {"Files", "files_provider_title", 5},
    {"Style", "style_title", 0},
    {"Select a style sheet for the entire mind map", "getting_started_stylesheet", 0},
    {"Customize topics and lines", "getting_started_customize_elements", 0},
    {"Topic toolbar", "getting_started_topic_toolbar", 0},
    {"Add images", "getting_started_add_images", 0},
    {"Add icon", "getting_started_add_icon", 0},
    {"Add navigation link", "getting_started_add_link", 0},
    {"Layout", "action_layout", 0},
    {"Free form", "getting_started_layout_free_form", 0},
    {"Auto arrange", "getting_started_layout_auto_arrange", 0},
    {"Add cross link", "getting_started_add_crosslink", 0},
    {"Drag (+) also adds cross link", "getting_started_node_well_crosslink", 4},
    {"More features and help on website", "getting_started_more_help", 3},
    {"click to open", "getting_started_click_to_open", 0},
};

constexpr quint64 plainTextFormat = 1;

// An unknown key answers itself; the table then gives an empty text instead.
QString localizedOrEmpty(const char *key)
{
    // A translation spelled exactly like its key counts as missing too.
    const QString text = localized(key);
    return text == QLatin1String(key) ? QString() : text;
}

} // namespace

TopicInfoItem::TopicInfoItem(const QString &translated, unsigned type)
    : m_type(type)
    , m_translated(translated)
{ }

QString GettingStartedMindMapCreator::normalizedText(const QString &text)
{
    // Each line break becomes one space and inner runs of spaces stay: "Word\nWrap tool " gives
    // "word wrap tool", while "Word \nWrap tool" keeps two spaces and finds no row.
    QString result = text;
    result.replace(u'\n', u' ');
    return result.trimmed().toLower();
}

QHash<QString, std::shared_ptr<TopicInfoItem>> GettingStartedMindMapCreator::buildTopicInfoMap()
{
    QHash<QString, std::shared_ptr<TopicInfoItem>> map;
    for (const TopicRow &row : topicRows) {
        // Two rows that normalise to the same text would share one entry, and the later row would
        // win.
        map.insert(normalizedText(QString::fromUtf8(row.english)),
                   std::make_shared<TopicInfoItem>(localizedOrEmpty(row.key), row.type));
    }
    return map;
}

void GettingStartedMindMapCreator::customizeMindMap(MindMap *mindMap)
{
    if (!mindMap)
        return;
    const QHash<QString, std::shared_ptr<TopicInfoItem>> table = buildTopicInfoMap();
    // Holding the topics keeps them alive while branches are removed; topics of a removed
    // branch are then skipped.
    const QList<std::shared_ptr<MindMapNode>> topics = mindMap->nodes();
    // Holds bare addresses for comparison only; the snapshot owns the nodes, so no address can be
    // reused by another node during the walk.
    QSet<const MindMapNode *> present;
    for (const auto &topic : topics)
        present.insert(topic.get());

    for (const std::shared_ptr<MindMapNode> &topic : topics) {
        if (!present.contains(topic.get()))
            continue;
        const QString text = normalizedText(topic->displayText().string());
        // A topic without text of its own may carry it in contained text elements. These get the
        // translation only; the row's type is not applied to them.
        if (text.isEmpty()) {
            for (const auto &element : topic->containedElements()) {
                if (element->elementType() != ElementTypeText)
                    continue;
                auto *label = static_cast<MindMapText *>(element.get());
                const auto item = table.constFind(normalizedText(label->displayText().string()));
                if (item != table.constEnd())
                    label->setText((*item)->translated(), plainTextFormat);
            }
            continue;
        }
        const auto item = table.constFind(text);
        if (item == table.constEnd()) {
            // An unmatched topic keeps its text; the log shows which normalised text lacks a row.
            qInfo().noquote() << QStringLiteral("Unmatched TopicInfo: ") + text;
            continue;
        }
        // Set before the switch, because the arrow and the circled plus are worked into the
        // translated text.
        topic->setText((*item)->translated(), plainTextFormat);
        switch ((*item)->type()) {
        case TopicInfoItem::Remove:
            mindMap->removeMindMapNode(topic.get());
            // Removing one topic can take others with it, so the set is rebuilt from what the map
            // still holds instead of dropping a single entry.
            present.clear();
            for (const auto &remaining : mindMap->nodes())
                present.insert(remaining.get());
            break;
        case TopicInfoItem::AppendArrow:
            topic->setText(topic->text() + QStringLiteral(" \u2192"), plainTextFormat);
            break;
        case TopicInfoItem::CircledPlus:
            // The replacement works on a copy and needs a literal "(+)" in the translation;
            // without it the text stays as it is.
            topic->setText(
                QString(topic->text()).replace(QStringLiteral("(+)"), QStringLiteral("\u2295")),
                plainTextFormat);
            break;
        // Types 0, 5 and 6 need nothing beyond the new text.
        default:
            break;
        }
    }
}
