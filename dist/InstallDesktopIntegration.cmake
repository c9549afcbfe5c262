# Run by `cmake --install`, when the prefix is known: writes KFileMetaData's manifest, which names
# the importer relative to the manifest's folder, installs it there (DESTDIR applies as to every
# other file), and brings the MIME database up to date unless the files are only being staged.
foreach(variable ORVELLA_EXTRACTOR_FOLDER ORVELLA_EXTRACTOR_BINDIR ORVELLA_MIME_DIR)
    if(NOT IS_ABSOLUTE "${${variable}}")
        set(${variable} "${CMAKE_INSTALL_PREFIX}/${${variable}}")
    endif()
endforeach()
file(RELATIVE_PATH main "${ORVELLA_EXTRACTOR_FOLDER}" "${ORVELLA_EXTRACTOR_BINDIR}/orvella-mdimport")
file(WRITE "${ORVELLA_STAGE}/manifest.json"
     "{\"main\": \"${main}\", \"mimetypes\": [\"application/x-orvella-mindmap\"]}\n")
file(INSTALL DESTINATION "${ORVELLA_EXTRACTOR_FOLDER}" TYPE FILE
     FILES "${ORVELLA_STAGE}/manifest.json")

find_program(update_mime_database update-mime-database)
if(update_mime_database AND "$ENV{DESTDIR}" STREQUAL "")
    message(STATUS "Updating the MIME database in ${ORVELLA_MIME_DIR}")
    execute_process(COMMAND "${update_mime_database}" "${ORVELLA_MIME_DIR}")
endif()
