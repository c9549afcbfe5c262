/*
 * Hands a desktop-search indexer reference-counted importer instances and fills in the text and
 * title of one native document. The factory creates an instance that already holds one reference;
 * a successful interface query adds another and returns the same pointer, through which the caller
 * reaches GetMetadataForFile in the interface table. The release that brings the count to zero
 * deletes the instance. A process-wide counter follows each creation and deletion.
 */
#include "core/formats/MetadataImporter.h"

#include "core/formats/OvmxDataExtractor.h"

#include <atomic>

namespace {

const MetadataImporterInterfaceStruct importerInterfaceTable = {
    nullptr,
    MetadataImporterQueryInterface,
    MetadataImporterPluginAddRef,
    MetadataImporterPluginRelease,
    GetMetadataForFile,
};

// Shared by every instance in the process and atomic, so that creations and deletions on different
// threads cannot lose a count.
std::atomic<int> liveInstances {0};

} // namespace

MetadataImporterPluginType *MetadataImporterPluginFactory(const QUuid &typeID)
{
    if (typeID != QUuid(QLatin1String(metadataImporterTypeID)))
        return nullptr;
    return AllocMetadataImporterPluginType(QUuid(QLatin1String(metadataImporterFactoryID)));
}

MetadataImporterPluginType *AllocMetadataImporterPluginType(const QUuid &factoryID)
{
    // The initial count of 1 is the caller's own reference, so an instance that is never queried
    // still needs one release.
    auto *instance = new MetadataImporterPluginType {&importerInterfaceTable, factoryID, 1};
    ++liveInstances;
    return instance;
}

void DeallocMetadataImporterPluginType(MetadataImporterPluginType *instance)
{
    if (!instance)
        return;
    delete instance;
    --liveInstances;
}

std::int32_t MetadataImporterQueryInterface(void *instance, const QUuid &interfaceID, void **out)
{
    auto *plugin = static_cast<MetadataImporterPluginType *>(instance);
    if (plugin
        && (interfaceID == QUuid(QLatin1String(metadataImporterInterfaceID))
            || interfaceID == QUuid(QLatin1String(metadataImporterBaseInterfaceID)))) {
        // The returned pointer carries its own reference: after the factory and one query the
        // count is 2, and only the second release deletes the instance.
        plugin->interfaceTable->AddRef(plugin);
        if (out)
            *out = plugin;
        return 0;
    }
    if (out)
        *out = nullptr;
    return metadataImporterNoInterface;
}

std::uint32_t MetadataImporterPluginAddRef(void *instance)
{
    auto *plugin = static_cast<MetadataImporterPluginType *>(instance);
    return plugin ? ++plugin->referenceCount : 0;
}

std::uint32_t MetadataImporterPluginRelease(void *instance)
{
    auto *plugin = static_cast<MetadataImporterPluginType *>(instance);
    if (!plugin || plugin->referenceCount == 0)
        return 0;
    // The count is kept in a local because the instance may already be deleted when it is
    // returned.
    const std::uint32_t count = --plugin->referenceCount;
    if (count == 0)
        DeallocMetadataImporterPluginType(plugin);
    return count;
}

bool GetMetadataForFile(void *, QVariantMap &attributes, const QString &contentType,
                        const QString &path)
{
    if (contentType != QLatin1String(metadataImporterContentType))
        return false;
    OvmxDataExtractor extractor;
    QString reason;
    if (!extractor.readFromFile(path, OvmxDataExtractorTexts, &reason)) {
        // The indexer only learns that nothing was imported; the log says why.
        if (!reason.isEmpty())
            qWarning("%s", qPrintable(reason));
        return false;
    }
    // Attributes are touched only after a successful read. Empty values are not inserted, so an
    // absent key means the document had none, unless the caller's map already held one.
    if (!extractor.fullText().isEmpty())
        attributes.insert(QLatin1String(kMDItemTextContent),
                          extractor.fullText().join(QLatin1Char('\n')));
    const QString title = extractor.title();
    if (!title.isEmpty())
        attributes.insert(QLatin1String(kMDItemTitle), title);
    return true;
}

int metadataImporterLiveInstances()
{
    return liveInstances.load();
}
