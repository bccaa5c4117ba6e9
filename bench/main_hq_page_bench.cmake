mk_bench(bench_main_hq_page SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MainHQPageBench.cpp LINKS quoteviews quotepanels shellhost platform_display)
