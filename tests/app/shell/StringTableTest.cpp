#include "TestSupport.h"
#include "app/kit/MenuDefinition.h"
#include "app/kit/MenuTranslator.h"
#include "app/shell/OV2MenuHandler.h"
#include "platform/foundation/Localized.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QRegularExpression>

namespace {

// The checkout's root, two folders above the fixtures.
QString sourceRoot()
{
    return QDir(fixturePath(QStringLiteral("../.."))).canonicalPath();
}

// Every text of the string tables by key, read from the checkout rather than the resources, so
// that a key only the resources know still counts as missing.
QHash<QString, QString> stringTables()
{
    QHash<QString, QString> table;
    QDir folder(sourceRoot() + QStringLiteral("/resources/strings"));
    for (const QString &name : folder.entryList({QStringLiteral("en*.json")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it)
            table.insert(it.key(), it.value().toString());
    }
    return table;
}

// A text that is a key that reached the screen: lower case words joined by underscores.
bool looksLikeKey(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.section(QLatin1Char('\t'), 0, 0);
    if (text.endsWith(QChar(0x2026)))
        text.chop(1);
    static const QRegularExpression key(QStringLiteral("^[a-z0-9]+(_[a-z0-9]+)+$"));
    return key.match(text).hasMatch();
}

} // namespace

TEST(StringTableTest, EveryKeyTheSourcesNameIsInTheStringTables)
{
    const QHash<QString, QString> table = stringTables();
    ASSERT_GT(table.size(), 500);
    // localized("key"), localizedFormat(QStringLiteral("key"), ...) and the like.
    static const QRegularExpression call(QStringLiteral(
        R"re(\blocalized(?:Format)?\s*\(\s*(?:(?:QStringLiteral|QLatin1String|QString::fromLatin1|QString::fromUtf8)\s*\(\s*|u)?"([^"\\]*)")re"));
    QStringList missing;
    int found = 0;
    for (const char *area : {"app", "core", "platform", "extensions"}) {
        QDirIterator files(sourceRoot() + QLatin1Char('/') + QLatin1String(area),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = call.globalMatch(text); match.hasNext();) {
                const QString key = match.next().captured(1);
                ++found;
                if (!table.contains(key))
                    missing.append(QDir(sourceRoot()).relativeFilePath(path) + QStringLiteral(": ")
                                   + key);
            }
        }
    }
    EXPECT_GT(found, 500);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

TEST(StringTableTest, NoMenuTitleIsAKey)
{
    // The title table's keys, whether or not the menu uses the row.
    const MenuTranslator translator;
    for (auto it = translator.menuTitles().begin(); it != translator.menuTitles().end(); ++it)
        EXPECT_FALSE(looksLikeKey(it.value())) << it.key().toStdString();

    // The built menu with its standard submenus (the window styles differ only in items left out).
    std::unique_ptr<QMenu> menu = MenuDefinition::loadMainMenu();
    ASSERT_TRUE(menu);
    OV2MenuHandler handler(std::move(menu));
    for (const QMenu *submenu : handler.mainMenu()->findChildren<QMenu *>())
        EXPECT_FALSE(looksLikeKey(submenu->title())) << submenu->title().toStdString();
    for (const QAction *action : handler.mainMenu()->findChildren<QAction *>())
        EXPECT_FALSE(looksLikeKey(action->text())) << action->text().toStdString();
}

TEST(StringTableTest, TextsSpellColourOneWay)
{
    static const QRegularExpression american(QStringLiteral("\\bcolor"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QHash<QString, QString> table = stringTables();
    for (auto it = table.begin(); it != table.end(); ++it)
        EXPECT_FALSE(american.match(it.value()).hasMatch())
            << it.key().toStdString() << ": " << it.value().toStdString();
}
