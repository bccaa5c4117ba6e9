mk_bench(bench_scroll_repaint SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ScrollRepaintBench.cpp LINKS platform_afx platform_display)
