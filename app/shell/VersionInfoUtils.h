#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The application's version: a readable text for people and numbers for comparing versions.
// Both come from the information dictionary: "CFBundleShortVersionString" (the marketing version)
// and "CFBundleVersion" (major.minor.build).
class VersionInfoUtils
{
public:
    VersionInfoUtils() = delete;

    // Left-to-right mark, then "<short version> build <release>".
    static QString readibleVersionBuildNumber();
    // Splits the string under `key` at "." into the given out-parameters; absent parts are 0.
    static void extractVersionParts(const QString &key, qint64 *major, qint64 *minor,
                                    qint64 *release);
    // The integer at the start of component `index` (white space and a sign allowed), else 0.
    static qint64 getVersionComponent(const QStringList &components, qsizetype index);

    // The leading integer of a text as getVersionComponent reads it; 0 when there is none.
    static qint64 scanInteger(const QString &text);

    // The build's own dictionary, unless a test replaced it.
    static QVariantMap infoDictionary();
    // Tests only: an empty map puts the build's dictionary back.
    static void setInfoDictionaryForTesting(const QVariantMap &dictionary);
};
