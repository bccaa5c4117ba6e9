# One-line declarations of deliverables, tests and benchmarks.
#
#   mk_library(<name> STATIC|SHARED|MODULE [DIR <dir>] [SOURCES ...] [LINKS ...] [PRIVATE_LINKS ...]
#              [SEPARATE <File> ...])
#     Sources default to every *.cpp / *.c in DIR (the calling folder when omitted).
#     The library compiles in unity batches (see mk_write_batches); a file named in SEPARATE
#     (File for File.cpp) compiles on its own.
#   mk_test(<name> [LONG] [SERIAL] [DIR <dir>] [SOURCES ...] [LINKS ...] [SEPARATE <File> ...])
#     A GoogleTest executable registered with CTest; sources default to the calling folder.
#     LONG: its tests run whole programs for seconds each, and are started first.
#     SERIAL: its tests run alone (they time a person's input).
#     The suite compiles in unity batches (see MK_UNITY_TESTS); a file named in SEPARATE (File
#     for File.cpp) compiles on its own.
#     When MK_TEST_SUITES is set (a sanitizer build), only the suites it names are declared;
#     an entry "<suite>:<File>,<File>" builds only those test files of the suite (File for
#     File.cpp) with its support files (every source whose name does not end in "Test").
#     A fixture library in LINKS (mk_test_fixture) brings its sources; they are not compiled again.
#   mk_test_fixture(<name> SOURCES ... [LINKS ...])
#     Support sources that several suites share, compiled once as an object library that each of
#     those suites names in its LINKS. Its folder is on their include path.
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
  cmake_parse_arguments(ARG "" "DIR" "SOURCES;LINKS;PRIVATE_LINKS;SEPARATE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT ARG_SOURCES)
    mk_collect_sources(ARG_SOURCES ${ARG_DIR})
  endif()
  add_library(${name} ${kind} ${ARG_SOURCES})
  mk_compile_separately(${name} ${ARG_SEPARATE})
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

# Test suites compile in batches of their sources (unity build): a batch parses GoogleTest and
# the headers its files share once instead of once per file, which is most of a test file's
# compile time. Twelve files a batch take about a seventh less processor time than six (at -Og
# a batch costs little more than its files' own code), and the suites still make enough
# batches to keep both cores of a CI machine busy to the end of the build.
# Files of one suite may share a translation unit, so no two files of a suite may define
# same-named helpers in their anonymous namespaces (or static functions, or file-level macros
# left defined); when they do, the compiler says "redefinition". Rename one of the helpers, or
# name the file in the suite's SEPARATE list (mk_test) so it compiles on its own.
# GCC's -Wsubobject-linkage takes every batched file for a header, so it is off in batches.
# -DMK_UNITY_TESTS=OFF compiles every test file on its own; -DMK_UNITY_BATCH=0 puts each
# whole suite in one batch (that shows every clash at once).
option(MK_UNITY_TESTS "Compile each test suite in batches of its sources" ON)
set(MK_UNITY_BATCH 12 CACHE STRING "Test files per unity batch (0: the whole suite)")

function(mk_test name)
  cmake_parse_arguments(ARG "LONG;SERIAL" "DIR" "SOURCES;LINKS;SEPARATE" ${ARGN})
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
  foreach(stem IN LISTS ARG_SEPARATE)
    if(NOT ARG_SOURCES MATCHES "/${stem}\\.c")
      message(FATAL_ERROR "${name}: SEPARATE names ${stem}, which is not one of its files")
    endif()
  endforeach()
  foreach(link IN LISTS ARG_LINKS)
    if(TARGET ${link})
      get_target_property(fixture_sources ${link} MK_FIXTURE_SOURCES)
      if(fixture_sources)
        list(REMOVE_ITEM ARG_SOURCES ${fixture_sources})
      endif()
    endif()
  endforeach()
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
  target_compile_options(${name} PRIVATE ${MK_TEST_OPTIMIZE})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} mk_test_support GTest::gtest GTest::gmock)
  if(MK_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES MK_BATCH_SIZE ${MK_UNITY_BATCH})
    # A suite built with only some of its files (MK_TEST_SUITES) may have left a separate one out.
    set(separate "")
    foreach(src IN LISTS ARG_SOURCES)
      get_filename_component(stem ${src} NAME_WE)
      if(stem IN_LIST ARG_SEPARATE)
        list(APPEND separate ${stem})
      endif()
    endforeach()
    mk_compile_separately(${name} ${separate})
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH "${MK_BIN_DIR}")
  # Each test is labelled with its suite, so that a run can choose suites (ctest -L). The tests
  # of a LONG suite drive whole programs and displays (each on its own display server, program
  # folder and ports) and take seconds each, most of it waiting for the program: they start
  # first, so that their waits overlap the other suites' work rather than end the run alone.
  # SERIAL suites run alone: their tests time input as a person gives it, and a machine crowded
  # by other tests slows the program past what a person would wait for.
  set(cost 0)
  if(ARG_LONG)
    set(cost 1000)
  endif()
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TZ=Asia/Shanghai" LABELS ${name} COST ${cost} RUN_SERIAL ${serial})
endfunction()

