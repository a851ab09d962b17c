# The Windows DLL for 64-bit hosts, with MinGW-w64 (preset windows-x64).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(RAVELMOOR_MINGW_TRIPLE x86_64-w64-mingw32)
set(RAVELMOOR_MINGW_PACKAGE g++-mingw-w64-x86-64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
