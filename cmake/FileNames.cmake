# A test of the libraries' file names, run as a script:
#   cmake -DSOURCE_DIR=<the tree> -DFOLDERS=<folder|folder|...> -P FileNames.cmake
# One name, one file: no two folders of the libraries hold sources of the same
# name (core/X.h and installer/X.h), so that a name in an include, a message
# or a backtrace says which file it is.

cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" folders "${FOLDERS}")
set(names)
set(clashes 0)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  set(stems)
  foreach(source IN LISTS sources)
    get_filename_component(stem ${source} NAME_WE)
    list(APPEND stems ${stem})
    set(where_${stem} "${where_${stem}} ${source}")
  endforeach()
  list(REMOVE_DUPLICATES stems)
  foreach(stem IN LISTS stems)
    if(stem IN_LIST names)
      message(SEND_ERROR "${stem} is the name of more than one file:${where_${stem}}")
      math(EXPR clashes "${clashes} + 1")
    endif()
    list(APPEND names ${stem})
  endforeach()
endforeach()
if(clashes GREATER 0)
  message(FATAL_ERROR "${clashes} file name(s) shared between folders")
endif()
list(LENGTH names count)
message(STATUS "${count} names, each of one folder")
