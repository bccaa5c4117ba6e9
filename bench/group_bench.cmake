mk_bench(bench_group SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GroupBench.cpp LINKS blocksets)
