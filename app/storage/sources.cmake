list(APPEND ORVELLA_APP_SOURCES
    storage/DocumentFileInfoCacheFiler.cpp
    storage/DocumentServices.cpp
    storage/DocumentURLCache.cpp
    storage/DocumentsProvider.cpp
    storage/DocumentsStorage.cpp
    storage/ExternalDocument.cpp
    storage/ExternalFileStorage.cpp
    storage/ExternalProvider.cpp
    storage/FilesProviderSupport.cpp
    storage/OV2DocumentStorage.cpp
    storage/OV2Provider.cpp
    storage/RecoveryFiles.cpp
    storage/SafeFileWriter.cpp
    storage/SecurityScopedURLResolver.cpp
)
