mk_bench(bench_cost_calc SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/CostCalcBench.cpp LINKS chipdist)
