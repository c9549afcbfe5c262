#pragma once

#include "app/storage/RecoveryFiles.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <memory>

class UserDefaults;

// The welcome map shown on the first launch: the bundled map in the variant closest to the
// user's language, adapted by GettingStartedMindMapCreator, handed out as a native file.
class WelcomeMap
{
public:
    WelcomeMap() = delete;

    // Set once the welcome map has been produced.
    static const QString createdKey;

    // The resource of the most specific variant there is: "pt_BR", then "pt", then the
    // English map every build has. The root holds a folder per variant.
    static QString resourcePath(const QLocale &locale,
                                const QString &root = QStringLiteral(":/welcome"));
    // Not after the map has been produced once, unless forced.
    static bool isDue(const UserDefaults &defaults, bool force);
    // The adapted map as a native container with its main central theme selected; null when
    // the resource cannot be read.
    static QByteArray createData(const QLocale &locale);
    // When due: the user default set and the data written to a private file that lives as
    // long as the answer. Null when not due, when there is no data (the default stays unset),
    // or when the file cannot be written (with the error to present).
    static std::unique_ptr<RecoveryFile> produce(UserDefaults &defaults, bool force,
                                                 const QLocale &locale = QLocale(),
                                                 Error *error = nullptr);
};
