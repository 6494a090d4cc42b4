# A test of the sources' includes, run as a script:
#   cmake -DSOURCE_DIR=<the tree> -DBINARY_DIR=<its build folder> -P IncludeForms.cmake
# Each target compiles against its own include folder (IncludeRoots.cmake), so
# an include must find its header there: "core/X.h" from the root, Qt's
# headers by class name (<QWidget>). It fails on the forms that find a header
# elsewhere: a quoted name without a folder or one that climbs out of it
# ("X.h" and "../installer/X.h" search the including file's own folder first),
# an absolute path, and a Qt module folder (<QtWidgets/QWidget>: Qt's include
# root is on the path of every target that uses Qt, so the form would reach
# every module's headers), a quoted name that exists beside the including file,
# and any include it cannot read as a plain one (a macro, a continued line,
# include_next, import, the %: spelling). Generated moc files are included by
# bare name.

cmake_minimum_required(VERSION 3.25)

file(GLOB children LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(sources)
foreach(child IN LISTS children)
  set(folder ${SOURCE_DIR}/${child})
  # Hidden folders and build trees (a CMake cache) hold none of our sources.
  if(NOT IS_DIRECTORY ${folder} OR child MATCHES "^\\." OR EXISTS ${folder}/CMakeCache.txt
     OR folder STREQUAL BINARY_DIR)
    continue()
  endif()
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR}
    ${folder}/*.h ${folder}/*.hpp ${folder}/*.cpp ${folder}/*.cc ${folder}/*.cxx)
  list(APPEND sources ${found})
endforeach()

set(wrong 0)
foreach(source IN LISTS sources)
  # Read whole and split by hand: file(STRINGS) would let a "[" or ";" of one
  # line join or split the lines that follow it.
  file(READ ${SOURCE_DIR}/${source} text)
  string(REPLACE "\\" "@backslash@" text "${text}")
  string(REPLACE ";" "@semicolon@" text "${text}")
  string(REPLACE "[" "@bracket@" text "${text}")
  string(REPLACE "]" "@bracket@" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  get_filename_component(folder ${source} DIRECTORY)
  foreach(line IN LISTS lines)
    # Every directive that includes something, in any spelling (%: is #).
    if(NOT line MATCHES "^[ \t]*(#|%:)[ \t]*(include|import)")
      continue()
    endif()
    set(why)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
      set(why "is no plain include of a named header (a macro, a continued line, include_next, import, %:)")
    else()
      set(form ${CMAKE_MATCH_1})
      set(name ${CMAKE_MATCH_2})
      if(name MATCHES "(^|/)\\.\\.?/")
        set(why "climbs out of a folder")
      elseif(name MATCHES "^/")
        set(why "is an absolute path")
      elseif(name MATCHES "(^|/)(Qt[A-Za-z0-9]*|qt[0-9]*)/")
        set(why "names a Qt module folder; include Qt's headers by class name, <QWidget>")
      elseif(form STREQUAL "\"" AND NOT name MATCHES "/" AND NOT name MATCHES "\\.moc$")
        set(why "has no folder; name the header from the root, \"core/X.h\"")
      elseif(form STREQUAL "\"" AND folder AND EXISTS ${SOURCE_DIR}/${folder}/${name})
        set(why "finds a header beside the including file, not from the root")
      endif()
    endif()
    if(why)
      message(SEND_ERROR "${source}: ${line}: the include ${why}")
      math(EXPR wrong "${wrong} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH sources count)
if(wrong GREATER 0)
  message(FATAL_ERROR "${wrong} include(s) that can go round the include folders")
endif()
message(STATUS "${count} sources, every include by its root")
