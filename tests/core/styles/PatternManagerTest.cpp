/*
 * Runs the pattern manager against a temporary folder and compares what it holds in memory with
 * what it leaves on disk. The usual path is to change a manager, then build a second one on the
 * same root and compare the key order, which shows that imports, deletions and moves survive a
 * reload. Order files and picture files are also written by hand, to show how damaged or oddly
 * named input is handled. The last test works on the shared instance, which it resets before and
 * after so that no state leaks into other tests.
 */
#include "core/styles/PatternManager.h"

#include "core/styles/KDColorScheme.h"
#include "core/styles/PatternInfo.h"
#include "core/support/DataUtils.h"
#include "core/support/PictureUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Lists the keys in the manager's current order, which makes two managers comparable although they
// hold different pattern objects.
QStringList keysOf(const PatternManager &manager)
{
    QStringList keys;
    for (const auto &pattern : manager.getPatterns())
        keys.append(pattern->key());
    return keys;
}

// A file that can't be opened reads as empty, so a missing file and an empty one look alike to the
// caller.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces existing content. The parent folder has to exist already, since QFile does not create
// it.
bool writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QImage solidImage(QColor color, int side = 32)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// GoogleTest builds a new fixture for each test, so the tests never see each other's files. The
// paths are spelled out here instead of being asked from the manager, which pins the layout on
// disk.
class PatternManagerTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no manager is built on an unusable
    // path.
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    QString root() const { return m_root.path(); }
    QString orderFile() const { return root() + QStringLiteral("/AppSupport/patterns-order.txt"); }
    QString patternsFolder() const { return root() + QStringLiteral("/patterns"); }

    // Owns the folder and removes it with its contents when the fixture is destroyed.
    QTemporaryDir m_root;
};

} // namespace

TEST_F(PatternManagerTest, FindsBuiltInPatternsByKey)
{
    const PatternManager manager(root());
    const auto &patterns = manager.getPatterns();
    ASSERT_GE(patterns.size(), 3);
    EXPECT_TRUE(patterns.first()->isBlank());
    // Compares pointers: the blank pattern has to be the very object in the list.
    EXPECT_EQ(manager.blankPattern(), patterns.first());

    for (const char *key : {".system.dust_scratches", ".system.low_contrast_linen"}) {
        const auto pattern = manager.patternOnKey(QLatin1String(key));
        ASSERT_NE(pattern, nullptr) << key;
        EXPECT_TRUE(pattern->isValid());
        EXPECT_FALSE(pattern->isCustomPattern());
    }
    // Covers an empty key, a bare prefix, an unknown name, a user key with no file and a path. A
    // miss answers null, not an invalid pattern.
    for (const char *key : {"", ".system.", ".system.nothing", "#0123", "../patterns"})
        EXPECT_EQ(manager.patternOnKey(QLatin1String(key)), nullptr) << key;
    // removeDuplicates answers how many entries it took out, so 0 means that the keys are unique.
    EXPECT_EQ(keysOf(manager).removeDuplicates(), 0);
}

TEST_F(PatternManagerTest, ImportsAndRemovesUserPatterns)
{
    PatternManager manager(root());
    const qsizetype builtIns = manager.getPatterns().size();

    QImage picture = solidImage(Qt::red);
    // One fully transparent blue pixel, so that flattening has something to show: it must turn
    // white, not blue.
    picture.setPixelColor(0, 0, QColor(0, 0, 255, 0));
    const auto added = manager.addCustomPatternWithImage(picture);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->isCustomPattern());
    EXPECT_EQ(manager.getPatterns().last(), added);
    EXPECT_EQ(added->image().pixelColor(0, 0), QColor(Qt::white)); // flattened on white

    const QString hash = static_cast<CustomPattern &>(*added).hashValue();
    const QString file = patternsFolder() + QLatin1Char('/') + hash + QStringLiteral(".png");
    EXPECT_EQ(added->key(), QLatin1Char('#') + hash);
    // The file is named after the SHA-1 of its own stored bytes, in lower-case hex. The key is
    // that name with "#" in front, so key, file name and content have to agree.
    EXPECT_EQ(QString::fromLatin1(SHA1(readAll(file)).toHex()), hash);
    // The new pattern goes last and the order file has no newline after it.
    EXPECT_TRUE(readAll(orderFile()).endsWith(added->key().toUtf8()));

    // The same picture again adds nothing.
    EXPECT_EQ(manager.addCustomPatternWithImage(picture), nullptr);
    EXPECT_EQ(manager.addCustomPatternWithImage(QImage()), nullptr);
    EXPECT_EQ(manager.getPatterns().size(), builtIns + 1);

    // From files: unreadable ones are passed over, the last added is answered.
    const QString png = root() + QStringLiteral("/green.png");
    const QString junk = root() + QStringLiteral("/junk.png");
    ASSERT_TRUE(solidImage(Qt::green).save(png));
    ASSERT_TRUE(writeAll(junk, "not a picture"));
    // Of the three paths the first is added, while the junk file and the missing one are skipped.
    // The result is therefore the green pattern, and null when nothing could be added.
    const auto fromFile = manager.addCustomPatterns({png, junk, root() + QStringLiteral("/none")});
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->averageColor(), QColor(Qt::green));
    EXPECT_EQ(manager.addCustomPatterns({junk}), nullptr);
    // Pattern files get the picture size check too.
    const QString wide = root() + QStringLiteral("/wide.png");
    // One pixel over the limit on one side, in an otherwise valid PNG, so only the size can be the
    // reason for refusing it.
    QImage widePicture(MaximumPictureSide + 1, 1, QImage::Format_RGB32);
    widePicture.fill(Qt::blue);
    ASSERT_TRUE(widePicture.save(wide));
    EXPECT_EQ(manager.addCustomPatterns({wide}), nullptr);

    {
        // Built from the files alone, so equal keys prove that the import reached the disk.
        const PatternManager reloaded(root());
        EXPECT_EQ(keysOf(reloaded), keysOf(manager));
        EXPECT_TRUE(reloaded.patternOnKey(added->key())->isCustomPattern());
    }

    manager.deleteCustomPattern(added);
    // Deleting a built-in pattern is silently ignored.
    manager.deleteCustomPattern(manager.blankPattern()); // built-ins stay
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(manager.patternOnKey(added->key()), nullptr);
    EXPECT_NE(manager.blankPattern(), nullptr);
    EXPECT_EQ(keysOf(PatternManager(root())), keysOf(manager));
}

