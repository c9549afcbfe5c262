#pragma once

#include <QString>
#include <QUuid>
#include <QVariantMap>

#include <cstdint>

// The desktop-search importer in the plug-in model: a factory answers an instance for the
// importer type, the instance answers its interface table for the importer and base interfaces,
// and GetMetadataForFile fills the attributes of one native document from the data extractor.

inline constexpr char metadataImporterFactoryID[] = "F5F290CD-0E8C-4277-9E22-CE93EB49DDE6";
inline constexpr char metadataImporterTypeID[] = "8B08C4BF-415B-11D8-B3F9-0003936726FC";
inline constexpr char metadataImporterInterfaceID[] = "6EBC27C4-899C-11D8-84AE-0003936726FC";
inline constexpr char metadataImporterBaseInterfaceID[] = "00000000-0000-0000-C000-000000000046";
inline constexpr char metadataImporterContentType[] = "com.brindlecraft.orvella.mindmapx";
// The attribute keys the importer fills.
inline constexpr char kMDItemTitle[] = "kMDItemTitle";
inline constexpr char kMDItemTextContent[] = "kMDItemTextContent";

inline constexpr std::int32_t metadataImporterNoInterface = std::int32_t(0x80000004);

struct MetadataImporterPluginType;

struct MetadataImporterInterfaceStruct
{
    void *reserved;
    std::int32_t (*QueryInterface)(void *instance, const QUuid &interfaceID, void **out);
    std::uint32_t (*AddRef)(void *instance);
    std::uint32_t (*Release)(void *instance);
    bool (*GetMetadataForFile)(void *instance, QVariantMap &attributes, const QString &contentType,
                               const QString &path);
};

// The interface table pointer comes first: callers reach the table through the instance.
struct MetadataImporterPluginType
{
    const MetadataImporterInterfaceStruct *interfaceTable;
    QUuid factory;
    std::uint32_t referenceCount;
};

// A new instance with one reference for the importer type; null for any other type.
MetadataImporterPluginType *MetadataImporterPluginFactory(const QUuid &typeID);
MetadataImporterPluginType *AllocMetadataImporterPluginType(const QUuid &factoryID);
void DeallocMetadataImporterPluginType(MetadataImporterPluginType *instance);
std::int32_t MetadataImporterQueryInterface(void *instance, const QUuid &interfaceID, void **out);
std::uint32_t MetadataImporterPluginAddRef(void *instance);
std::uint32_t MetadataImporterPluginRelease(void *instance);
// False for another content type or a file the extractor cannot read; the attributes are then
// left as they were.
bool GetMetadataForFile(void *instance, QVariantMap &attributes, const QString &contentType,
                        const QString &path);
// Instances alive in this process (the plug-in model's instance registration).
int metadataImporterLiveInstances();
