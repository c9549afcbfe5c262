list(APPEND ORVELLA_APP_SOURCES
    inspector/CollectionImageViewItem.cpp
    inspector/CollectionViewEx.cpp
    inspector/CustomIconViewController.cpp
    inspector/EmojiIconViewController.cpp
    inspector/EmojiPaletteField.cpp
    inspector/IconBrowserViewController.cpp
    inspector/IconHistoryViewController.cpp
    inspector/IconPickerPictures.cpp
    inspector/IconPickerToolbarController.cpp
    inspector/StockIconViewController.cpp
    inspector/StyleSheetCollectionViewBrowser.cpp
)
