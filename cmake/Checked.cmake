# The checked configuration (TESSEL_CHECKED=ON): every target of the build, GoogleTest
# included, compiled with the checks that exist for the MinGW-w64 target without a sanitizer
# runtime, and every program run under Wine's heap checks by cmake/checked-run.sh.
#   -fsanitize=undefined, -fsanitize=bounds-strict with -fsanitize-undefined-trap-on-error:
#       a fault executes an illegal instruction (there is no libubsan for this target)
#   -fstack-protector-strong, -D_FORTIFY_SOURCE=2: need libssp's __stack_chk_* and __*_chk,
#       linked statically so that no binary gains a DLL (libssp pulls in advapi32 only)
#   -D_GLIBCXX_ASSERTIONS: libstdc++ checks indices, iterators and empty containers
#   -UNDEBUG: assert() checks, although the build type (RelWithDebInfo) turns them off
# The build type keeps its debug information (-g), which turns a fault's address into a line.
# tessel_checked_target(TARGET) gives TARGET these options (an interface target hands them on);
# the root file calls it for tessel_options and for GoogleTest's libraries.
# TESSEL_CHECKED_RUN names the runner that the build's wine-run.sh scripts hand every program
# to; it is empty in an ordinary build.
set(TESSEL_CHECKED_RUN "")
set(TESSEL_CHECKED_OPTIONS -fsanitize=undefined -fsanitize=bounds-strict -fsanitize-undefined-trap-on-error
                           -fstack-protector-strong -D_FORTIFY_SOURCE=2 -D_GLIBCXX_ASSERTIONS -UNDEBUG)
function(tessel_checked_target target)
    if(NOT TESSEL_CHECKED OR NOT TARGET ${target})
        return()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_compile_options(${target} INTERFACE ${TESSEL_CHECKED_OPTIONS})
        target_link_libraries(${target} INTERFACE -l:libssp.a)
    else()
        target_compile_options(${target} PRIVATE ${TESSEL_CHECKED_OPTIONS})
    endif()
endfunction()
if(TESSEL_CHECKED)
    if(NOT CMAKE_BUILD_TYPE MATCHES "^(Debug|RelWithDebInfo)$")
        message(FATAL_ERROR "a checked build keeps its debug information: configure with CMAKE_BUILD_TYPE=RelWithDebInfo or Debug")
    endif()
    set(TESSEL_CHECKED_RUN "${PROJECT_SOURCE_DIR}/cmake/checked-run.sh")
endif()
