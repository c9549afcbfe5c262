#pragma once

#include <QHash>
#include <QString>

#include <memory>

class MindMap;

// What to do with one known topic of the welcome map: its text in the user's language, and
// what else to change.
class TopicInfoItem
{
public:
    // 5 and 6 mark the storage-place topics; they are replaced like 0.
    enum Type : unsigned {
        Replace = 0,
        Remove = 1,
        AppendArrow = 3,
        CircledPlus = 4,
        FilesPlace = 5,
        CloudPlace = 6,
    };

    explicit TopicInfoItem(const QString &translated, unsigned type = Replace);

    unsigned type() const { return m_type; }
    const QString &translated() const { return m_translated; }

private:
    unsigned m_type;
    QString m_translated;
};

// Adapts the welcome map from the resources, written in English, to the user's language: known
// topics, recognised by their English text, take their text from the string table.
class GettingStartedMindMapCreator
{
public:
    GettingStartedMindMapCreator() = delete;

    // Normalised English text -> item.
    static QHash<QString, std::shared_ptr<TopicInfoItem>> buildTopicInfoMap();
    static void customizeMindMap(MindMap *mindMap);

    // Line breaks as spaces, trimmed, lower case: the form the table is keyed by.
    static QString normalizedText(const QString &text);
};
