# The real terminal against quotesim, timed through the acceptance harness (its library, shared
# with tests/acceptance; the object libraries it stands on are named as well, their objects are
# not passed on); runs only where the tests are built.
if(TARGET acceptance_harness)
  mk_bench(bench_startup SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StartupBench.cpp LINKS acceptance_harness
    gtk_test_support ui_test_support)
  if(TARGET bench_startup)
    target_include_directories(bench_startup PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    add_dependencies(bench_startup skin_images mktdesk)
  endif()
endif()
