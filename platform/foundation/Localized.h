#pragma once

#include <QString>
#include <QStringList>

// The user-interface text of a key from the English string table; an unknown key answers itself.
QString localized(const QString &key);
inline QString localized(const char *key)
{
    return localized(QString::fromLatin1(key));
}

// Fills a format's placeholders without printf: "%@", "%d", "%ld", "%lu", "%i", "%u" and "%s" take
// the arguments in order, "%1$@" (and the other conversions with a position) take the numbered
// one, "%%" is a percent sign. A placeholder without an argument becomes empty.
QString formatWithArguments(const QString &format, const QStringList &arguments);

// localized(key) used as a format.
QString localizedFormat(const QString &key, const QStringList &arguments);
