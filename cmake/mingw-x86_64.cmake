# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix thread model:
# the win32 model lacks std::mutex, which GoogleTest needs).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TESSEL_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${TESSEL_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSEL_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${TESSEL_TRIPLE}-windres)
set(CMAKE_AR           ${TESSEL_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       ${TESSEL_TRIPLE}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${TESSEL_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
