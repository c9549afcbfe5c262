# Run by `cmake --install`, when the prefix is known: writes KFileMetaData's manifest, which names
# the importer relative to the manifest's folder, installs it there (DESTDIR applies as to every
# other file), and, unless the files are only being staged (a package's triggers do it then),
# brings up to date the caches the desktops read: the MIME database, the table of applications
# by type (GIO finds the application for a type or an address there) and the icon theme's cache.
foreach(variable ORVELLA_EXTRACTOR_FOLDER ORVELLA_EXTRACTOR_BINDIR ORVELLA_DATA_DIR)
    if(NOT IS_ABSOLUTE "${${variable}}")
        set(${variable} "${CMAKE_INSTALL_PREFIX}/${${variable}}")
    endif()
endforeach()
file(RELATIVE_PATH main "${ORVELLA_EXTRACTOR_FOLDER}" "${ORVELLA_EXTRACTOR_BINDIR}/orvella-mdimport")
file(WRITE "${ORVELLA_STAGE}/manifest.json"
     "{\"main\": \"${main}\", \"mimetypes\": [\"application/x-orvella-mindmap\"]}\n")
file(INSTALL DESTINATION "${ORVELLA_EXTRACTOR_FOLDER}" TYPE FILE
     FILES "${ORVELLA_STAGE}/manifest.json")

if(NOT "$ENV{DESTDIR}" STREQUAL "")
    return()
endif()
find_program(update_mime_database update-mime-database)
if(update_mime_database)
    message(STATUS "Updating the MIME database in ${ORVELLA_DATA_DIR}/mime")
    execute_process(COMMAND "${update_mime_database}" "${ORVELLA_DATA_DIR}/mime")
endif()
find_program(update_desktop_database update-desktop-database)
if(update_desktop_database)
    message(STATUS "Updating the applications' types in ${ORVELLA_DATA_DIR}/applications")
    execute_process(COMMAND "${update_desktop_database}" "${ORVELLA_DATA_DIR}/applications")
endif()
# A cache older than the icons would hide them; the theme's index lies in another prefix.
find_program(gtk_update_icon_cache gtk-update-icon-cache)
if(gtk_update_icon_cache)
    message(STATUS "Updating the icon cache in ${ORVELLA_DATA_DIR}/icons/hicolor")
    execute_process(COMMAND "${gtk_update_icon_cache}" --quiet --force --ignore-theme-index
                            "${ORVELLA_DATA_DIR}/icons/hicolor")
endif()
