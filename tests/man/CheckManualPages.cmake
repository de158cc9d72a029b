# Renders each manual page given in PAGES with `man --warnings -l` and fails on any warning
# or error, or on a page that renders empty. Run by CTest with -DMAN and -DPAGES.
cmake_minimum_required(VERSION 3.25)
foreach(page ${PAGES})
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "no manual page ${page}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 LC_ALL=C.UTF-8 ${MAN} --warnings -E UTF-8 -l ${page}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE text
    ERROR_VARIABLE warnings)
  if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "${page} (exit ${result}):\n${warnings}")
  endif()
  if(NOT text MATCHES "NAME" OR NOT text MATCHES "SYNOPSIS")
    message(FATAL_ERROR "${page} renders without its sections:\n${text}")
  endif()
endforeach()
