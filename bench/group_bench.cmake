mk_bench(bench_groups SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GroupBench.cpp LINKS blocksets)