TEST_F(PatternManagerTest, MovesAndKeepsTheUsersOrder)
{
    PatternManager manager(root());
    const QStringList initial = keysOf(manager);
    const qsizetype count = initial.size();
    ASSERT_GE(count, 4);

    EXPECT_FALSE(manager.movePatternFromIndex(3, 3));
    // The source index is clamped to count - 1, which equals the target, so this is no move
    // either. Neither call may write the order file.
    EXPECT_FALSE(manager.movePatternFromIndex(count + 5, count - 1));
    EXPECT_FALSE(QFile::exists(orderFile()));

    EXPECT_TRUE(manager.movePatternFromIndex(1, count + 5)); // clamped to the last place
    EXPECT_EQ(keysOf(manager).last(), initial[1]);
    EXPECT_TRUE(manager.movePatternFromIndex(count - 1, 1));
    EXPECT_EQ(keysOf(manager), initial);
    // The order is now 0, 2, 1, 3 and so on, in terms of the initial positions.
    EXPECT_TRUE(manager.movePatternFromIndex(2, 1));
    // The source -3 is clamped to 0, where the blank entry is. Moving it to 2 gives 2, 1, 0, 3 and
    // so on.
    EXPECT_TRUE(manager.movePatternFromIndex(-3, 2)); // blank moved away from the front
    EXPECT_EQ(keysOf(manager)[2], initial[0]);

    QStringList expected = initial;
    expected.swapItemsAt(1, 2);
    // The file records the blank entry where the user put it, in third place, with keys parted by
    // single newlines.
    EXPECT_EQ(QString::fromUtf8(readAll(orderFile())),
              QStringList({expected[1], expected[2], initial[0]}).join(QLatin1Char('\n'))
                  + QLatin1Char('\n') + expected.mid(3).join(QLatin1Char('\n')));

    // Reloading puts the blank entry first again and keeps the rest.
    EXPECT_EQ(keysOf(PatternManager(root())), expected);
}

TEST_F(PatternManagerTest, ReadsDamagedOrderFilesLeniently)
{
    // An empty root means no store, so this is the shipped order, untouched by files.
    const QStringList shipped = keysOf(PatternManager(QString()));
    ASSERT_TRUE(QDir().mkpath(root() + QStringLiteral("/AppSupport")));

    // Unknown lines and repeats are dropped, and spaces and carriage returns around a key are
    // trimmed. What remains is twill_weave and soft_noise, which follow the blank entry although
    // the file names it last; patterns the file leaves out come after them in shipped order. The
    // literal macro takes its length from the array, so the zero byte does not cut the text short.
    const QByteArray damaged = QByteArrayLiteral("garbage\n\xff\xfe\x00\n#nothing\n"
                                                 ".system.twill_weave\r\n  .system.soft_noise \n"
                                                 ".system.twill_weave\n\n.system.blank");
    ASSERT_TRUE(writeAll(orderFile(), damaged));
    QStringList expected = shipped;
    expected.removeAll(QStringLiteral(".system.twill_weave"));
    expected.removeAll(QStringLiteral(".system.soft_noise"));
    expected.insert(1, QStringLiteral(".system.twill_weave"));
    expected.insert(2, QStringLiteral(".system.soft_noise"));
    EXPECT_EQ(keysOf(PatternManager(root())), expected);

    // An empty file, 2 MiB of newlines and a few control bytes hold no usable key, so the shipped
    // order stands. The explicit length 4 is needed because the data begins with a zero byte.
    for (const QByteArray &content :
         {QByteArray(), QByteArray(2 * 1024 * 1024, '\n'), QByteArray("\x00\x01\x02\x03", 4)}) {
        ASSERT_TRUE(writeAll(orderFile(), content));
        EXPECT_EQ(keysOf(PatternManager(root())), shipped);
    }
}