function(mk_test_fixture name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  if(NOT MK_BUILD_TESTS)
    return()
  endif()
  set(sources "")
  foreach(src IN LISTS ARG_SOURCES)
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${src})
  endforeach()
  add_library(${name} OBJECT ${sources})
  mk_apply_flags(${name})
  mk_program_code(${name})
  target_compile_options(${name} PRIVATE ${MK_TEST_OPTIMIZE})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} mk_test_support GTest::gtest)
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  set_target_properties(${name} PROPERTIES MK_FIXTURE_SOURCES "${sources}")
endfunction()

# A library whose code only test programs link (the suites' fixtures and support) compiles as
# the programs' own code (-fPIE rather than -fPIC): it then shares the suites' precompiled
# header instead of needing one of its own (mk_attach_precompiled_headers).
function(mk_program_code target)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF MK_PROGRAM_CODE ON)
  target_compile_options(${target} PRIVATE -fPIE)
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

# Files of a target that compile on their own rather than in its unity batches:
# mk_compile_separately(<target> <File>...) (File for File.cpp, one of the target's sources).
function(mk_compile_separately target)
  get_target_property(sources ${target} SOURCES)
  foreach(stem IN LISTS ARGN)
    set(found "")
    foreach(src IN LISTS sources)
      get_filename_component(name ${src} NAME_WE)
      if(name STREQUAL stem)
        set(found ${src})
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "${target}: SEPARATE names ${stem}, which is not one of its files")
    endif()
    set_source_files_properties(${found} TARGET_DIRECTORY ${target} PROPERTIES MK_SEPARATE ON)
  endforeach()
endfunction()

# The libraries and programs compile in unity batches too, as the suites do: most of a small
# unit's compile time goes to loading the precompiled header and parsing the platform headers
# it shares with its neighbours, once per unit, and a batch pays that once for all its files.
# The same rule as for the suites holds: no two files of one library may define same-named
# helpers in anonymous namespaces, static functions or file-level macros left defined, or one of
# them is named in the library's SEPARATE list (mk_library) or in mk_compile_separately().
# -DMK_UNITY_LIBRARIES=OFF compiles every file on its own; a batch size of 0 puts each whole
# target in one batch.
option(MK_UNITY_LIBRARIES "Compile the libraries and programs in batches of their sources" ON)
set(MK_UNITY_LIBRARY_BATCH 8 CACHE STRING "Files per unity batch of a library or program (0: the whole target)")

