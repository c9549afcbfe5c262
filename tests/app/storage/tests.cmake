list(APPEND ORVELLA_APP_TEST_SOURCES
    app/storage/DirectoryProviderTest.cpp
    app/storage/DocumentServicesTest.cpp
    app/storage/DocumentURLCacheTest.cpp
    app/storage/DocumentsOneWindowTest.cpp
    app/storage/DocumentsStorageTest.cpp
    app/storage/ExternalFileStorageTest.cpp
    app/storage/ExternalProviderTest.cpp
    app/storage/FavoritesStoreTest.cpp
    app/storage/LegacyLibraryTest.cpp
    app/storage/OV2DocumentStorageTest.cpp
    app/storage/RecoveryFilesTest.cpp
    app/storage/SafeFileWriterTest.cpp
    app/storage/SafeMoveTest.cpp
    app/storage/SearchTest.cpp
    app/storage/TemplatesManagerTest.cpp
)
