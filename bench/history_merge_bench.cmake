mk_bench(bench_history_merge SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/HistoryMergeBench.cpp LINKS stockdb appstate)
