#pragma once

#include <QString>

// The map's identity and what the native reader found in the loaded file.
class DocumentInformation
{
public:
    // The empty (never null) string when unset.
    QString guid() const { return m_guid.isNull() ? QStringLiteral("") : m_guid; }
    // A null or empty string clears the identity.
    void setGuid(const QString &guid) { m_guid = guid.isEmpty() ? QString() : guid; }
    QString loadedGuid() const { return m_loadedGuid.isNull() ? QStringLiteral("") : m_loadedGuid; }
    void setLoadedGuid(const QString &guid) { m_loadedGuid = guid; }
    bool isNewMap() const { return m_isNewMap; }
    void setIsNewMap(bool newMap) { m_isNewMap = newMap; }
    // -1 when unknown.
    qint64 loadedVersion() const { return m_loadedVersion; }
    void setLoadedVersion(qint64 version) { m_loadedVersion = version; }
    QString defaultTheme() const { return m_defaultTheme; }
    void setDefaultTheme(const QString &theme) { m_defaultTheme = theme; }
    bool hasDefaultThemeText() const { return !m_defaultTheme.isEmpty(); }

    // Forgets the load record; the identity stays.
    void reset();

private:
    QString m_guid;
    QString m_loadedGuid;
    bool m_isNewMap = false;
    qint64 m_loadedVersion = -1;
    QString m_defaultTheme;
};
