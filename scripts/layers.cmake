# The layers, bottom to top, shared by the include check (check_layers.cmake) and the link check
# (check_link_layers.cmake). One entry a layer; folders of one layer are joined by "|". An entry
# names a folder or a single file; a path belongs to the first entry that names it or a folder
# above it.
set(LAYERS
    "platform/foundation"
    "platform/graphics|platform/system"
    "core/support"
    "core/geometry"
    "core/text"
    "core/styles"
    "core/model"
    "core/formats"
    "core/operations"
    "core/layout"
    "core/render"
    "extensions"
    "app/kit"
    "app/editor|app/inspector/icons|app/storage|app/importexport|app/controls"
    "app/window|app/inspector|app/explorer|app/panels"
    "app/preferences"
    "app/shell|app/main.cpp"
)

# layer_entry_of(path index_out prefix_out): the index of the layer that holds `path` (relative to
# the checkout) and the entry of that layer (a folder or file) that holds it; -1 and empty when none
# does.
function(layer_entry_of path index_out prefix_out)
    set(index 0)
    foreach(layer IN LISTS LAYERS)
        string(REPLACE "|" ";" prefixes "${layer}")
        foreach(prefix IN LISTS prefixes)
            string(LENGTH "${prefix}/" length)
            string(SUBSTRING "${path}" 0 ${length} head)
            if(head STREQUAL "${prefix}/" OR path STREQUAL prefix)
                set(${index_out} ${index} PARENT_SCOPE)
                set(${prefix_out} "${prefix}" PARENT_SCOPE)
                return()
            endif()
        endforeach()
        math(EXPR index "${index} + 1")
    endforeach()
    set(${index_out} -1 PARENT_SCOPE)
    set(${prefix_out} "" PARENT_SCOPE)
endfunction()

# layer_of(path out): the index of the layer that holds `path`, -1 when none does.
function(layer_of path out)
    layer_entry_of("${path}" index prefix)
    set(${out} ${index} PARENT_SCOPE)
endfunction()

# folder_of(path out): the entry of the layer list that holds `path`, empty when none does.
function(folder_of path out)
    layer_entry_of("${path}" index prefix)
    set(${out} "${prefix}" PARENT_SCOPE)
endfunction()
