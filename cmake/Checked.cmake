# The checked configuration (TESSEL_CHECKED=ON): every target of the build, GoogleTest
# included, compiled with the checks that exist for the MinGW-w64 target without a sanitizer
# runtime, and every program run under Wine's heap checks by cmake/checked-run.sh.
#   -fsanitize=undefined, -fsanitize=bounds-strict with -fsanitize-undefined-trap-on-error:
#       a fault executes an illegal instruction (there is no libubsan for this target)
#   -fstack-protector-strong, -D_FORTIFY_SOURCE=2: need libssp's __stack_chk_* and __*_chk,
#       linked statically so that no binary gains a DLL (libssp pulls in advapi32 only)
#   -D_GLIBCXX_ASSERTIONS: libstdc++ checks indices, iterators and empty containers
# The build type keeps its debug information (-g), which turns a fault's address into a line.
# TESSEL_CHECKED_RUN names the runner that the build's wine-run.sh scripts hand every program
# to; it is empty in an ordinary build.
set(TESSEL_CHECKED_RUN "")
if(TESSEL_CHECKED)
    add_compile_options(-fsanitize=undefined -fsanitize=bounds-strict -fsanitize-undefined-trap-on-error
                        -fstack-protector-strong -D_FORTIFY_SOURCE=2 -D_GLIBCXX_ASSERTIONS)
    foreach(language C CXX)
        string(APPEND CMAKE_${language}_STANDARD_LIBRARIES " -l:libssp.a")
    endforeach()
    if(NOT CMAKE_BUILD_TYPE MATCHES "^(Debug|RelWithDebInfo)$")
        message(FATAL_ERROR "a checked build keeps its debug information: configure with CMAKE_BUILD_TYPE=RelWithDebInfo or Debug")
    endif()
    set(TESSEL_CHECKED_RUN "${PROJECT_SOURCE_DIR}/cmake/checked-run.sh")
endif()
