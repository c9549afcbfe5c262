/*
 * Stores a font under a settings key and reads it back, then tries keys from which no font can be
 * read. Each test keeps its settings file in a temporary folder of its own, so the user's settings
 * stay out of play.
 */
#include "core/text/FontDefaults.h"

#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(FontDefaults, FontSurvivesTheSettingsFile)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("d.conf"));
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(13.5);
    font.setBold(true);
    font.setItalic(true);
    font.setUnderline(true);
    {
        UserDefaults defaults(file);
        setFont(defaults, font, QStringLiteral("StyleSheet.Font.Topic"));
        EXPECT_FALSE(defaults.dataForKey(QStringLiteral("StyleSheet.Font.Topic")).isEmpty());
        EXPECT_TRUE(defaults.synchronize());
    }
    // The first object has been synchronized and destroyed by now, so the font has to come back
    // from what was written under the same path.
    UserDefaults reread(file);
    const std::optional<QFont> back = fontForKey(reread, QStringLiteral("StyleSheet.Font.Topic"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->family(), font.family());
    EXPECT_EQ(back->pointSizeF(), 13.5);
    EXPECT_TRUE(back->bold());
    EXPECT_TRUE(back->italic());
    EXPECT_TRUE(back->underline());
    EXPECT_EQ(*back, font);
}

TEST(FontDefaults, KeysWithoutFontDataAnswerNothing)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("d.conf")));
    defaults.setString(QStringLiteral("DejaVu Sans,12,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"),
                       QStringLiteral("string"));
    // The length is passed because the third byte is zero: without it QByteArray would stop after
    // two bytes instead of taking all ten.
    defaults.setData(QByteArray("\xff\xfe\x00garbage", 10), QStringLiteral("binary"));
    defaults.setData(QByteArray("Sans,1,2,3"), QStringLiteral("malformed"));
    defaults.setData(QByteArray(), QStringLiteral("empty"));
    for (const char *key : {"missing", "string", "binary", "malformed", "empty"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(fontForKey(defaults, QString::fromLatin1(key)).has_value());
    }
}
