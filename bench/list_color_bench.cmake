mk_bench(bench_list_color SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ListColorBench.cpp LINKS widgets platform_afx platform_display)
