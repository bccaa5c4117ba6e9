mk_bench(bench_formula SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FormulaBench.cpp LINKS formulakit)
