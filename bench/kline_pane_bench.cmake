mk_bench(bench_kline_pane SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/KlinePaneBench.cpp
         LINKS periodchart platform_display PkgConfig::CAIRO PkgConfig::PANGOCAIRO)
