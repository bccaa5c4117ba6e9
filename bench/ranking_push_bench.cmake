mk_bench(bench_ranking_push SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/RankingPushBench.cpp
         LINKS rankboard pricegrid shellhost platform_display quotesim_lib)
