mk_bench(bench_layout_switch SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LayoutSwitchBench.cpp LINKS quoteviews platform_display)
