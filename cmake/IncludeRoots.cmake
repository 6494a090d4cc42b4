# Every target of ours compiles against an include folder of its own, made at
# configure time, that holds links to exactly the headers it may include: the
# headers in its own source list and those its libraries may include, however
# deep. The source tree itself is on no include path, so an include against
# the direction of the libraries does not compile.
#
# Call qzv_include_root(<target>) after the target's target_link_libraries.

function(qzv_include_root target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(visible)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.h$")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE header)
      list(APPEND visible ${header})
    endif()
  endforeach()
  get_target_property(libraries ${target} LINK_LIBRARIES)
  foreach(library IN LISTS libraries)
    if(TARGET ${library})
      get_target_property(headers ${library} QZV_VISIBLE_HEADERS)
      if(headers)
        list(APPEND visible ${headers})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(TARGET ${target} PROPERTY QZV_VISIBLE_HEADERS ${visible})

  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(header IN LISTS visible)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${header})
    cmake_path(GET relative PARENT_PATH folder)
    file(MAKE_DIRECTORY ${root}/${folder})
    file(CREATE_LINK ${header} ${root}/${relative} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()
