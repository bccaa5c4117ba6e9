# The real terminal against quotesim, timed through the acceptance harness (its library, shared
# with tests/acceptance); runs only where the tests are built.
if(TARGET acceptance_harness)
  mk_bench(bench_startup SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StartupBench.cpp LINKS acceptance_harness)
  if(TARGET bench_startup)
    target_include_directories(bench_startup PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    add_dependencies(bench_startup skin_images mktdesk)
  endif()
endif()
