mk_bench(bench_status_bar SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StatusBarBench.cpp
         LINKS shellhost platform_display quotesim_lib)
if(TARGET bench_status_bar)
  target_compile_definitions(bench_status_bar PRIVATE MK_BIN_DIR="${MK_BIN_DIR}")
  add_dependencies(bench_status_bar skin_images)
endif()
