# Installs the SDK of the build into a folder of its own, checks its layout file for file,
# then builds the client in client/ against the installed include/ alone and runs it against
# the installed bin/. Run as a test:
#   cmake -DBUILD=<build tree> -DSDK=<folder> -DCLIENT_BUILD=<folder> -DTOOLCHAIN=<file>
#         -DRUNNER=<wine runner> -DOBJDUMP=<objdump> -DVERSION=<project version>
#         -DRUNTIME=<a.dll|b.dll> -DLOCALES=<en-US|...> -P CheckSdk.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" RUNTIME "${RUNTIME}")
string(REPLACE "|" ";" LOCALES "${LOCALES}")
get_filename_component(tree ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)

function(run_step what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what} failed (${status}):\n${output}\n${errors}")
    endif()
    set(step_output "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${SDK} ${CLIENT_BUILD})
run_step("cmake --install" ${CMAKE_COMMAND} --install ${BUILD} --prefix ${SDK})

# The layout, exactly: nothing more (no stand-in, no sample host, no test), nothing less.
set(expected bin/Tessel.dll symbols/Tessel.dll.debug include/Tessel.h include/Tessel_i.c lib/Tessel.tlb
             lib/Tessel.idl)
foreach(runtime IN LISTS RUNTIME)
    list(APPEND expected bin/${runtime})
endforeach()
foreach(locale IN LISTS LOCALES)
    list(APPEND expected bin/${locale}/QuiltworkViewerRes.dll)
endforeach()
file(GLOB_RECURSE contracts RELATIVE ${tree} ${tree}/contracts/host/*.h ${tree}/contracts/kvx/*.h
     ${tree}/contracts/messages/*.h)
foreach(header IN LISTS contracts)
    list(APPEND expected include/${header})
endforeach()
file(GLOB_RECURSE installed RELATIVE ${SDK} ${SDK}/*)
list(SORT expected)
list(SORT installed)
if(NOT installed STREQUAL expected)
    list(JOIN installed "\n  " installed_text)
    list(JOIN expected "\n  " expected_text)
    message(FATAL_ERROR "The SDK holds\n  ${installed_text}\nand should hold\n  ${expected_text}")
endif()

# Tessel.dll carries no debug information, only the link to its symbols file, which holds it.
run_step("objdump of bin/Tessel.dll" ${OBJDUMP} -h ${SDK}/bin/Tessel.dll)
if(step_output MATCHES "\\.debug_" OR NOT step_output MATCHES "\\.gnu_debuglink")
    message(FATAL_ERROR "bin/Tessel.dll is not stripped with a debug link:\n${step_output}")
endif()
run_step("objdump of symbols/Tessel.dll.debug" ${OBJDUMP} -h ${SDK}/symbols/Tessel.dll.debug)
if(NOT step_output MATCHES "\\.debug_info")
    message(FATAL_ERROR "symbols/Tessel.dll.debug holds no debug information:\n${step_output}")
endif()

run_step("configuring the client" ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/client -B ${CLIENT_BUILD}
         -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DTESSEL_SDK=${SDK})
run_step("building the client" ${CMAKE_COMMAND} --build ${CLIENT_BUILD})

# Wine sees the Unix root as drive Z:.
string(REPLACE "/" "\\" module "Z:${SDK}/bin/Tessel.dll")
run_step("running the client" ${RUNNER} ${CLIENT_BUILD}/tessel_sdk_client.exe ${module})
string(REPLACE "\r" "" answers "${step_output}")
foreach(line "version ${VERSION}" "markup 1 2" "instance __Markup_Instance_Id__" "report 0x80004005 null" "user yes"
             "unload S_OK")
    string(FIND "${answers}" "${line}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "The client's answers lack \"${line}\":\n${answers}")
    endif()
endforeach()
message(STATUS "The client's answers:\n${answers}")
