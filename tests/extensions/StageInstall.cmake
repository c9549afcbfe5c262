# Installs the desktop integration into a staging folder as a package build would (DESTDIR,
# prefix /usr/local), with its MIME database and table of applications by type, for the desktop
# tests, which show the staged files at their real places in a sandbox.
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${STAGE}"
                        "${CMAKE_COMMAND}" --install "${BUILD}" --prefix /usr/local
                        --component extensions
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
execute_process(COMMAND update-mime-database "${STAGE}/usr/local/share/mime"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "update-mime-database failed: ${result}")
endif()
# As a package's triggers would: the table of applications by type that GIO reads.
execute_process(COMMAND update-desktop-database "${STAGE}/usr/local/share/applications"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "update-desktop-database failed: ${result}")
endif()
