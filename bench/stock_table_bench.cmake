mk_bench(bench_stock_table SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StockTableBench.cpp LINKS stockdb appstate)
