mk_bench(bench_input_bar SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/InputBarBench.cpp LINKS blocksets formulakit)
