# The browser module: Debian's clang for wasm32-wasi with wasi-libc and libc++
# (preset web). Environment: CXX_WASM, the compiler (default clang++-14),
# WASI_SYSROOT, the sysroot (default /usr, Debian's layout), and
# STB_INCLUDE_DIR, stb's headers (default /usr/include/stb).
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# Platform/WASI.cmake, which CMake itself does not have yet.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/..)

if(DEFINED ENV{CXX_WASM})
  set(CMAKE_CXX_COMPILER $ENV{CXX_WASM})
else()
  set(CMAKE_CXX_COMPILER clang++-14)
endif()
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
if(DEFINED ENV{WASI_SYSROOT})
  set(CMAKE_SYSROOT $ENV{WASI_SYSROOT})
else()
  set(CMAKE_SYSROOT /usr)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# There are no exceptions in wasm32-wasi's libc++. The float-to-int and memory
# instructions every current browser has: without them each float conversion
# is a guarded sequence. (The 128-bit vector instructions are the top
# CMakeLists.txt's, so that a build tree made before them gets them too.)
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -mnontrapping-fptoint -mbulk-memory -msign-ext")
# stb's headers (the host kit's fonts and pictures) from the machine's own
# include folder, alone: its glibc headers would break the wasm build.
if(DEFINED ENV{STB_INCLUDE_DIR})
  set(RAVELMOOR_STB_INCLUDE_DIR $ENV{STB_INCLUDE_DIR})
else()
  set(RAVELMOOR_STB_INCLUDE_DIR /usr/include/stb)
endif()

# Say which Debian package is missing rather than fail in the compiler check.
find_program(RAVELMOOR_WASM_CXX ${CMAKE_CXX_COMPILER} NO_CACHE)
find_program(RAVELMOOR_WASM_LD NAMES wasm-ld wasm-ld-14 NO_CACHE)
set(missing "")
if(NOT RAVELMOOR_WASM_CXX)
  list(APPEND missing "${CMAKE_CXX_COMPILER} (Debian package clang-14)")
endif()
if(NOT RAVELMOOR_WASM_LD)
  list(APPEND missing "wasm-ld (Debian package lld-14)")
endif()
if(NOT EXISTS ${CMAKE_SYSROOT}/lib/wasm32-wasi/libc.a)
  list(APPEND missing "wasi-libc under ${CMAKE_SYSROOT}/lib/wasm32-wasi (Debian package wasi-libc)")
endif()
if(NOT EXISTS ${CMAKE_SYSROOT}/lib/wasm32-wasi/libc++.a OR NOT EXISTS ${CMAKE_SYSROOT}/lib/wasm32-wasi/libc++abi.a
   OR NOT IS_DIRECTORY ${CMAKE_SYSROOT}/include/wasm32-wasi/c++/v1)
  list(APPEND missing "libc++ for wasm32 (Debian packages libc++-14-dev-wasm32 libc++abi-14-dev-wasm32)")
endif()
if(NOT EXISTS ${RAVELMOOR_STB_INCLUDE_DIR}/stb_truetype.h OR NOT EXISTS ${RAVELMOOR_STB_INCLUDE_DIR}/stb_image.h)
  list(APPEND missing "stb's headers in ${RAVELMOOR_STB_INCLUDE_DIR} (Debian package libstb-dev)")
endif()
if(RAVELMOOR_WASM_CXX)
  execute_process(COMMAND ${RAVELMOOR_WASM_CXX} --target=wasm32-wasi -print-libgcc-file-name
    OUTPUT_VARIABLE runtime OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT EXISTS "${runtime}")
    list(APPEND missing "the compiler runtime for wasm32 (Debian package libclang-rt-14-dev-wasm32)")
  endif()
endif()
if(missing)
  list(JOIN missing "; " missing)
  message(FATAL_ERROR "the browser build needs ${missing}; scripts/install-deps.sh web installs them")
endif()
