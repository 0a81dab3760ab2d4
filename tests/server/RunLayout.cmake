# Lays out the folders of one scenario and runs the layout probe there, at test time.
#   -DBIN=<the build's program folder>  -DLAYOUT=<the scenario's folder, emptied first>
#   -DPROGRAM=<folder of the probe in the layout>  -DFILTER=<the probe's tests to run>
#   -DRUNNER=<script that runs a Windows program in a Wine prefix>
#   -DPLACE=<placements separated by "|": "folder:file" copies BIN/file into LAYOUT/folder,
#            "folder:file:name" copies it under another name>
# The probe runs in an empty working folder, so that the current folder offers no library.
file(REMOVE_RECURSE ${LAYOUT})
file(MAKE_DIRECTORY ${LAYOUT}/cwd)
string(REPLACE "|" ";" placements "${PLACE}")
foreach(placement IN LISTS placements)
    string(REPLACE ":" ";" parts "${placement}")
    list(GET parts 0 folder)
    list(GET parts 1 file)
    cmake_path(GET file FILENAME name)
    list(LENGTH parts count)
    if(count GREATER 2)
        list(GET parts 2 name)
    endif()
    file(MAKE_DIRECTORY ${LAYOUT}/${folder})
    file(COPY_FILE ${BIN}/${file} ${LAYOUT}/${folder}/${name} ONLY_IF_DIFFERENT)
endforeach()
execute_process(COMMAND ${RUNNER} ${LAYOUT}/${PROGRAM}/server_layout_probe.exe --gtest_filter=${FILTER}
                WORKING_DIRECTORY ${LAYOUT}/cwd
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the layout probe failed in ${LAYOUT} (${result})")
endif()
# A layout that passed is made anew by the next run: only a failing one is kept to look at.
file(REMOVE_RECURSE ${LAYOUT})
