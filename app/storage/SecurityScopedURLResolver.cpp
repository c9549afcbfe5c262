/*
 * Answers every start with true and does nothing on stop, keeping no state, so neither call looks
 * at its path.
 */
#include "app/storage/SecurityScopedURLResolver.h"

SecurityScopedURLResolver &SecurityScopedURLResolver::instance()
{
    static SecurityScopedURLResolver resolver;
    return resolver;
}

bool SecurityScopedURLResolver::startAccessingSecurityScopedResource(const QString &path)
{
    (void)path;
    return true;
}

void SecurityScopedURLResolver::stopAccessingSecurityScopedResource(const QString &path)
{
    (void)path;
}
