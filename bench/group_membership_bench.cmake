mk_bench(bench_group_membership SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GroupMembershipBench.cpp LINKS blocksets)
