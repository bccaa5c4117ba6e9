mk_bench(bench_tick_list SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TickListBench.cpp LINKS quotepanels shellhost platform_display)
