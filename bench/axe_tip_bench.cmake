mk_bench(bench_axe_tip SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/AxeTipBench.cpp LINKS widgets appstate platform_afx platform_display)
