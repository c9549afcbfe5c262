#pragma once

// A map with a central theme, three children and a grandchild, and the check that a command is
// one undo step that undoes exactly.

#include "ModelFakes.h"

#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/images/CustomImageStore.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

// As text, so that a failure shows the lines that differ.
inline std::string savedMap(MindMap &map)
{
    return OvmxMindMapWriter::writeMindMap(&map).toStdString();
}

// Settles what a paint and the snapshot itself would settle: pending styles (a new central theme
// takes its palette entry there) and the focused element's identity.
inline void settleForSnapshot(MindMap &map)
{
    map.validateElementStates();
    if (MindMapElement *focused = map.selectedElement())
        focused->guid();
}

// The command must record exactly one step, change the saved form, and undo to the same bytes.
// `saved` writes the form to compare; by default the whole map.
inline void expectOneExactUndoStep(MindMap &map, const std::function<void()> &command,
                                   const std::function<std::string()> &saved = {})
{
    const auto write = [&] {
        return saved ? saved() : savedMap(map);
    };
    settleForSnapshot(map);
    const std::string before = write();
    const qsizetype steps = map.undoManager()->undoCount();
    command();
    EXPECT_EQ(map.undoManager()->undoCount(), steps + 1);
    EXPECT_NE(write(), before);
    map.undoManager()->undo();
    EXPECT_EQ(write(), before);
}

// The command must record no step and leave the saved form as it was.
inline void expectNoUndoStep(MindMap &map, const std::function<void()> &command)
{
    settleForSnapshot(map);
    const std::string before = savedMap(map);
    const qsizetype steps = map.undoManager()->undoCount();
    command();
    EXPECT_EQ(map.undoManager()->undoCount(), steps);
    EXPECT_EQ(savedMap(map), before);
}

// The first topic with this plain text, or null.
inline MindMapNode *findTopic(const MindMap &map, const QString &text)
{
    for (const auto &node : map.nodes()) {
        if (node->textAsPlainText() == text)
            return node.get();
    }
    return nullptr;
}

inline QStringList childTexts(const MindMapNode *node)
{
    QStringList texts;
    for (const MindMapNode *child : node->children())
        texts.append(child->textAsPlainText());
    return texts;
}

struct CommandStepFixture : ::testing::Test
{
    CommandStepFixture()
        : map(std::make_shared<CustomImageStore>(imagesDir.path()))
    {
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        refresh();
        if (!theme)
            return;
        for (const char *text : {"a", "b", "c"})
            addChild(map, theme, QString::fromLatin1(text));
        addChild(map, topic("a"), QStringLiteral("leaf"));
        refresh();
    }

    // The command must record exactly one step, change the document, and undo to the same bytes.
    // A reload without a focused element focuses the main central theme, so commands that start
    // from an empty selection may leave the selection out of the comparison.
    void expectOneExactStep(const std::function<void()> &command, bool compareSelection = true)
    {
        expectOneExactUndoStep(map, command,
                               [this, compareSelection] { return document(compareSelection); });
        refresh();
    }

    std::string document(bool withSelection)
    {
        QString text = QString::fromUtf8(OvmxMindMapWriter::writeMindMap(&map));
        if (!withSelection)
            text.remove(QRegularExpression(QStringLiteral("\\n *<selection [^\\n]*")));
        return text.toStdString();
    }

    // After a reload the topics are new objects.
    void refresh() { theme = map.centralThemes().isEmpty() ? nullptr : map.mainCentralTheme(); }

    MindMapNode *topic(const char *text) const
    {
        MindMapNode *found = findTopic(map, QString::fromLatin1(text));
        if (!found)
            ADD_FAILURE() << "no topic " << text;
        return found;
    }

    void select(std::initializer_list<MindMapElement *> elements)
    {
        map.setSelectedElement(nullptr);
        bool first = true;
        for (MindMapElement *element : elements) {
            map.toggleSelection(element, first);
            first = false;
        }
    }

    QTemporaryDir imagesDir;
    MindMap map;
    MindMapNode *theme = nullptr;
};
