# Shared by the two Windows toolchains: MinGW-w64's GCC for RAVELMOOR_MINGW_TRIPLE,
# finding nothing of this machine's own libraries or headers.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_CXX_COMPILER ${RAVELMOOR_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${RAVELMOOR_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${RAVELMOOR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

find_program(RAVELMOOR_MINGW_CXX ${CMAKE_CXX_COMPILER} NO_CACHE)
if(NOT RAVELMOOR_MINGW_CXX)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} not found (Debian package ${RAVELMOOR_MINGW_PACKAGE}; "
    "scripts/install-deps.sh windows installs it)")
endif()
