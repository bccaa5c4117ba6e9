mk_bench(bench_day_list SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/DayListBench.cpp LINKS quotepanels shellhost platform_display)
