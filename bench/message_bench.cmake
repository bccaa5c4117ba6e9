mk_bench(bench_message SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MessageBench.cpp LINKS platform_afx platform_display)
