# One static library per module: a folder under src/ whose sources are the .cpp files in
# the folder itself (a sub-folder is a module of its own), so a new file needs no edit
# here; EXCLUDE leaves out files that other targets build (a program's entry point).
# DEPS names the modules it builds on. Their headers are the only ones it can include:
# each module publishes its headers in an include tree of its own in the build folder, and
# a module sees the trees of itself and of the modules it depends on, so an include that
# points up or sideways does not compile. scripts/check-includes.sh reads the same calls
# and also refuses an include of a module that is reached only through another one.
function(sentrel_module name folder)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  set(folder_path "${PROJECT_SOURCE_DIR}/src/${folder}")
  file(GLOB sources CONFIGURE_DEPENDS "${folder_path}/*.cpp")
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources "${folder_path}/${excluded}")
  endforeach()
  file(GLOB headers CONFIGURE_DEPENDS "${folder_path}/*.h")
  set(tree "${PROJECT_BINARY_DIR}/module_headers/${name}")
  file(REMOVE_RECURSE "${tree}")
  file(MAKE_DIRECTORY "${tree}/${folder}")
  foreach(header ${headers})
    get_filename_component(header_name "${header}" NAME)
    file(CREATE_LINK "${header}" "${tree}/${folder}/${header_name}" SYMBOLIC)
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${tree}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# One test executable per folder of tests/, from every *_test.cpp in it.
function(sentrel_test_folder name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} sentrel_test_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
endfunction()
