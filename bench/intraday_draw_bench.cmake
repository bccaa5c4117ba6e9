mk_bench(bench_intraday_draw SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/IntradayDrawBench.cpp
         LINKS intradaychart platform_display PkgConfig::CAIRO PkgConfig::PANGOCAIRO)
