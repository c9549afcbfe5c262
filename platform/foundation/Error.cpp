/*
 * Builds error values and reads their texts back from the user information map. Domain and code
 * together identify an error; the texts are only looked up by key, and a missing key gives a null
 * string.
 */
#include "platform/foundation/Error.h"

const QString OrvellaErrorDomain = QStringLiteral("OrvellaErrorDomain");
const QString LocalizedDescriptionKey = QStringLiteral("LocalizedDescription");
const QString LocalizedFailureReasonKey = QStringLiteral("LocalizedFailureReason");

Error::Error(const QString &domain, qint64 code, const QVariantMap &userInfo)
    : m_domain(domain)
    , m_code(code)
    , m_userInfo(userInfo)
{ }

QString Error::localizedDescription() const
{
    return m_userInfo.value(LocalizedDescriptionKey).toString();
}

QString Error::localizedFailureReason() const
{
    return m_userInfo.value(LocalizedFailureReasonKey).toString();
}

Error OrvellaErrorWithDetails(qint64 code, const QString &description, const QString &failureReason)
{
    QVariantMap userInfo;
    // Tests for null, not empty: an empty description is still stored and lets the reason in.
    if (!description.isNull()) {
        userInfo.insert(LocalizedDescriptionKey, description);
        if (!failureReason.isNull())
            userInfo.insert(LocalizedFailureReasonKey, failureReason);
    }
    return Error(OrvellaErrorDomain, code, userInfo);
}

Error userCancelledError()
{
    return Error(QStringLiteral("NSCocoaErrorDomain"), 3072);
}

bool isUserCancelled(const Error &error)
{
    // The code alone is not enough, since another domain may use the same number.
    return error.code() == 3072 && error.domain() == QLatin1String("NSCocoaErrorDomain");
}
