mk_bench(bench_kline_draw SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/KlineDrawBench.cpp LINKS platform_afx)
