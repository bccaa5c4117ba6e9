mk_bench(bench_l2_grid SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/L2GridBench.cpp LINKS quoteviews quotepanels shellhost platform_display)
