/*
 * Checks two sides of the pasteboard. Declaring types starts a new generation: it drops the old
 * content and returns a larger number, and a type is listed only once data has been written for
 * it. The general pasteboard is looked up in the service registry, so a test can put its own board
 * there.
 */
#include "platform/foundation/Pasteboard.h"

#include <gtest/gtest.h>

TEST(MemoryPasteboard, DeclaredTypesKeepOrderAndClearOldContent)
{
    MemoryPasteboard board;
    const QString mapType = QStringLiteral("Orvella MindMap type");
    const qint64 first = board.declareTypes({mapType, PasteboardTypeString});
    board.setData("<xml/>", mapType);
    board.setString(QStringLiteral("Topic"), PasteboardTypeString);
    EXPECT_EQ(board.types(), QStringList({mapType, PasteboardTypeString}));
    // The caller's order decides, not the declared one: PNG was never declared, so the string type
    // wins over mapType.
    EXPECT_EQ(board.availableTypeFromArray({PasteboardTypePNG, PasteboardTypeString, mapType}),
              PasteboardTypeString);
    EXPECT_EQ(board.stringForType(PasteboardTypeString), QStringLiteral("Topic"));

    const qint64 second = board.declareTypes({PasteboardTypePNG});
    EXPECT_GT(second, first);
    EXPECT_TRUE(board.types().isEmpty()); // declared but not written yet
    EXPECT_TRUE(board.dataForType(mapType).isNull());
    EXPECT_TRUE(board.stringForType(PasteboardTypeString).isNull());
    EXPECT_TRUE(board.availableTypeFromArray({mapType}).isNull());
}

TEST(MemoryPasteboard, GeneralPasteboardCanBeReplaced)
{
    MemoryPasteboard own;
    ServiceRegistry<Pasteboard>::registerService(&own);
    Pasteboard::generalPasteboard().declareTypes({PasteboardTypeString});
    Pasteboard::generalPasteboard().setString(QStringLiteral("x"), PasteboardTypeString);
    EXPECT_EQ(own.stringForType(PasteboardTypeString), QStringLiteral("x"));
    // Take the local board out of the registry before it goes out of scope.
    ServiceRegistry<Pasteboard>::registerService(nullptr);
    EXPECT_NE(&Pasteboard::generalPasteboard(), &own);
}
