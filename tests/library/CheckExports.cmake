# The shared library shows exactly the twelve functions, with C names.
# Run as: cmake -DLIBRARY=<path> -P CheckExports.cmake
set(expected
  harlo_flicker harlo_flicker_replay harlo_harm0 harlo_history harlo_ini_hist harlo_ini_replay
  harlo_initialization harlo_replay harlo_termination simu_copy_buffer simu_start simu_stop)

execute_process(COMMAND nm -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm could not read ${LIBRARY}")
endif()

string(REGEX MATCHALL "[0-9a-f]+ [TW] [^\n]+" functions "${symbols}")
set(found)
foreach(line ${functions})
  string(REGEX REPLACE "^[0-9a-f]+ [TW] " "" name "${line}")
  if(NOT name MATCHES "^_(init|fini)$")
    list(APPEND found ${name})
  endif()
endforeach()
list(SORT found)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exported functions: ${found}\nexpected: ${expected}")
endif()
message(STATUS "the twelve functions are exported, and nothing else")
