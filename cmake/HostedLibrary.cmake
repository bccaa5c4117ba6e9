# mk_hosted_library(<name> [ARCHIVES <static library>...])
#
# A shared library for outside clients that runs inside a program of ours. Its code is the
# object library <name>_objects (declared by the caller, with what it uses at compile time);
# the library links the archives named and the skin's base library with the basekit surface
# under it into itself, so each loaded library carries its own copy, and leaves the platform
# out: its symbols bind to the loading program's copy, so that one window table and one
# resource registry serve the program and the library alike. Its users link platform_afx
# (named on the target as an interface link).
include_guard(GLOBAL)

function(mk_hosted_library name)
  cmake_parse_arguments(ARG "" "" "ARCHIVES" ${ARGN})
  mk_apply_flags(${name}_objects)
  add_library(${name} SHARED $<TARGET_OBJECTS:${name}_objects>)
  mk_apply_flags(${name})
  set_target_properties(${name} PROPERTIES PREFIX "" BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
  set(archives ${ARG_ARCHIVES} skinshell_base basekit)
  # The linker copies whole members of an archive: these compile file by file, since a unity
  # batch would bring members the library does not use, with their own outside references.
  set_property(GLOBAL APPEND PROPERTY MK_NO_BATCHES ${archives})
  set(files "")
  foreach(archive IN LISTS archives)
    list(APPEND files $<TARGET_FILE:${archive}>)
  endforeach()
  target_link_libraries(${name} PRIVATE ${files})
  add_dependencies(${name} ${archives} skin_images)
  target_link_libraries(${name} INTERFACE platform_afx)
endfunction()
