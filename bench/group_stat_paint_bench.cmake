mk_bench(bench_group_stat_paint SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GroupStatPaintBench.cpp LINKS quoteviews platform_display)
