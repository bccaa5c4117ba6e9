mk_bench(bench_receive_path SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ReceivePathBench.cpp LINKS datalink PkgConfig::ZLIB)
