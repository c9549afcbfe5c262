/*
 * Version text and version numbers come from one dictionary, which holds the compiled-in strings
 * unless a test has put its own map in place. A number is found by splitting a string at the dots,
 * picking a component by its index and scanning its leading digits. A missing or unreadable part
 * thus becomes 0 instead of an error.
 */
#include "app/shell/VersionInfoUtils.h"

#include "platform/foundation/Localized.h"

#include <charconv>
#include <limits>
#include <optional>

#ifndef ORVELLA_SHORT_VERSION
#define ORVELLA_SHORT_VERSION "0.0"
#endif
#ifndef ORVELLA_BUNDLE_VERSION
#define ORVELLA_BUNDLE_VERSION "0.0.0"
#endif

namespace {

std::optional<QVariantMap> &testDictionary()
{
    static std::optional<QVariantMap> dictionary;
    return dictionary;
}

} // namespace

QVariantMap VersionInfoUtils::infoDictionary()
{
    if (testDictionary())
        return *testDictionary();
    return {{QStringLiteral("CFBundleShortVersionString"), QStringLiteral(ORVELLA_SHORT_VERSION)},
            {QStringLiteral("CFBundleVersion"), QStringLiteral(ORVELLA_BUNDLE_VERSION)}};
}

void VersionInfoUtils::setInfoDictionaryForTesting(const QVariantMap &dictionary)
{
    if (dictionary.isEmpty())
        testDictionary().reset();
    else
        testDictionary() = dictionary;
}

QString VersionInfoUtils::readibleVersionBuildNumber()
{
    qint64 release = 0;
    // Only the third component is wanted here, so the other two pointers are null and skipped:
    // "5.2.1187" gives 1187, and "5.2" gives 0.
    extractVersionParts(QStringLiteral("CFBundleVersion"), nullptr, nullptr, &release);
    const QString shortVersion
        = infoDictionary().value(QStringLiteral("CFBundleShortVersionString")).toString();
    return QChar(0x200E)
        + formatWithArguments(QStringLiteral("%@ build %ld"),
                              {shortVersion, QString::number(release)});
}

void VersionInfoUtils::extractVersionParts(const QString &key, qint64 *major, qint64 *minor,
                                           qint64 *release)
{
    const QStringList components = infoDictionary().value(key).toString().split(QLatin1Char('.'));
    if (major)
        *major = getVersionComponent(components, 0);
    if (minor)
        *minor = getVersionComponent(components, 1);
    if (release)
        *release = getVersionComponent(components, 2);
}

qint64 VersionInfoUtils::getVersionComponent(const QStringList &components, qsizetype index)
{
    if (index < 0 || index >= components.size())
        return 0;
    return scanInteger(components.at(index));
}

// Whatever follows the digits is ignored: " -12b3" gives -12, while "b3" and "- 3" give 0.
qint64 VersionInfoUtils::scanInteger(const QString &text)
{
    qsizetype position = 0;
    while (position < text.size() && text.at(position).isSpace())
        ++position;
    bool negative = false;
    if (position < text.size() && (text.at(position) == u'+' || text.at(position) == u'-')) {
        negative = text.at(position) == u'-';
        ++position;
    }
    QByteArray digits;
    while (position < text.size() && text.at(position) >= u'0' && text.at(position) <= u'9')
        digits.append(char(text.at(position++).unicode()));
    if (digits.isEmpty())
        return 0;
    // from_chars takes a minus but no plus, so only the minus goes back in front. Parsing it
    // together with the digits also lets the lowest qint64 be read, whose positive counterpart
    // would not fit.
    if (negative)
        digits.prepend('-');
    qint64 value = 0;
    const auto [end, error]
        = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
    Q_UNUSED(end);
    // Too many digits saturate, as a scanner does.
    if (error == std::errc::result_out_of_range)
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return value;
}
