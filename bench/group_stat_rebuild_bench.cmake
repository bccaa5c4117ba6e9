mk_bench(bench_group_stat_rebuild SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GroupStatRebuildBench.cpp LINKS quoteviews quotesim_lib)
