mk_bench(bench_trade_download SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TradeDownloadBench.cpp LINKS mktdesk_lib quotesim_lib platform_display)
