mk_bench(bench_main_frame_socket SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MainFrameSocketBench.cpp
  LINKS mktdesk_lib platform_display)
