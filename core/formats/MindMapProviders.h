/*
 * Declares the registry that finds providers by id or type. It shares ownership of what is
 * registered, while lookups return pointers the caller does not own, null when nothing matches.
 */
#pragma once

#include <QList>
#include <QString>

#include <memory>

class MindMapProvider;

// The process-wide registry of providers.
class MindMapProviders
{
public:
    static MindMapProviders &instance();
    // Tests only: forgets the registry.
    static void resetInstance();

    void registerProvider(const std::shared_ptr<MindMapProvider> &provider);
    void unregisterProvider(const MindMapProvider *provider);
    MindMapProvider *getProviderById(const QString &id) const;
    MindMapProvider *getProviderByType(qint32 type) const;
    void validateOpenStorages();
    const QList<std::shared_ptr<MindMapProvider>> &providers() const { return m_providers; }

private:
    QList<std::shared_ptr<MindMapProvider>> m_providers;
};
