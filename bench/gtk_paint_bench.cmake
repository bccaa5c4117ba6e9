mk_bench(bench_gtk_paint SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GtkPaintBench.cpp
  LINKS platform_afx platform_display PkgConfig::GTK3)
