list(APPEND ORVELLA_APP_SOURCES
    inspector/CollectionImageViewItem.cpp
    inspector/IconBrowserViewController.cpp
    inspector/StockIconViewController.cpp
)
