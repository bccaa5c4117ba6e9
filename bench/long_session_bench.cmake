# The real terminal against quotesim's whole market for a simulated hour, its memory sampled
# through the acceptance harness (as bench_startup); runs only where the tests are built.
if(TARGET acceptance_harness)
  mk_bench(bench_long_session SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LongSessionBench.cpp LINKS acceptance_harness
    gtk_test_support ui_test_support)
  if(TARGET bench_long_session)
    target_include_directories(bench_long_session PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    add_dependencies(bench_long_session skin_images mktdesk)
  endif()
endif()
