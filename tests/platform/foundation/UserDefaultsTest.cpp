/*
 * Checks a settings store that answers from values set by the user first and from registered
 * defaults second, and keeps only the former in its file. The file tests write through one
 * instance in an inner scope and read through a second one, so whatever they see has passed
 * through the file. The last test works on the shared instance and resets it before and after,
 * since other tests in the process could otherwise meet its state.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

TEST(UserDefaults, RegisteredDefaultsAnswerButAreNeverWritten)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("d.conf"));
    {
        UserDefaults defaults(file);
        // Registered values answer typed reads, yet hasUserValue stays false until a value is set
        // for the key.
        defaults.registerDefaults({{QStringLiteral("Images.2.ThumbnailSize"), 128},
                                   {QStringLiteral("applyDefaultWordWrap"), true}});
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("Images.2.ThumbnailSize")), 128);
        EXPECT_TRUE(defaults.boolForKey(QStringLiteral("applyDefaultWordWrap")));
        EXPECT_FALSE(defaults.hasUserValue(QStringLiteral("applyDefaultWordWrap")));
        // A user value hides the registered 128 and is the one that must reach the file.
        defaults.setInteger(64, QStringLiteral("Images.2.ThumbnailSize"));
        EXPECT_TRUE(defaults.synchronize());
    }
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("64"));
    EXPECT_FALSE(text.contains("applyDefaultWordWrap"));

    UserDefaults reread(file);
    EXPECT_EQ(reread.integerForKey(QStringLiteral("Images.2.ThumbnailSize")), 64);
    reread.removeObjectForKey(QStringLiteral("Images.2.ThumbnailSize"));
    // The second instance registered no defaults, so removing the user value leaves 0 and not 128.
    EXPECT_EQ(reread.integerForKey(QStringLiteral("Images.2.ThumbnailSize")), 0);
}

TEST(UserDefaults, TypedValuesSurviveTheFile)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("d.conf"));
    // The length is given because the leading zero byte would otherwise end the string at once.
    const QByteArray data("\x00\x01\xff", 3);
    {
        // There is no synchronize() here: the values must be in the file by the time this instance
        // is destroyed.
        UserDefaults defaults(file);
        defaults.setBool(false, QStringLiteral("flag"));
        defaults.setDouble(2.75, QStringLiteral("ratio"));
        defaults.setString(QStringLiteral("Grüße"), QStringLiteral("text"));
        defaults.setData(data, QStringLiteral("blob"));
        defaults.setObject(QStringList({"a", "b"}), QStringLiteral("list"));
        defaults.setObject(QVariantMap({{"k", 1}}), QStringLiteral("map"));
        // Slashes and backslashes must not turn a key into groups.
        defaults.setString(QStringLiteral("v"), QStringLiteral("a/b\\c"));
    }
    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("flag")));
    // A stored false must differ from a missing key, although boolForKey alone cannot show it.
    EXPECT_TRUE(defaults.hasUserValue(QStringLiteral("flag")));
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("ratio")), 2.75);
    // The fraction is cut off: 2.75 reads as 2, where rounding would give 3.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("ratio")), 2);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("text")), QStringLiteral("Grüße"));
    EXPECT_EQ(defaults.dataForKey(QStringLiteral("blob")), data);
    // A string is not converted to bytes; asking for data under a text key gives a null array.
    EXPECT_TRUE(defaults.dataForKey(QStringLiteral("text")).isNull());
    EXPECT_EQ(defaults.stringArrayForKey(QStringLiteral("list")), QStringList({"a", "b"}));
    EXPECT_EQ(defaults.dictionaryForKey(QStringLiteral("map")).value(QStringLiteral("k")).toInt(),
              1);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("a/b\\c")), QStringLiteral("v"));
    // If the slash had made a group, part of the key could show up as a key of its own.
    EXPECT_FALSE(defaults.hasUserValue(QStringLiteral("a")));
}

TEST(UserDefaults, ShortListsSurviveTheFile)
{
    // The settings file writes a list of one string as that string and an empty list as
    // nothing in particular: both must still read back as lists.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("d.conf"));
    {
        UserDefaults defaults(file);
        defaults.setObject(QStringList(), QStringLiteral("empty"));
        defaults.setObject(QStringList({"/only/one"}), QStringLiteral("one"));
        // The comma inside the first string must not split it into two entries when the list is
        // read back.
        defaults.setObject(QStringList({"a, b", "c"}), QStringLiteral("two"));
    }
    UserDefaults defaults(file);
    EXPECT_TRUE(defaults.hasUserValue(QStringLiteral("empty")));
    EXPECT_EQ(defaults.stringArrayForKey(QStringLiteral("empty")), QStringList());
    EXPECT_EQ(defaults.stringArrayForKey(QStringLiteral("one")), QStringList({"/only/one"}));
    EXPECT_EQ(defaults.arrayForKey(QStringLiteral("one")).size(), 1);
    EXPECT_EQ(defaults.stringArrayForKey(QStringLiteral("two")), QStringList({"a, b", "c"}));
}

TEST(UserDefaults, ChangeCallbacksAndNotification)
{
    UserDefaults::resetStandardUserDefaults();
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    EXPECT_TRUE(defaults.fileName().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
    EXPECT_TRUE(defaults.fileName().endsWith(QStringLiteral("/Orvella/Orvella.conf")));

    QStringList seen;
    const int token = defaults.addChangeCallback(QStringLiteral("markDownSyntaxEnabled"),
                                                 [&](const QString &key) { seen << key; });
    int posted = 0;
    // The address of posted identifies the observer, and the same address removes it below.
    NotificationCenter::defaultCenter().addObserver(&posted, UserDefaultsDidChangeNotification,
                                                    nullptr,
                                                    [&](const Notification &) { ++posted; });

    // The notification goes out for each of the three writes. The callback sees just the first,
    // since the second has another key and the third comes after its removal.
    defaults.setBool(true, QStringLiteral("markDownSyntaxEnabled"));
    defaults.setBool(true, QStringLiteral("other"));
    defaults.removeChangeCallback(token);
    defaults.setBool(false, QStringLiteral("markDownSyntaxEnabled"));

    EXPECT_EQ(seen, QStringList({"markDownSyntaxEnabled"}));
    EXPECT_EQ(posted, 3);
    // The observer's lambda refers to locals of this test, so it must be gone before they are.
    NotificationCenter::defaultCenter().removeObserver(&posted);
    UserDefaults::resetStandardUserDefaults();
}
