mk_bench(bench_quote_grid SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/QuoteGridBench.cpp
         LINKS pricegrid shellhost platform_display quotesim_lib)
