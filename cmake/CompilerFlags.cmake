# Compiler, linker and cache settings shared by every target.

# Every compile goes through ccache, set up so that any checkout of the tree hits what another
# checkout stored (CI builds a fresh clone in a folder of its own): paths under the source root
# are hashed relative to the build folder, and the working folder is not hashed (the line
# tables of the sanitizer builds then name the checkout that compiled an object first). This is
# given to ccache with each compile rather than left to its configuration file, which CI does
# not have. Precompiled headers (cmake/Targets.cmake) need the sloppiness settings: the build
# makes each header shortly before the units that use it. They also need a checksum file each:
# ccache hashes a unit's precompiled header with the unit, and reading a header of 100 MB costs
# more than a second of processor time per unit, so the targets that make the headers compile
# through cmake/pch-compile (MK_PCH_LAUNCHER), which writes <header>.gch.sum, and ccache hashes
# that instead (CCACHE_PCH_EXTSUM). Ninja has every compile write its dependency file (-MD), so
# ccache takes the included files from it (CCACHE_DEPEND) and never runs the preprocessor, on a
# hit or a miss: a miss costs the compile alone.
find_program(MK_CCACHE ccache)
find_program(MK_ENV env)
if(MK_CCACHE AND MK_ENV)
  set(MK_CCACHE_ENVIRONMENT ${MK_ENV} CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime CCACHE_PCH_EXTSUM=true
      CCACHE_DEPEND=true)
  set(MK_CCACHE_LAUNCHER ${MK_CCACHE_ENVIRONMENT} ${MK_CCACHE})
  set(MK_PCH_LAUNCHER ${MK_CCACHE_ENVIRONMENT} ${CMAKE_SOURCE_DIR}/cmake/pch-compile ${MK_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${MK_CCACHE_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${MK_CCACHE_LAUNCHER})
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

# Every unit is compiled with -pthread, which on this C library only defines _REENTRANT: the
# libraries that link a thread package had it and the others not, and the precompiled headers
# (cmake/Targets.cmake) need one setting for all.
add_compile_options(-pthread)

# The test code (suites, their fixtures and support) is compiled with -Og: it is more than half
# of the tree's compile time, and -Og compiles a test batch in half the time -O2 takes. What the
# tests run (the libraries and programs under test) is compiled as the build type says. Empty:
# the test code as the build type says too.
set(MK_TEST_OPTIMIZE -Og CACHE STRING "Optimisation of the test code (empty: as the build type says)")

# Sanitizer builds (scripts/sanitize): MK_SANITIZE is the -fsanitize list of the whole tree,
# e.g. "address,undefined" or "thread". Every report stops the program, so a test that trips
# one fails. They optimise with -Og: instrumented -O2 code takes about twice as long to
# compile, and -Og keeps every access the source makes. Line tables (-g1) and frame pointers
# give readable stacks at little build cost. These options come after the build type's, which
# stay those of the ordinary build, so that a build tool that drops them (MK_SANITIZE_OPTIONS)
# compiles exactly as in the ordinary build and the compiler cache serves both.
set(MK_SANITIZE "" CACHE STRING "Sanitizers for the whole tree (-fsanitize list; empty: none)")
set(MK_SANITIZE_OPTIONS "")
if(MK_SANITIZE)
  set(MK_SANITIZE_OPTIONS -Og -fsanitize=${MK_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer -g1)
  add_compile_options(${MK_SANITIZE_OPTIONS})
  add_link_options(-fsanitize=${MK_SANITIZE})
endif()
