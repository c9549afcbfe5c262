#pragma once

#include <QFont>

#include <optional>

class UserDefaults;

// Fonts kept in the user defaults.
// Stored as data holding the UTF-8 text of QFont::toString(): stable across Qt versions and read
// without the allocations a binary stream would trust to its input.
void setFont(UserDefaults &defaults, const QFont &font, const QString &key);
// Nothing when the key holds no data or the data is no font.
std::optional<QFont> fontForKey(const UserDefaults &defaults, const QString &key);
