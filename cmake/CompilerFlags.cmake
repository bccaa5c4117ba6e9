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

# Sanitizer builds (scripts/sanitize): MK_SANITIZE is the -fsanitize list of the whole tree,
# e.g. "address,undefined" or "thread". Every report stops the program, so a test that trips
# one fails. They optimise with -Og: instrumented -O2 code takes about twice as long to
# compile, and -Og keeps every access the source makes. Line tables (-g1) and frame pointers
# give readable stacks at little build cost.
set(MK_SANITIZE "" CACHE STRING "Sanitizers for the whole tree (-fsanitize list; empty: none)")
if(MK_SANITIZE)
  set(CMAKE_CXX_FLAGS_RELEASE "-Og -DNDEBUG")
  set(CMAKE_C_FLAGS_RELEASE "-Og -DNDEBUG")
  add_compile_options(-fsanitize=${MK_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=${MK_SANITIZE})
endif()
