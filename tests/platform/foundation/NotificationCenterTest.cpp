/*
 * Checks who receives a posted notification and what happens when the list of observers changes
 * during delivery. Observers and senders are told apart by address alone, so plain local variables
 * serve as both. Delivery is synchronous: results are compared right after each post, without an
 * event loop.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

// Collects the names received, in order of arrival; its address is also the key under which an
// observer is registered and removed.
struct Recorder
{
    QStringList names;
};

} // namespace

TEST(NotificationCenter, DeliversByNameAndSender)
{
    NotificationCenter center;
    Recorder any, bySender, byName;
    int senderA = 0, senderB = 0;
    // An empty name matches every name and a null sender matches every sender.
    center.addObserver(&any, QString(), nullptr,
                       [&](const Notification &n) { any.names << n.name; });
    center.addObserver(&bySender, QStringLiteral("Changed"), &senderA,
                       [&](const Notification &n) { bySender.names << n.name; });
    center.addObserver(&byName, QStringLiteral("Changed"), nullptr,
                       [&](const Notification &n) { byName.names << n.name; });

    // Sent by senderB, this reaches the observers registered for any sender but not bySender,
    // which waits for senderA.
    center.postNotificationName(QStringLiteral("Changed"), &senderB);
    center.postNotificationName(QStringLiteral("Changed"), &senderA,
                                {{QStringLiteral("k"), 1}});
    center.postNotificationName(QStringLiteral("Other"), &senderA);

    EXPECT_EQ(any.names, QStringList({"Changed", "Changed", "Other"}));
    EXPECT_EQ(bySender.names, QStringList({"Changed"}));
    EXPECT_EQ(byName.names, QStringList({"Changed", "Changed"}));
}

TEST(NotificationCenter, RemovalDuringDeliveryIsSafe)
{
    NotificationCenter center;
    Recorder first, second;
    // The first observer removes the second one before its turn, and then itself.
    center.addObserver(&first, QStringLiteral("N"), nullptr, [&](const Notification &n) {
        first.names << n.name;
        // The second observer is still due in this same post, so delivery must check that a
        // registration still exists before calling it.
        center.removeObserver(&second);
        center.removeObserver(&first);
    });
    center.addObserver(&second, QStringLiteral("N"), nullptr,
                       [&](const Notification &n) { second.names << n.name; });
    center.postNotificationName(QStringLiteral("N"));
    // The second post shows that the first observer's removal of itself lasted: its count stays at
    // 1.
    center.postNotificationName(QStringLiteral("N"));
    EXPECT_EQ(first.names.size(), 1);
    EXPECT_TRUE(second.names.isEmpty());
    EXPECT_EQ(center.observerCount(), 0);
}

TEST(NotificationCenter, ObserverAddedDuringDeliveryWaitsForTheNextPost)
{
    NotificationCenter center;
    Recorder late;
    int outer = 0;
    center.addObserver(&outer, QStringLiteral("N"), nullptr, [&](const Notification &) {
        // The count is 1 only during the first post. Without this check the second post would
        // register the late observer once more.
        if (center.observerCount() == 1)
            center.addObserver(&late, QStringLiteral("N"), nullptr,
                               [&](const Notification &n) { late.names << n.name; });
    });
    center.postNotificationName(QStringLiteral("N"));
    // The new observer was added while this post was under way, so it must not receive it.
    EXPECT_TRUE(late.names.isEmpty());
    center.postNotificationName(QStringLiteral("N"));
    EXPECT_EQ(late.names.size(), 1);
}

TEST(NotificationCenter, RemoveByNameKeepsOtherRegistrations)
{
    NotificationCenter center;
    Recorder r;
    center.addObserver(&r, QStringLiteral("A"), nullptr,
                       [&](const Notification &n) { r.names << n.name; });
    center.addObserver(&r, QStringLiteral("B"), nullptr,
                       [&](const Notification &n) { r.names << n.name; });
    // Removing by name drops only the registration for "A"; the same observer still gets "B".
    center.removeObserver(&r, QStringLiteral("A"));
    center.postNotificationName(QStringLiteral("A"));
    center.postNotificationName(QStringLiteral("B"));
    EXPECT_EQ(r.names, QStringList({"B"}));
}
