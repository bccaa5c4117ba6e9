mk_bench(bench_market_pages SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MarketPagesBench.cpp
         LINKS rankboard tapewatch sectorwatch ratingboard tileview capflowbase pricegrid intradaychart capflow
               shellhost platform_display quotesim_lib)
if(TARGET bench_market_pages)
  target_compile_definitions(bench_market_pages PRIVATE MK_BIN_DIR="${MK_BIN_DIR}")
  add_dependencies(bench_market_pages mk_resources skin_images)
endif()
