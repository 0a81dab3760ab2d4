# Fails when an object file of Tessel.dll's own code registers an exit handler: a static with a
# destructor (GCC registers it with atexit on this target) or a call of atexit itself. The module
# runs nothing at process exit; its statics are never-destroyed singletons (com/NoDestructor.h).
#   cmake -DNM=<nm> -DFILES=<archive or object>;... -P NoExitHandlers.cmake
set(found "")
foreach(file IN LISTS FILES)
    execute_process(COMMAND ${NM} -A ${file} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${NM} could not read ${file}")
    endif()
    string(REGEX MATCHALL "[^\n]* U _?(atexit|_onexit|__cxa_atexit|at_quick_exit)\n" registering "${symbols}")
    list(APPEND found ${registering})
endforeach()
if(found)
    message(FATAL_ERROR "exit handlers registered by the module's code:\n${found}")
endif()
list(LENGTH FILES count)
message(STATUS "no exit handler in ${count} files of the module")