# Writes the batches of every target that has them: the suites (MK_BATCH_SIZE, set by mk_test)
# and every library and program outside tests/. A batch is a file of the build folder that
# includes its files by their paths under the source root (found through the include path),
# never by the checkout's absolute path, so that every checkout compiles the same text and a
# compiler cache filled by one serves another. A file compiles on its own when it is named
# separate, carries options or definitions of its own, or is not a C++ source of the tree.
# A target named in the global MK_NO_BATCHES list (the archives hosted libraries copy members
# from) keeps its files apart. GCC's -Wsubobject-linkage takes every batched file for a header, so it is off in
# batches. Called once, after the last folder is declared and before the precompiled headers, which
# then count a batch as one unit.
function(mk_write_batches)
  mk_collect_targets(targets ${CMAKE_SOURCE_DIR})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(size ${target} MK_BATCH_SIZE)
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH where ${CMAKE_SOURCE_DIR} ${dir})
    if(NOT size AND NOT size STREQUAL "0")
      get_target_property(own ${target} UNITY_BUILD)
      get_property(unbatched GLOBAL PROPERTY MK_NO_BATCHES)
      if(NOT MK_UNITY_LIBRARIES OR own OR target IN_LIST unbatched OR where MATCHES "^tests(/|$)")
        continue()
      endif()
      set(size ${MK_UNITY_LIBRARY_BATCH})
    endif()
    get_target_property(sources ${target} SOURCES)
    set(kept "")
    set(batched "")
    foreach(src IN LISTS sources)
      set(alone ON)
      if(src MATCHES "\\.(cpp|cc|cxx)$" AND NOT src MATCHES "\\$<")
        get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
        file(RELATIVE_PATH inBuild ${CMAKE_BINARY_DIR} ${path})
        set(alone OFF)
        if(relative MATCHES "^\\.\\./" OR NOT inBuild MATCHES "^\\.\\./")
          set(alone ON)
        endif()
        foreach(property MK_SEPARATE SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS
                         INCLUDE_DIRECTORIES)
          get_source_file_property(value ${src} TARGET_DIRECTORY ${target} ${property})
          if(value)
            set(alone ON)
          endif()
        endforeach()
      endif()
      if(alone)
        list(APPEND kept ${src})
      else()
        list(APPEND batched ${relative})
      endif()
    endforeach()
    list(LENGTH batched count)
    if(count LESS 2)
      continue()
    endif()
    if(size EQUAL 0)
      set(size ${count})
    endif()
    get_target_property(binary ${target} BINARY_DIR)
    set(index 0)
    set(first 0)
    while(first LESS count)
      set(content "// One unit of ${target}: its files below compile together (cmake/Targets.cmake).\n")
      math(EXPR last "${first} + ${size} - 1")
      if(last GREATER_EQUAL count)
        math(EXPR last "${count} - 1")
      endif()
      foreach(position RANGE ${first} ${last})
        list(GET batched ${position} relative)
        string(APPEND content "#include \"${relative}\"\n")
      endforeach()
      set(batch ${binary}/mk_batches/${target}/batch_${index}.cpp)
      file(CONFIGURE OUTPUT ${batch} CONTENT "${content}")
      list(APPEND kept ${batch})
      math(EXPR index "${index} + 1")
      math(EXPR first "${last} + 1")
    endwhile()
    set_property(TARGET ${target} PROPERTY SOURCES ${kept})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endforeach()
endfunction()

# Copies resources/ into the program folder on every build (only changed files are copied).
function(mk_copy_resources)
  if(EXISTS ${CMAKE_SOURCE_DIR}/resources)
    add_custom_target(mk_resources ALL
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/resources ${MK_BIN_DIR}
      COMMENT "Copying resources into the program folder")
  endif()
endfunction()

# Precompiled headers. The standard library's headers are most of what a translation unit
# parses (about 60,000 of a typical unit's 70,000 lines), and GoogleTest's come on top in a test
# batch. Each build compiles them once per kind of target into a precompiled header that every
# target of that kind reuses. GCC takes a precompiled header only when the options that shape
# it agree, and may even crash on one made at another optimisation level, so the kind is
# worked out from the target itself: position-independent code for a library or an
# executable, GoogleTest linked directly, and the compile options beyond the common ones
# (-fno-math-errno, another -O level...) or reserved macros (_FOO) a target sets itself. A kind
# met once gets its own. -Werror=invalid-pch makes a header GCC refuses a build error rather than
# a silent slowdown. -DMK_PCH=OFF compiles without them, which also shows an #include that the
# precompiled headers would otherwise hide.
option(MK_PCH "Compile with precompiled standard library (and GoogleTest) headers" ON)
set(MK_PCH_HEADERS <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <filesystem> <functional> <map> <memory> <mutex> <optional> <set> <string> <string_view>
  <thread> <utility> <vector>)