TEST_F(PatternManagerTest, WithoutStoreNothingIsReadOrWritten)
{
    // The braces matter: with parentheses this line would declare a function.
    PatternManager manager {QString()};
    EXPECT_TRUE(manager.patternsOrderFilePath().isEmpty());
    EXPECT_TRUE(manager.customPatternsDirectory().isEmpty());
    EXPECT_EQ(manager.addCustomPatternWithImage(solidImage(Qt::red)), nullptr);
    // Moves still work in memory without a store, here putting the blank entry second; an import
    // has nowhere to go and answers null.
    EXPECT_TRUE(manager.movePatternFromIndex(0, 1));
    EXPECT_FALSE(manager.getPatterns().first()->isBlank());
}

TEST_F(PatternManagerTest, HostileNamesStayInsideThePatternFolder)
{
    // Saving an image does not create folders, so the pattern folder has to be made first.
    ASSERT_TRUE(QDir().mkpath(patternsFolder()));
    // A readable picture, so it is passed over for its upper-case suffix; broken.png has the right
    // suffix but no picture in it.
    ASSERT_TRUE(solidImage(Qt::blue).save(patternsFolder() + QStringLiteral("/upper.PNG")));
    ASSERT_TRUE(writeAll(patternsFolder() + QStringLiteral("/broken.png"), "junk"));
    ASSERT_TRUE(
        solidImage(Qt::blue).save(patternsFolder() + QStringLiteral("/my picture.png"), "png"));
    const QString victim = root() + QStringLiteral("/victim.png");
    ASSERT_TRUE(writeAll(victim, "keep me"));

    PatternManager manager(root());
    EXPECT_EQ(manager.patternOnKey(QStringLiteral("#upper")), nullptr);
    EXPECT_EQ(manager.patternOnKey(QStringLiteral("#broken")), nullptr);
    const auto spaced = manager.patternOnKey(QStringLiteral("#my picture"));
    ASSERT_NE(spaced, nullptr);

    // These keys hold parent steps, an absolute path, an empty name or a leading dot. Joined to
    // the folder unchecked, "#../victim" would lead to victim.png in the root, whose content has
    // to survive.
    for (const char *key : {"#../victim", "#/tmp/victim", "#..", "#", "#.hidden"}) {
        const auto hostile = CustomPattern::customPatternWithKey(QLatin1String(key), QImage());
        manager.deleteCustomPattern(hostile);
    }
    EXPECT_EQ(readAll(victim), "keep me");

    // A name with a space is an ordinary file name, so this pattern can be deleted along with its
    // file.
    manager.deleteCustomPattern(spaced);
    EXPECT_FALSE(QFile::exists(patternsFolder() + QStringLiteral("/my picture.png")));
}

TEST(PatternManagerInstanceTest, ColorSchemesFindTheirPatterns)
{
    PatternManager::resetInstance();
    // The lookup answers null while no instance exists, and does not create one itself.
    EXPECT_EQ(colorSchemePatternOnKey(QStringLiteral(".system.dust_scratches")), nullptr);

    PatternManager &manager = PatternManager::instance();
    EXPECT_EQ(&manager, &PatternManager::instance());
    const auto dust = colorSchemePatternOnKey(QStringLiteral(".system.dust_scratches"));
    ASSERT_NE(dust, nullptr);
    // Lookup and manager share one object, so the pointers are equal.
    EXPECT_EQ(dust, manager.patternOnKey(QStringLiteral(".system.dust_scratches")));

    QHash<QString, std::shared_ptr<PatternInfo>> patterns;
    for (const auto &scheme : createSystemColorSchemes())
        patterns.insert(scheme->colorSchemeKeyName(), scheme->backgroundPattern());
    EXPECT_EQ(patterns.value(QStringLiteral("gray-scale-pattern")), dust);
    const auto linen = patterns.value(QStringLiteral("gray-scale-pattern.dark"));
    ASSERT_NE(linen, nullptr);
    EXPECT_EQ(linen->key(), QLatin1String(".system.low_contrast_linen"));
    // The dark scheme has to get the darker of the two pictures.
    EXPECT_LT(linen->averageColor().lightness(), dust->averageColor().lightness());

    // The manager reference taken above must not be used after this call.
    PatternManager::resetInstance();
    EXPECT_EQ(colorSchemePatternOnKey(QStringLiteral(".system.dust_scratches")), nullptr);
}
