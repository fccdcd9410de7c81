# Delay-load import libraries for mingw-w64: a DLL linked through one of these
# is loaded on the first call into it instead of before the program's first
# line. The export list is read from the toolchain's own import library.
find_program(MINGW_NM NAMES ${CMAKE_CXX_COMPILER_TARGET}-nm x86_64-w64-mingw32-nm nm)
find_program(MINGW_DLLTOOL NAMES ${CMAKE_CXX_COMPILER_TARGET}-dlltool x86_64-w64-mingw32-dlltool dlltool)

# Sets `out` to a target that links the delay-load import library of `dll`
# (for example ole32); empty when the tools or the import library are missing.
function(delay_import_library out dll)
  set(${out} "" PARENT_SCOPE)
  find_library(IMPORT_LIB_${dll} NAMES lib${dll}.a ${dll})
  if(NOT MINGW_NM OR NOT MINGW_DLLTOOL OR NOT IMPORT_LIB_${dll})
    return()
  endif()
  execute_process(COMMAND ${MINGW_NM} -g --defined-only ${IMPORT_LIB_${dll}}
                  OUTPUT_VARIABLE symbols ERROR_QUIET)
  string(REGEX MATCHALL "__imp_[A-Za-z0-9_@?$]+" imports "${symbols}")
  list(TRANSFORM imports REPLACE "^__imp_" "")
  list(REMOVE_DUPLICATES imports)
  list(JOIN imports "\n" exports)
  set(def ${CMAKE_BINARY_DIR}/delay/${dll}.def)
  file(WRITE ${def}.in "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
  configure_file(${def}.in ${def} COPYONLY)
  set(lib ${CMAKE_BINARY_DIR}/delay/lib${dll}_delay.a)
  add_custom_command(OUTPUT ${lib}
    COMMAND ${MINGW_DLLTOOL} --input-def ${def} --dllname ${dll}.dll --output-delaylib ${lib}
    DEPENDS ${def} VERBATIM)
  add_custom_target(${dll}_delay_lib DEPENDS ${lib})
  add_library(${dll}_delay STATIC IMPORTED GLOBAL)
  set_target_properties(${dll}_delay PROPERTIES IMPORTED_LOCATION ${lib})
  add_dependencies(${dll}_delay ${dll}_delay_lib)
  set(${out} ${dll}_delay PARENT_SCOPE)
endfunction()
