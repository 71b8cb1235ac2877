# The layers of src/ have no way back up: a core file includes no window,
# platform or start-up header, and neither a window nor the platform layer
# includes start-up.
#   cmake -DSRC=<the src folder> -P check_layers.cmake
# Fails with one line per include that runs back up, and per file in a
# folder of no known layer (a new folder is given its layer here).

cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${SRC}")
    message(FATAL_ERROR "layers: no source folder at '${SRC}'")
endif()

# The floor of a file, by its path below src/: core, window, platform or app.
function(floor_of path out)
    if(path MATCHES "^(physics|settings|setfile|instrument|analysis|templates)/"
       OR path MATCHES "^report/(reportinput|textreport|pagelayout)\\.(h|cpp)$"
       OR path MATCHES "^shell/sound\\.(h|cpp)$")
        set(${out} core PARENT_SCOPE)
    # The windows, and the documents and undo they share.
    elseif(path MATCHES "^(single|list|report|workbench|document|undo|browser)/")
        set(${out} window PARENT_SCOPE)
    elseif(path MATCHES "^(shell|printing)/")
        set(${out} platform PARENT_SCOPE)
    elseif(path MATCHES "^app/")
        set(${out} app PARENT_SCOPE)
    else()
        set(${out} unknown PARENT_SCOPE)
    endif()
endfunction()

# What each floor may not include.
set(forbidden_core window platform app)
set(forbidden_window app)
set(forbidden_platform app)
set(forbidden_app)

file(GLOB_RECURSE sources RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
set(checked 0)
set(faults)
foreach(source IN LISTS sources)
    floor_of("${source}" from)
    if(from STREQUAL "unknown")
        list(APPEND faults "${source}: in no known layer")
        continue()
    endif()
    get_filename_component(folder "${source}" DIRECTORY)
    file(STRINGS "${SRC}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
        # A name without a folder is beside the file (or generated: ui_, moc).
        if(NOT header MATCHES "/")
            if(NOT EXISTS "${SRC}/${folder}/${header}")
                continue()
            endif()
            set(header "${folder}/${header}")
        endif()
        floor_of("${header}" to)
        math(EXPR checked "${checked} + 1")
        if(to IN_LIST forbidden_${from})
            list(APPEND faults "${source}: a ${from} file includes the ${to} header ${header}")
        endif()
    endforeach()
endforeach()

# A check that read nothing would pass whatever the tree holds.
if(checked LESS 100)
    message(FATAL_ERROR "layers: only ${checked} includes read below ${SRC}")
endif()
if(faults)
    foreach(fault IN LISTS faults)
        message(NOTICE "${fault}")
    endforeach()
    list(LENGTH faults count)
    message(FATAL_ERROR "layers: ${count} faults")
endif()
message(STATUS "layers: ${checked} includes checked, none runs back up")
