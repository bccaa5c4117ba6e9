# One-line declarations of deliverables, tests and benchmarks.
#
#   mk_library(<name> STATIC|SHARED|MODULE [DIR <dir>] [SOURCES ...] [LINKS ...] [PRIVATE_LINKS ...])
#     Sources default to every *.cpp / *.c in DIR (the calling folder when omitted).
#   mk_test(<name> [DIR <dir>] [SOURCES ...] [LINKS ...])
#     A GoogleTest executable registered with CTest; sources default to the calling folder.
#     When MK_TEST_SUITES is set (a sanitizer build), only the suites it names are declared;
#     an entry "<suite>:<File>,<File>" builds only those test files of the suite (File for
#     File.cpp) with its support files (every source whose name does not end in "Test").
#   mk_bench(<name> [SOURCES ...] [LINKS ...])
#   mk_program(<name> [SOURCES ...] [LINKS ...])

function(mk_apply_flags target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:${MK_CHARSET_FLAGS}>
    $<$<COMPILE_LANGUAGE:C>:${MK_CHARSET_FLAGS}>
    ${MK_WARNING_FLAGS})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

function(mk_collect_sources out dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

function(mk_library name kind)
  cmake_parse_arguments(ARG "" "DIR" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT ARG_SOURCES)
    mk_collect_sources(ARG_SOURCES ${ARG_DIR})
  endif()
  add_library(${name} ${kind} ${ARG_SOURCES})
  mk_apply_flags(${name})
  if(ARG_LINKS)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  endif()
  if(ARG_PRIVATE_LINKS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_LINKS})
  endif()
  if(NOT kind STREQUAL "STATIC")
    # Modules and shared libraries are found beside the programs in the program folder.
    set_target_properties(${name} PROPERTIES PREFIX "" BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
  endif()
endfunction()

function(mk_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  if(NOT ARG_SOURCES)
    mk_collect_sources(ARG_SOURCES ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  mk_apply_flags(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  set_target_properties(${name} PROPERTIES BUILD_RPATH "$ORIGIN")
endfunction()

function(mk_test name)
  cmake_parse_arguments(ARG "" "DIR" "SOURCES;LINKS" ${ARGN})
  if(NOT MK_BUILD_TESTS)
    return()
  endif()
  set(chosen "")
  foreach(entry IN LISTS MK_TEST_SUITES)
    if(entry STREQUAL name OR entry MATCHES "^${name}:")
      set(chosen "${entry}")
    endif()
  endforeach()
  if(MK_TEST_SUITES AND NOT chosen)
    return()
  endif()
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT ARG_SOURCES)
    mk_collect_sources(ARG_SOURCES ${ARG_DIR})
  endif()
  if(chosen MATCHES ":(.+)$")
    string(REPLACE "," ";" files "${CMAKE_MATCH_1}")
    set(kept "")
    foreach(src IN LISTS ARG_SOURCES)
      get_filename_component(stem ${src} NAME_WE)
      if(NOT stem MATCHES "Test$" OR stem IN_LIST files)
        list(APPEND kept ${src})
      endif()
    endforeach()
    set(ARG_SOURCES ${kept})
  endif()
  if(NOT ARG_SOURCES)
    return()  # a suite folder whose first test is still being written
  endif()
  add_executable(${name} ${ARG_SOURCES})
  mk_apply_flags(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} mk_test_support GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH "${MK_BIN_DIR}")
  # Each test is labelled with its suite, so that a run can choose suites (ctest -L).
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TZ=Asia/Shanghai" LABELS ${name})
endfunction()

function(mk_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  if(NOT MK_BUILD_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  mk_apply_flags(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# Copies resources/ into the program folder on every build (only changed files are copied).
function(mk_copy_resources)
  if(EXISTS ${CMAKE_SOURCE_DIR}/resources)
    add_custom_target(mk_resources ALL
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/resources ${MK_BIN_DIR}
      COMMENT "Copying resources into the program folder")
  endif()
endfunction()
