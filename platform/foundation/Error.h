#pragma once

#include <QString>
#include <QVariantMap>

// An error object: a domain, a code and user information holding the localized texts.
class Error
{
public:
    Error() = default;
    Error(const QString &domain, qint64 code, const QVariantMap &userInfo = {});

    const QString &domain() const { return m_domain; }
    qint64 code() const { return m_code; }
    const QVariantMap &userInfo() const { return m_userInfo; }

    // The texts under the description and failure-reason keys; null when absent.
    QString localizedDescription() const;
    QString localizedFailureReason() const;

    bool isNull() const { return m_domain.isNull(); }

private:
    QString m_domain;
    qint64 m_code = 0;
    QVariantMap m_userInfo;
};

extern const QString OrvellaErrorDomain;
extern const QString LocalizedDescriptionKey;
extern const QString LocalizedFailureReasonKey;

// An error in OrvellaErrorDomain. The user information stops at the first missing text: without a
// description it is empty, without a reason it holds the description only.
Error OrvellaErrorWithDetails(qint64 code, const QString &description,
                              const QString &failureReason);

// The error of an action the user cancelled, which is never shown.
Error userCancelledError();
bool isUserCancelled(const Error &error);

// Stores the error when the caller asked for it.
inline void setError(Error *out, const Error &error)
{
    if (out)
        *out = error;
}
