# The Windows build beside the DLL (src/CMakeLists.txt): the console hosts
# built with clang for the Microsoft C++ ABI, with no C run-time start-up,
# so that they check the DLL's layout as a host of the Microsoft compiler
# would meet it:
#   ravelmoor-check.exe        plays a few seconds and prints a summary; ships beside the DLL
#   ravelmoor-wine-tests.exe   the cases the test suite runs under Wine (RAVELMOOR_WINE_TEST_HOST)
# and, with RAVELMOOR_WINE_TEST_HOST, the frontend core's small test frontend
# (tests/libretro) built with MinGW from the Linux one's sources:
#   ravelmoor-core-runs.exe    the sessions the test suite holds against the Linux core's
# and, beside them, the player's files checked through their Windows side:
#   ravelmoor-files-check.exe
# `cmake --install` puts the DLL and the check host (and the test hosts) in the prefix.
option(RAVELMOOR_WINE_TEST_HOST "Also build the host the test suite runs under Wine" OFF)

find_program(RAVELMOOR_HOST_CLANG NAMES clang-14 clang DOC "The compiler of the Microsoft-ABI hosts")
find_program(RAVELMOOR_LLD_LINK NAMES lld-link-14 lld-link DOC "Their linker")
if(NOT RAVELMOOR_HOST_CLANG OR NOT RAVELMOOR_LLD_LINK)
  message(FATAL_ERROR "the Windows hosts need clang-14 and lld-link (Debian packages clang-14 lld-14; "
    "scripts/install-deps.sh windows installs them)")
endif()
set(mingw_lib ${CMAKE_FIND_ROOT_PATH}/lib)
if(NOT EXISTS ${mingw_lib}/libkernel32.a OR NOT EXISTS ${mingw_lib}/libmsvcrt.a)
  message(FATAL_ERROR "no MinGW import libraries under ${mingw_lib} (Debian package ${RAVELMOOR_MINGW_PACKAGE})")
endif()

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # MinGW's import libraries carry no SEH tables, and there is no __chkstk.
  set(host_target --target=i686-pc-windows-msvc -mno-stack-arg-probe)
  set(host_link /safeseh:no)
else()
  set(host_target --target=x86_64-pc-windows-msvc)
  set(host_link "")
endif()
set(host_flags ${host_target} -std=c++20 -O2 -fno-exceptions -fno-rtti -Wall -Wextra -Wpedantic
  $<$<BOOL:${RAVELMOOR_WERROR}>:-Werror> -isystem ${PROJECT_SOURCE_DIR}/tests/windows/msvc_std
  -I ${PROJECT_SOURCE_DIR}/include -I ${PROJECT_SOURCE_DIR}/tests/windows)

# name: the program; source: its one file, from the top of the tree.
function(ravelmoor_msvc_host name source)
  set(obj ${CMAKE_CURRENT_BINARY_DIR}/hosts/${name}.obj)
  set(exe ${PROJECT_BINARY_DIR}/${name}.exe)
  add_custom_command(OUTPUT ${obj}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/hosts
    COMMAND ${RAVELMOOR_HOST_CLANG} ${host_flags} -MD -MF ${obj}.d -c ${PROJECT_SOURCE_DIR}/${source} -o ${obj}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} DEPFILE ${obj}.d
    COMMENT "Compiling ${source} for the Microsoft C++ ABI" VERBATIM COMMAND_EXPAND_LISTS)
  add_custom_command(OUTPUT ${exe}
    COMMAND ${RAVELMOOR_LLD_LINK} -nologo /out:${exe} /entry:main /subsystem:console ${host_link} ${obj}
      ${mingw_lib}/libkernel32.a ${mingw_lib}/libmsvcrt.a
    DEPENDS ${obj} COMMENT "Linking ${name}.exe" VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${exe})
  install(PROGRAMS ${exe} DESTINATION .)
endfunction()

ravelmoor_msvc_host(ravelmoor-check tests/windows/check_host.cpp)
if(RAVELMOOR_WINE_TEST_HOST)
  ravelmoor_msvc_host(ravelmoor-wine-tests tests/windows/wine_tests.cpp)
  # A frontend opens the core through the C API alone, so MinGW's own
  # compiler serves; statically linked like the core.
  set(core_tests ${PROJECT_SOURCE_DIR}/tests/libretro)
  add_executable(ravelmoor-core-runs ${core_tests}/core_runs.cpp ${core_tests}/test_frontend.cpp
    ${core_tests}/core_library_windows.cpp)
  target_include_directories(ravelmoor-core-runs PRIVATE ${PROJECT_SOURCE_DIR}/host ${PROJECT_SOURCE_DIR})
  target_link_options(ravelmoor-core-runs PRIVATE -static -static-libgcc -static-libstdc++)
  set_target_properties(ravelmoor-core-runs PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  install(TARGETS ravelmoor-core-runs RUNTIME DESTINATION .)
  # The player's files through the Windows side of their seam.
  if(RAVELMOOR_HOSTS)
    add_executable(ravelmoor-files-check ${PROJECT_SOURCE_DIR}/tests/windows/files_check.cpp)
    target_link_libraries(ravelmoor-files-check PRIVATE ravelmoor_player_media)
    target_link_options(ravelmoor-files-check PRIVATE -static -static-libgcc -static-libstdc++)
    # Optimised at link time as the host libraries it links are (host/CMakeLists.txt).
    ravelmoor_release_lto(ravelmoor-files-check)
    set_target_properties(ravelmoor-files-check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
    install(TARGETS ravelmoor-files-check RUNTIME DESTINATION .)
  endif()
endif()

install(TARGETS ravelmoor LIBRARY DESTINATION . RUNTIME DESTINATION .)
