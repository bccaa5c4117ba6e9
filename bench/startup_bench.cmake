# The real terminal against quotesim, timed through the acceptance harness (its library, shared
# with tests/acceptance; the object libraries it stands on are named as well, their objects are
# not passed on); runs only where the tests are built.
if(TARGET acceptance_harness)
  mk_bench(bench_startup SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StartupBench.cpp LINKS acceptance_harness
    gtk_test_support ui_test_support)
  if(TARGET bench_startup)
    target_include_directories(bench_startup PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    add_dependencies(bench_startup skin_images mktdesk)
    # The GTK start-up's reference, run beside the terminal in every process: a bare WebKitGTK
    # program (BareWebSignIn.cpp) that links the engine as such a program does. Not a benchmark
    # program of its own (its name does not start with bench_), and a plain program in every
    # build, sanitizers left out, as the engine's own processes are.
    pkg_check_modules(REFERENCE_WEBKIT IMPORTED_TARGET webkit2gtk-4.1)
    if(REFERENCE_WEBKIT_FOUND)
      add_executable(startup_reference ${CMAKE_CURRENT_SOURCE_DIR}/BareWebSignIn.cpp)
      mk_apply_flags(startup_reference)
      target_compile_options(startup_reference PRIVATE -fno-sanitize=all)
      target_link_options(startup_reference PRIVATE -fno-sanitize=all)
      target_link_libraries(startup_reference PRIVATE PkgConfig::REFERENCE_WEBKIT PkgConfig::GTK3)
      set_target_properties(startup_reference PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
      add_dependencies(bench_startup startup_reference)
      target_compile_definitions(bench_startup PRIVATE
        MK_STARTUP_REFERENCE="$<TARGET_FILE:startup_reference>")
    endif()
  endif()
endif()
