mk_bench(bench_ranking_push SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/RankingPushBench.cpp
         LINKS rankboard pricegrid shellhost platform_display quotesim_lib)
if(TARGET bench_ranking_push)
  target_compile_definitions(bench_ranking_push PRIVATE MK_BIN_DIR="${MK_BIN_DIR}")
  add_dependencies(bench_ranking_push mk_resources)
endif()