set(MK_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

function(mk_collect_targets out dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    mk_collect_targets(more ${sub})
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The options of a target that a precompiled header must share with it (the character sets of
# mk_apply_flags among them: GCC names the execution character set in a macro). Warnings, symbol
# visibility, coverage hooks and -pthread (every target has it) do not matter, nor -fPIE, which
# the kind of code (mk_program_code) stands for.
function(mk_pch_signature out target)
  get_target_property(options ${target} COMPILE_OPTIONS)
  get_target_property(definitions ${target} COMPILE_DEFINITIONS)
  set(signature "")
  foreach(option IN LISTS options)
    if(option MATCHES "^-W" OR option MATCHES "^-fvisibility" OR option MATCHES "^-fsanitize-coverage"
       OR option STREQUAL "-pthread" OR option STREQUAL "-fPIE" OR option MATCHES "-NOTFOUND$")
      continue()
    endif()
    list(APPEND signature ${option})
  endforeach()
  foreach(definition IN LISTS definitions)
    if(definition MATCHES "^_")
      list(APPEND signature -D${definition})
    endif()
  endforeach()
  set(${out} "${signature}" PARENT_SCOPE)
endfunction()

# Gives every C++ target of the tree the precompiled headers of its kind. A kind of fewer than
# MK_PCH_MIN_UNITS units (a build tool, a one-file library) compiles without: making the header
# would cost more than it saves. Called once, after the last folder is declared.
set(MK_PCH_MIN_UNITS 6)
function(mk_attach_precompiled_headers)
  if(NOT MK_PCH)
    return()
  endif()
  mk_collect_targets(targets ${CMAKE_SOURCE_DIR})
  set(kinds "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(optOut ${target} MK_NO_PCH)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
    list(LENGTH sources units)
    if(optOut OR own OR units EQUAL 0)
      continue()
    endif()
    get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
    get_target_property(programCode ${target} MK_PROGRAM_CODE)
    if(programCode)
      set(code pie)
    elseif(NOT pic)
      set(code plain)
    elseif(type STREQUAL "EXECUTABLE")
      set(code pie)
    else()
      set(code pic)
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    set(gtest OFF)
    if(links MATCHES "(^|;)(GTest::gtest|GTest::gmock|mk_test_support)(;|$)")
      set(gtest ON)
    endif()
    mk_pch_signature(signature ${target})
    string(MD5 key "${code}|${gtest}|${signature}")
    string(SUBSTRING ${key} 0 8 key)
    set(kind mk_pch_${code}_${key})
    if(NOT kind IN_LIST kinds)
      list(APPEND kinds ${kind})
      set(${kind}_first ${target})
      set(${kind}_code ${code})
      set(${kind}_gtest ${gtest})
      set(${kind}_targets "")
      set(${kind}_units 0)
    endif()
    list(APPEND ${kind}_targets ${target})
    math(EXPR ${kind}_units "${${kind}_units} + ${units}")
  endforeach()

  set(empty ${CMAKE_BINARY_DIR}/mk_pch/Empty.cpp)
  file(CONFIGURE OUTPUT ${empty} CONTENT "// The unit that carries a kind of precompiled header.\n")
  foreach(donor IN LISTS kinds)
    if(${donor}_units LESS MK_PCH_MIN_UNITS)
      continue()
    endif()
    # The first target of a kind lends the header its own options (the sanitizer builds' build
    # tools drop the folder's sanitizer options, so the folder's cannot be taken).
    add_library(${donor} OBJECT ${empty})
    get_target_property(options ${${donor}_first} COMPILE_OPTIONS)
    set_target_properties(${donor} PROPERTIES COMPILE_OPTIONS "${options}")
    get_target_property(definitions ${${donor}_first} COMPILE_DEFINITIONS)
    foreach(definition IN LISTS definitions)
      if(definition MATCHES "^_")
        target_compile_definitions(${donor} PRIVATE ${definition})
      endif()
    endforeach()
    set(headers ${MK_PCH_HEADERS})
    if(${donor}_gtest)
      target_link_libraries(${donor} PRIVATE GTest::gtest GTest::gmock)
      list(APPEND headers ${MK_PCH_TEST_HEADERS})
    endif()
    if(${donor}_code STREQUAL "pic")
      set_target_properties(${donor} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    else()
      set_target_properties(${donor} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
      if(${donor}_code STREQUAL "pie")
        target_compile_options(${donor} PRIVATE -fPIE)
      endif()
    endif()
    target_precompile_headers(${donor} PRIVATE ${headers})
    target_compile_options(${donor} PRIVATE -Werror=invalid-pch)
    if(MK_PCH_LAUNCHER)
      set_target_properties(${donor} PROPERTIES CXX_COMPILER_LAUNCHER "${MK_PCH_LAUNCHER}")
    endif()
    foreach(target IN LISTS ${donor}_targets)
      target_precompile_headers(${target} REUSE_FROM ${donor})
      target_compile_options(${target} PRIVATE -Werror=invalid-pch)
    endforeach()
  endforeach()
endfunction()
