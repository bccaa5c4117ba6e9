mk_bench(bench_after_download SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/AfterDownloadBench.cpp LINKS sysdialogs stockdb quotesim_lib platform_display)
