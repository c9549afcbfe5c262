cmake_minimum_required(VERSION 3.25)
# Fails when a source file includes a header of a layer above its own.
# Run: cmake -DROOT=<checkout> -P scripts/check_layers.cmake (ctest runs it as LayerIncludes).
#
# The layers come from layers.cmake. A file may include its own layer and the layers below it;
# folders of one layer (the sub-folders of core/model, folders joined by "|") may include each other.
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

# Exceptions: "including file|included file|reason". Keep this empty where possible.
set(ALLOWED)
set(ALLOWED_PAIRS)
foreach(entry IN LISTS ALLOWED)
    string(REGEX REPLACE "^([^|]+)\\|([^|]+)\\|.*$" "\\1|\\2" pair "${entry}")
    list(APPEND ALLOWED_PAIRS "${pair}")
endforeach()

if(NOT ROOT)
    message(FATAL_ERROR "Pass -DROOT=<checkout>")
endif()

file(GLOB_RECURSE sources RELATIVE "${ROOT}"
    "${ROOT}/platform/*.h" "${ROOT}/platform/*.cpp"
    "${ROOT}/core/*.h" "${ROOT}/core/*.cpp"
    "${ROOT}/extensions/*.h" "${ROOT}/extensions/*.cpp"
    "${ROOT}/app/*.h" "${ROOT}/app/*.cpp")

set(failures 0)
foreach(source IN LISTS sources)
    layer_of("${source}" own)
    if(own EQUAL -1)
        message(NOTICE "${source}: in no layer; add its folder to the list")
        math(EXPR failures "${failures} + 1")
        continue()
    endif()
    file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" target "${line}")
        layer_of("${target}" theirs)
        if(theirs GREATER own)
            if("${source}|${target}" IN_LIST ALLOWED_PAIRS)
                continue()
            endif()
            message(NOTICE "upward: " "${source} includes ${target}, a layer above its own")
            math(EXPR failures "${failures} + 1")
        endif()
    endforeach()
endforeach()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} upward include(s)")
endif()
list(LENGTH sources count)
message(STATUS "${count} files include only their own layer and those below")
