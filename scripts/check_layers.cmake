cmake_minimum_required(VERSION 3.25)
# Fails when a source file includes a header of a layer above its own, or when folders of one layer
# include each other (directly or around a circle).
# Run: cmake -DROOT=<checkout> -P scripts/check_layers.cmake (ctest runs it as LayerIncludes).
#
# The layers come from layers.cmake. A file may include its own layer and the layers below it;
# folders of one layer (folders joined by "|") may include one another only one way round, so that
# each can be understood and tested with the ones it includes alone. Sub-folders of a folder named
# in the list (core/model/elements, app/inspector/style) count as that folder.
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
        elseif(theirs EQUAL own)
            folder_of("${source}" from)
            folder_of("${target}" to)
            if(NOT from STREQUAL to AND NOT "${from}>${to}" IN_LIST tier_edges)
                list(APPEND tier_edges "${from}>${to}")
                set("example_${from}>${to}" "${source} includes ${target}")
            endif()
        endif()
    endforeach()
endforeach()

# reaches(start goal out): whether `goal` is reached from `start` along tier_edges.
function(reaches start goal out)
    set(seen "${start}")
    set(queue "${start}")
    while(queue)
        list(POP_FRONT queue node)
        if(node STREQUAL goal)
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
        foreach(edge IN LISTS tier_edges)
            if(edge MATCHES "^(.*)>(.*)$" AND CMAKE_MATCH_1 STREQUAL node
               AND NOT CMAKE_MATCH_2 IN_LIST seen)
                list(APPEND seen "${CMAKE_MATCH_2}")
                list(APPEND queue "${CMAKE_MATCH_2}")
            endif()
        endforeach()
    endwhile()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

foreach(edge IN LISTS tier_edges)
    string(REGEX MATCH "^(.*)>(.*)$" unused "${edge}")
    set(from "${CMAKE_MATCH_1}")
    set(to "${CMAKE_MATCH_2}")
    reaches("${to}" "${from}" back)
    if(back)
        message(NOTICE "cycle: " "${example_${edge}}, and ${to} includes its way back to ${from}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} upward include(s) or include(s) in a circle of one layer")
endif()
list(LENGTH sources count)
message(STATUS "${count} files include only their own layer and those below")
