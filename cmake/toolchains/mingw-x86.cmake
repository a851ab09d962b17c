# The Windows DLL for 32-bit hosts, with MinGW-w64 (preset windows-x86).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(RAVELMOOR_MINGW_TRIPLE i686-w64-mingw32)
set(RAVELMOOR_MINGW_PACKAGE g++-mingw-w64-i686)
# SSE2 arithmetic, not the x87's wider registers: the same game, bit for bit,
# as on x64 and Linux.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
