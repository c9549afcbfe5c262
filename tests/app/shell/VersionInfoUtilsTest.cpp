/*
 * Checks how version numbers are read from the info dictionary: scanning one component, splitting
 * a dotted version into three numbers and building the readable text. Most tests put a dictionary
 * of their own in place through a process-wide override. Teardown passes an empty one, which ends
 * the override, and the test of the build's own version relies on that.
 */
#include "app/shell/VersionInfoUtils.h"

#include <gtest/gtest.h>

namespace {

class VersionInfoUtilsTest : public ::testing::Test
{
protected:
    void TearDown() override { VersionInfoUtils::setInfoDictionaryForTesting({}); }

    // An invalid QVariant leaves its key out, which is how a missing entry is tested. The
    // unrelated entry keeps the dictionary from being empty, as an empty one would end the
    // override.
    static void setVersions(const QVariant &shortVersion, const QVariant &bundleVersion)
    {
        QVariantMap dictionary {{QStringLiteral("unrelated"), 1}};
        if (shortVersion.isValid())
            dictionary.insert(QStringLiteral("CFBundleShortVersionString"), shortVersion);
        if (bundleVersion.isValid())
            dictionary.insert(QStringLiteral("CFBundleVersion"), bundleVersion);
        VersionInfoUtils::setInfoDictionaryForTesting(dictionary);
    }
};

TEST_F(VersionInfoUtilsTest, ComponentsAreScannedFromTheirStart)
{
    // Leading spaces are skipped, one sign is accepted, and digits count up to the first other
    // character: "+7x" gives 7, while "b3430" gives 0 because no digit comes first. The long row
    // of nines exceeds qint64 and stops at its maximum.
    const struct
    {
        QString component;
        qint64 expected;
    } cases[] = {
        {QStringLiteral("3430"), 3430},
        {QStringLiteral("3430b"), 3430},
        {QStringLiteral("b3430"), 0},
        {QStringLiteral(""), 0},
        {QStringLiteral("  12"), 12},
        {QStringLiteral("-4"), -4},
        {QStringLiteral("+7x"), 7},
        {QStringLiteral("-"), 0},
        {QStringLiteral("99999999999999999999"), std::numeric_limits<qint64>::max()},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(VersionInfoUtils::getVersionComponent({testCase.component}, 0), testCase.expected)
            << testCase.component.toStdString();
    }
    // An index past the last component reads as 0, so callers need not check the length of the
    // list.
    EXPECT_EQ(VersionInfoUtils::getVersionComponent({QStringLiteral("5")}, 1), 0);
    EXPECT_EQ(VersionInfoUtils::getVersionComponent({}, 0), 0);
}

TEST_F(VersionInfoUtilsTest, VersionPartsComeFromTheDictionary)
{
    // "2.10" has no third part, so its release is 0. In "2.x.7" the unreadable part becomes 0
    // without disturbing the 7 after it.
    const struct
    {
        QVariant bundleVersion;
        qint64 major, minor, release;
    } cases[] = {
        {QStringLiteral("2.10.3430"), 2, 10, 3430},
        {QStringLiteral("2.10"), 2, 10, 0},
        {QStringLiteral("2.x.7"), 2, 0, 7},
        {QVariant(), 0, 0, 0},
    };
    for (const auto &testCase : cases) {
        setVersions(QStringLiteral("2.10"), testCase.bundleVersion);
        // Starting at -1 tells a 0 that was written from an out-parameter left untouched.
        qint64 major = -1, minor = -1, release = -1;
        VersionInfoUtils::extractVersionParts(QStringLiteral("CFBundleVersion"), &major, &minor,
                                              &release);
        EXPECT_EQ(major, testCase.major) << testCase.bundleVersion.toString().toStdString();
        EXPECT_EQ(minor, testCase.minor);
        EXPECT_EQ(release, testCase.release);
    }
    // Out-parameters that are not given are skipped.
    qint64 release = -1;
    // The dictionary of the last case is still in place. It has no CFBundleVersion, so release
    // must change from -1 to 0.
    VersionInfoUtils::extractVersionParts(QStringLiteral("CFBundleVersion"), nullptr, nullptr,
                                          &release);
    EXPECT_EQ(release, 0);
}

TEST_F(VersionInfoUtilsTest, ReadableVersionNamesTheBuild)
{
    setVersions(QStringLiteral("2.10"), QStringLiteral("2.10.3430"));
    // The expected text starts with U+200E, the invisible left-to-right mark. The 3430 is the
    // third part of the bundle version.
    EXPECT_EQ(VersionInfoUtils::readibleVersionBuildNumber(),
              QString(QChar(0x200E)) + QStringLiteral("2.10 build 3430"));
}

TEST_F(VersionInfoUtilsTest, TheBuildsOwnVersionHasThreeNumbers)
{
    const QString bundleVersion
        = VersionInfoUtils::infoDictionary().value(QStringLiteral("CFBundleVersion")).toString();
    EXPECT_EQ(bundleVersion.split(QLatin1Char('.')).size(), 3) << bundleVersion.toStdString();
    EXPECT_TRUE(VersionInfoUtils::readibleVersionBuildNumber().contains(QStringLiteral(" build ")));
}

} // namespace
