mk_bench(bench_grid_paint SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GridPaintBench.cpp LINKS tablectl widgets appstate platform_afx platform_display)
