mk_bench(bench_turning_point SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TurningPointBench.cpp LINKS formulakit)
