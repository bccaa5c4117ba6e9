mk_bench(bench_skin_surface SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/SkinSurfaceBench.cpp LINKS skinshell_base basekit platform_afx)
