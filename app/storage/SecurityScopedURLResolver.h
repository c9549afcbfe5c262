#pragma once

#include <QString>

// Brackets file accesses that other systems must grant first; here every access is granted.
class SecurityScopedURLResolver
{
public:
    static SecurityScopedURLResolver &instance();

    bool startAccessingSecurityScopedResource(const QString &path);
    void stopAccessingSecurityScopedResource(const QString &path);
};
