# How this project's own targets are compiled and linked, and nothing else's:
#   ravelmoor_warnings     the warnings (errors with RAVELMOOR_WERROR, as in CI)
#   ravelmoor_sanitizers   address and undefined-behaviour checks (the dev preset),
#                          and the fuzzer's coverage for the fuzz build
# Both are INTERFACE targets that ravelmoor_use_build_flags() links privately
# into every target of the project once all folders are read, so a new target
# needs no line of its own. A project that adds ours as a subfolder, and the
# hosts an installed tree serves, inherit neither.
#   ravelmoor_release_lto(target)   link-time optimisation in Release builds
#   ravelmoor_hardened_module(target)   a Linux module read-only after relocation
#                                       and bound at load (-z relro -z now)

option(RAVELMOOR_WERROR "Treat warnings as errors" OFF)
option(RAVELMOOR_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
option(RAVELMOOR_FUZZ "Build the fuzz targets (clang only)" OFF)

add_library(ravelmoor_warnings INTERFACE)
target_compile_options(ravelmoor_warnings INTERFACE -Wall -Wextra -Wpedantic $<$<BOOL:${RAVELMOOR_WERROR}>:-Werror>)

add_library(ravelmoor_sanitizers INTERFACE)
if(RAVELMOOR_FUZZ)
  target_compile_options(ravelmoor_sanitizers INTERFACE -fsanitize=fuzzer-no-link)
  set(RAVELMOOR_SANITIZE ON)
endif()
if(RAVELMOOR_SANITIZE)
  target_compile_options(ravelmoor_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(ravelmoor_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

# Links the two into every compiled target defined in DIR and its subfolders.
function(ravelmoor_use_build_flags dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      target_link_libraries(${target} PRIVATE ravelmoor_warnings ravelmoor_sanitizers)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    ravelmoor_use_build_flags(${subdir})
  endforeach()
endfunction()

# The module's frame crosses many small functions in different files (the host
# access, the kinds, the actors); in Release the linker inlines across them.
# The game's results stay the same: no floating-point licence comes with it.
include(CheckIPOSupported)
check_ipo_supported(RESULT RAVELMOOR_IPO_SUPPORTED OUTPUT ipo_output LANGUAGES CXX)
if(NOT RAVELMOOR_IPO_SUPPORTED)
  message(WARNING "link-time optimisation is not supported here: ${ipo_output}")
endif()
function(ravelmoor_release_lto)
  if(RAVELMOOR_IPO_SUPPORTED)
    set_target_properties(${ARGN} PROPERTIES INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
  endif()
endfunction()

function(ravelmoor_hardened_module target)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
  endif()
endfunction()

# Sources are listed by name, never gathered by a pattern. So that a file
# added beside a list is not silently left out of it (a test that never runs,
# a room that never links), configuring fails on any file matching the
# patterns (relative to the current folder, EXCEPT those named after it) that
# TARGET does not compile.
function(ravelmoor_require_listed target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCEPT")
  get_target_property(sources ${target} SOURCES)
  set(listed "")
  foreach(source IN LISTS sources)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND listed ${source})
  endforeach()
  foreach(source IN LISTS arg_EXCEPT)
    list(APPEND listed ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  endforeach()
  set(unlisted "")
  foreach(pattern IN LISTS arg_UNPARSED_ARGUMENTS)
    file(GLOB found RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
    foreach(file IN LISTS found)
      if(NOT ${CMAKE_CURRENT_SOURCE_DIR}/${file} IN_LIST listed)
        list(APPEND unlisted ${file})
      endif()
    endforeach()
  endforeach()
  if(unlisted)
    file(RELATIVE_PATH here ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_FILE})
    list(JOIN unlisted ", " unlisted)
    message(FATAL_ERROR "${unlisted}: not in the sources of ${target}; add a line for each to ${here}")
  endif()
endfunction()
