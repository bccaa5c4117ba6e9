mk_bench(bench_quote_grid SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/QuoteGridBench.cpp
         LINKS pricegrid shellhost platform_display quotesim_lib)
if(TARGET bench_quote_grid)
  target_compile_definitions(bench_quote_grid PRIVATE MK_BIN_DIR="${MK_BIN_DIR}")
  add_dependencies(bench_quote_grid mk_resources)
endif()
