/*
 * Holds the one list of providers and searches it by id or type. The registry is built on first
 * use and shares ownership of its entries, while lookups hand out raw pointers that last only as
 * long as someone owns the provider.
 */
#include "core/formats/MindMapProviders.h"

#include "core/formats/MindMapProvider.h"

namespace {

// Holding a pointer instead of the object lets resetInstance destroy the registry and the next
// instance() build a new one.
std::unique_ptr<MindMapProviders> &sharedProviders()
{
    static std::unique_ptr<MindMapProviders> providers;
    return providers;
}

} // namespace

MindMapProviders &MindMapProviders::instance()
{
    std::unique_ptr<MindMapProviders> &providers = sharedProviders();
    if (!providers)
        providers = std::make_unique<MindMapProviders>();
    return *providers;
}

void MindMapProviders::resetInstance()
{
    // References taken from instance() before this dangle afterwards.
    sharedProviders().reset();
}

void MindMapProviders::registerProvider(const std::shared_ptr<MindMapProvider> &provider)
{
    if (provider && !m_providers.contains(provider))
        m_providers.append(provider);
}

void MindMapProviders::unregisterProvider(const MindMapProvider *provider)
{
    // If the list held the last reference, this destroys the provider, which disposes its
    // storages.
    m_providers.removeIf([provider](const std::shared_ptr<MindMapProvider> &registered) {
        return registered.get() == provider;
    });
}

MindMapProvider *MindMapProviders::getProviderById(const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    // The first registered match wins, as ids need not be unique.
    for (const std::shared_ptr<MindMapProvider> &provider : m_providers) {
        if (provider->id() == id)
            return provider.get();
    }
    return nullptr;
}

MindMapProvider *MindMapProviders::getProviderByType(qint32 type) const
{
    for (const std::shared_ptr<MindMapProvider> &provider : m_providers) {
        if (provider->type() == type)
            return provider.get();
    }
    return nullptr;
}

void MindMapProviders::validateOpenStorages()
{
    // A provider may unregister while validating.
    const QList<std::shared_ptr<MindMapProvider>> providers = m_providers;
    // The copy also keeps each provider alive until the loop ends; one registered meanwhile is not
    // visited.
    for (const std::shared_ptr<MindMapProvider> &provider : providers)
        provider->validateOpenStorages();
}
