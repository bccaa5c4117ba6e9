# Compiler, linker and cache settings shared by every target.

find_program(MK_CCACHE ccache)
if(MK_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${MK_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${MK_CCACHE})
endif()

find_program(MK_MOLD mold)
if(MK_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")

# Text in memory is GBK (code page 936): sources are UTF-8, narrow literals become GBK bytes.
# GB18030 is the execution character set because it is GBK for every GBK character and can
# also hold the few literals of the standard headers that GBK cannot (<chrono> has "\u00b5s").
set(MK_CHARSET_FLAGS -finput-charset=UTF-8 -fexec-charset=GB18030)
set(MK_WARNING_FLAGS -Wall -Wextra)
