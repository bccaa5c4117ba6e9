mk_bench(bench_messages SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MessageBench.cpp LINKS platform_afx platform_display)
