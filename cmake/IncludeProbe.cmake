# One include probe, run as a script:
#   cmake -DCOMPILER=<c++> -DPROBE=<file.cpp> -DHEADER=<header> -DSEEN=<folders> -DREFUSED=<folders> -P IncludeProbe.cmake
# PROBE holds `#include <HEADER>` alone; SEEN and REFUSED are include folders
# joined by '|'. The probe passes when it compiles against SEEN (a target that
# may include the header: so a renamed header fails its probe) and the
# compiler fails on the header itself against REFUSED (the target that must not).

cmake_minimum_required(VERSION 3.25)

function(compile folders result output)
  string(REPLACE "|" ";" folders "${folders}")
  list(TRANSFORM folders PREPEND "-I")
  execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${folders} ${PROBE}
    RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${result} "${status}" PARENT_SCOPE)
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

compile("${SEEN}" status text)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "<${HEADER}> does not compile where it may be included (${status}):\n${text}")
endif()
compile("${REFUSED}" status text)
if(status STREQUAL "0")
  message(FATAL_ERROR "<${HEADER}> compiles where it must not")
endif()
string(REPLACE "." "\\." pattern "${HEADER}")
if(NOT text MATCHES "error[^\n]*${pattern}")
  message(FATAL_ERROR "The compiler failed (${status}), but not on <${HEADER}>:\n${text}")
endif()
message(STATUS "<${HEADER}> refused (${status})")
