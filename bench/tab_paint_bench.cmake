mk_bench(bench_tab_paint SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TabPaintBench.cpp LINKS widgets appstate platform_afx platform_display)
