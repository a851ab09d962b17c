# The C libraries the frontend core links on Windows (libmpg123,
# libsamplerate), built for this MinGW target by scripts/build-mingw-deps.sh
# from Debian's source packages into a prefix under build/ kept by their
# versions, so that a configure after the first builds nothing. zlib is
# Debian's own package for MinGW, under the MinGW root. Both are found through
# CMAKE_FIND_ROOT_PATH, pkg-config through PKG_CONFIG_LIBDIR alone (none of
# this machine's own .pc files), and static archives only: the core imports
# system DLLs and nothing else.
#   RAVELMOOR_MINGW_DEPS_PREFIX   the prefix (set by this file)
string(REGEX REPLACE "-.*" "" deps_arch "${RAVELMOOR_MINGW_TRIPLE}")
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-mingw-deps.sh ${deps_arch}
  OUTPUT_VARIABLE deps_prefix OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE deps_result)
if(NOT deps_result EQUAL 0 OR NOT IS_DIRECTORY "${deps_prefix}")
  message(FATAL_ERROR "scripts/build-mingw-deps.sh ${deps_arch} failed; the frontend core cannot be built")
endif()
# A new prefix (other versions, another recipe): pkg-config is asked again,
# not answered from the cache of the last one.
if(NOT deps_prefix STREQUAL "${RAVELMOOR_MINGW_DEPS_PREFIX}")
  get_cmake_property(cached CACHE_VARIABLES)
  foreach(variable IN LISTS cached)
    if(variable MATCHES "^(__pkg_config_checked_|pkgcfg_lib_)")
      unset(${variable} CACHE)
    endif()
  endforeach()
endif()
set(RAVELMOOR_MINGW_DEPS_PREFIX ${deps_prefix} CACHE INTERNAL "The MinGW libraries' prefix")
message(STATUS "MinGW libraries: ${RAVELMOOR_MINGW_DEPS_PREFIX}")

list(PREPEND CMAKE_FIND_ROOT_PATH ${RAVELMOOR_MINGW_DEPS_PREFIX})
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(ENV{PKG_CONFIG_LIBDIR} ${RAVELMOOR_MINGW_DEPS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# The prefix's .pc files name it in full already.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_USE_CMAKE_PREFIX_PATH OFF)
