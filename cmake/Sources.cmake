# Every .cpp under a folder belongs to its target; new files are picked up at build time.
function(apsis_glob_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A static library from sources that may not exist yet; until they do it is an interface library.
function(apsis_add_library name)
  if(ARGN)
    add_library(${name} STATIC ${ARGN})
    set(apsis_scope PUBLIC PARENT_SCOPE)
  else()
    add_library(${name} INTERFACE)
    set(apsis_scope INTERFACE PARENT_SCOPE)
  endif()
endfunction()
