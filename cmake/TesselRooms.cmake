# The rooms of the tree and the one way their dependencies run.
#
# A room is a folder whose headers are included as "<room>/Header.h". The folder
# is not put on anyone's include path itself: each room gets an include root of
# its own in the build tree, holding only a link named after the room, and that
# root reaches a target only through target_link_libraries. A file that includes
# a header of a room its target does not link fails to build.
set(TESSEL_ROOMS_ROOT ${CMAKE_BINARY_DIR}/rooms)

# tessel_room_includes(TARGET ROOM FOLDER): makes FOLDER's headers reachable as "ROOM/..." for
# TARGET and for every target that links it.
function(tessel_room_includes target room folder)
    set(root ${TESSEL_ROOMS_ROOT}/${room})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${folder} ${root}/${room} SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()

# The module's own code is held to more warnings than the rest of the tree: every implicit
# conversion that can change a value or its sign, and every name that hides another.
add_library(tessel_module_warnings INTERFACE)
target_compile_options(tessel_module_warnings INTERFACE -Wshadow -Wconversion -Wsign-conversion)

# tessel_room(ROOM SOURCES... [DEPENDS target...]): the static library tessel_<ROOM> of the
# module room src/<ROOM>, which may include the rooms it DEPENDS on and nothing else of src/.
function(tessel_room room)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(tessel_${room} STATIC ${ARG_SOURCES})
    tessel_room_includes(tessel_${room} ${room} ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(tessel_${room} PUBLIC ${ARG_DEPENDS} PRIVATE tessel_options tessel_module_warnings)
endfunction()

# tessel_require_options(FOLDER): fails the configuration naming every target made in FOLDER or
# below (outside the tree's own sources: GoogleTest) that does not link tessel_options itself.
function(tessel_require_options folder)
    get_directory_property(targets DIRECTORY ${folder} BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(UTILITY|INTERFACE_LIBRARY)$")
            continue()
        endif()
        get_target_property(links ${target} LINK_LIBRARIES)
        if(NOT "tessel_options" IN_LIST links)
            message(SEND_ERROR "${target} (${folder}) does not link tessel_options, the options of every target of the tree")
        endif()
    endforeach()
    get_directory_property(folders DIRECTORY ${folder} SUBDIRECTORIES)
    foreach(below IN LISTS folders)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${below}" inside)
        if(inside)
            tessel_require_options(${below})
        endif()
    endforeach()
endfunction()
