# Installs the SDK of the build into a folder of its own, checks its layout file for file,
# then builds the client in client/ against the installed include/ alone and runs it against
# the installed bin/. Run as a test:
#   cmake -DBUILD=<build tree> -DSDK=<folder> -DCLIENT_BUILD=<folder> -DTOOLCHAIN=<file>
#         -DRUNNER=<wine runner> -DOBJDUMP=<objdump> -DVERSION=<project version> -DARCH=<x86|x64>
#         -DMSI=<the build's installer package> -DRUNTIME=<a.dll|b.dll> -DLOCALES=<en-US|...>
#         -P CheckSdk.cmake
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

# The layout, exactly: nothing more (no review host, no test), nothing less; the stand-ins
# only below samples/stand-ins/.
set(expected bin/Tessel.dll symbols/Tessel.dll.debug include/Tessel.h include/Tessel_i.c lib/Tessel.tlb
             lib/Tessel.idl lib/cmake/Tessel/TesselConfig.cmake lib/cmake/Tessel/TesselConfigVersion.cmake
             lib/cmake/Tessel/TesselInterfaceIds.cpp README.md docs/hosts.md samples/minimal-host/CMakeLists.txt
             samples/minimal-host/MinimalHost.cpp samples/sample-viewer/include/hostcom/ComClass.h
             samples/sample-viewer/include/hostcom/ServiceAnswers.h samples/stand-ins/README.md
             samples/stand-ins/bin/OxCommon.dll Tessel-${VERSION}-${ARCH}.msi)
foreach(header ObservableKind SampleDocument SampleInstance SampleMessageSource SampleTypedInstanceHelper
               SampleViewer)
    list(APPEND expected samples/sample-viewer/include/samplehost/${header}.h)
endforeach()
foreach(source SampleDocument SampleInstance SampleMessageSource SampleTypedInstanceHelper SampleViewer)
    list(APPEND expected samples/sample-viewer/src/${source}.cpp)
endforeach()
foreach(file CMakeLists.txt ReviewCore.h ReviewCore.cpp ReviewSteps.cpp)
    list(APPEND expected samples/review-core/${file})
endforeach()
foreach(toolkit kvxcore_wt.1.6.0 kvxtk_wt.7.6.0 kvxapp_wt.1.6.0)
    list(APPEND expected samples/stand-ins/bin/${toolkit}.dll samples/stand-ins/lib/lib${toolkit}.dll.a)
endforeach()
foreach(runtime IN LISTS RUNTIME)
    list(APPEND expected bin/${runtime} samples/stand-ins/bin/${runtime})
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

# The package is the build's own.
file(SHA256 ${MSI} built)
file(SHA256 ${SDK}/Tessel-${VERSION}-${ARCH}.msi carried)
if(NOT built STREQUAL carried)
    message(FATAL_ERROR "The SDK's Tessel-${VERSION}-${ARCH}.msi is not the build's ${MSI}")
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

# The package refuses a compiler of another family, naming the one the SDK was built with, and
# an SDK of the other architecture. Each project only calls find_package(Tessel).
function(expect_refusal what folder)
    file(REMOVE_RECURSE ${folder})
    file(WRITE ${folder}/source/CMakeLists.txt "cmake_minimum_required(VERSION 3.20)\n"
               "project(Refused LANGUAGES CXX)\nfind_package(Tessel 1.0 CONFIG REQUIRED)\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${folder}/source -B ${folder}/build -DCMAKE_PREFIX_PATH=${SDK} ${ARGN}
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    string(REGEX REPLACE "[ \t\r\n]+" " " words "${output}${errors}")
    if(status EQUAL 0)
        message(FATAL_ERROR "find_package(Tessel) accepted ${what}:\n${output}\n${errors}")
    endif()
    foreach(expected IN LISTS EXPECTED_WORDS)
        string(FIND "${words}" "${expected}" found)
        if(found EQUAL -1)
            message(FATAL_ERROR "find_package(Tessel) refused ${what} without saying \"${expected}\":\n${errors}")
        endif()
    endforeach()
endfunction()
set(EXPECTED_WORDS "This Tessel SDK was built with MinGW-w64 GCC" "laid out as MinGW-w64 GCC lays them out"
                   "posix thread model")
expect_refusal("the machine's own compiler" ${CLIENT_BUILD}-native)
if(TOOLCHAIN MATCHES "x86_64")
    string(REPLACE "mingw-x86_64" "mingw-i686" other_toolchain "${TOOLCHAIN}")
    set(EXPECTED_WORDS "This Tessel SDK is for x64 (64-bit), and this project builds 32-bit programs")
else()
    string(REPLACE "mingw-i686" "mingw-x86_64" other_toolchain "${TOOLCHAIN}")
    set(EXPECTED_WORDS "This Tessel SDK is for x86 (32-bit), and this project builds 64-bit programs")
endif()
expect_refusal("the other architecture" ${CLIENT_BUILD}-other -DCMAKE_TOOLCHAIN_FILE=${other_toolchain})
file(REMOVE_RECURSE ${CLIENT_BUILD}-native ${CLIENT_BUILD}-other)
message(STATUS "find_package(Tessel) refuses another compiler and the other architecture")
