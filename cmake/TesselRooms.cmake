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

# tessel_room(ROOM SOURCES... [DEPENDS target...]): the static library tessel_<ROOM> of the
# module room src/<ROOM>, which may include the rooms it DEPENDS on and nothing else of src/.
function(tessel_room room)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(tessel_${room} STATIC ${ARG_SOURCES})
    tessel_room_includes(tessel_${room} ${room} ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(tessel_${room} PUBLIC ${ARG_DEPENDS})
endfunction()
