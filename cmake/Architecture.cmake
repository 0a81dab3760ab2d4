# What differs between the two architectures the tree builds for, chosen by the
# toolchain file: i686 (x86) or x86_64 (x64).
#   TESSEL_ARCH          x86 | x64
#   TESSEL_WINEARCH      the Wine prefix architecture the suite runs in
#   TESSEL_WIDL_MODE     widl's target mode for the type library
#   TESSEL_GCC_RUNTIME   the shared GCC runtime DLLs, copied beside every binary
#   tessel_architecture  the link options every binary of the tree takes (through tessel_options)
#   TESSEL_LARGE_ADDRESSES  the link option that gives a program the whole address
#                        space its architecture allows (4 GB for a 32-bit program on
#                        a 64-bit system; a 64-bit program has it by default)
#   TESSEL_DLL_ENTRY_POINT  the linker's name of the DLLs' entry point (i686 decorates
#                        a stdcall function); see tessel_process_exit_entry_point below
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(TESSEL_ARCH x64)
    set(TESSEL_WINEARCH win64)
    set(TESSEL_WIDL_MODE --win64)
    set(TESSEL_WINE_WINDOWS_LIBRARIES /usr/lib/x86_64-linux-gnu/wine/x86_64-windows)
    # x86-64 unwinds by SEH tables, i686 by DWARF frames: the exception runtime differs.
    set(libgcc libgcc_s_seh-1.dll)
    set(TESSEL_LARGE_ADDRESSES "")
    set(TESSEL_DLL_ENTRY_POINT TesselEntryPoint)
else()
    set(TESSEL_ARCH x86)
    set(TESSEL_WINEARCH win32)
    set(TESSEL_WIDL_MODE --win32)
    set(TESSEL_WINE_WINDOWS_LIBRARIES /usr/lib/i386-linux-gnu/wine/i386-windows)
    set(libgcc libgcc_s_dw2-1.dll)
    set(TESSEL_LARGE_ADDRESSES -Wl,--large-address-aware)
    set(TESSEL_DLL_ENTRY_POINT _TesselEntryPoint@12)
endif()
set(TESSEL_GCC_RUNTIME ${libgcc} libstdc++-6.dll libwinpthread-1.dll)

# tessel_process_exit_entry_point(TARGET): the DLL TARGET gets the entry point that runs nothing
# at process exit (cmake/ProcessExitEntryPoint.cpp), in place of the C run time's own.
function(tessel_process_exit_entry_point target)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/ProcessExitEntryPoint.cpp)
    target_link_options(${target} PRIVATE -Wl,--entry=${TESSEL_DLL_ENTRY_POINT})
endfunction()

# The GCC runtime is shared by every binary. The toolkit calls back into module
# code that may throw; an exception unwinding through the frames of a DLL that
# carries its own static libgcc ends in terminate.
add_library(tessel_architecture INTERFACE)
target_link_options(tessel_architecture INTERFACE -shared-libgcc)
foreach(runtime IN LISTS TESSEL_GCC_RUNTIME)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                    OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${runtime_path}" OR NOT EXISTS "${runtime_path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${runtime} is")
    endif()
    # Without its debugging information (libstdc++ carries 18 MB of it), as the SDK ships it:
    # every folder layout of the suite holds a copy.
    file(MAKE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    execute_process(COMMAND ${CMAKE_OBJCOPY} --strip-debug ${runtime_path} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${runtime}
                    RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
        message(FATAL_ERROR "${CMAKE_OBJCOPY} could not copy ${runtime_path}")
    endif()
endforeach()
