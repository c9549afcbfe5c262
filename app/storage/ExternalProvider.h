#pragma once

#include <QString>

// The root of the working-copy folders, "providers/storages2" below the store root: every
// storage of an open native document unpacks it into a numbered folder "ovmx_N" of its own.
class ExternalProvider
{
public:
    ExternalProvider() = delete;

    // Made on every call (a failure is ignored); null when the "providers" folder cannot be made.
    static QString providerCacheRootDirectory();
    // Deletes the root with every working copy in it, once per process. Only a real folder below
    // the store root is deleted, never through a link.
    static void cleanupProvidersDirectory();
    // The first "ovmx_N" below the root that does not exist; not created. Null without a root.
    static QString claimCacheDirectory();
    // Claims a folder and makes it in one step: making it fails when it exists, so two programs
    // never share one. Null when no folder can be made.
    static QString createCacheDirectory();

    // Tests only: the next cleanupProvidersDirectory() deletes again.
    static void resetCleanupForTesting();
};
