mk_bench(bench_dui_news_bar SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/DuiNewsBarBench.cpp LINKS duilib platform_display)
