#pragma once

// A map with a central theme, three children and a grandchild, and the check that a command is
// one undo step that undoes exactly.

#include "ModelFakes.h"

#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/CustomImageStore.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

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
        // Settle what a paint and the snapshot itself would settle.
        map.validateElementStates();
        if (MindMapElement *focused = map.selectedElement())
            focused->guid();
        const std::string before = document(compareSelection);
        const qsizetype steps = map.undoManager()->undoCount();
        command();
        EXPECT_EQ(map.undoManager()->undoCount(), steps + 1);
        EXPECT_NE(document(compareSelection), before);
        map.undoManager()->undo();
        EXPECT_EQ(document(compareSelection), before);
        refresh();
    }

    // As text, so that a failure shows the lines that differ.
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
        for (const auto &node : map.nodes()) {
            if (node->textAsPlainText() == QLatin1String(text))
                return node.get();
        }
        ADD_FAILURE() << "no topic " << text;
        return nullptr;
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
