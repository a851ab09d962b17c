# Where an installed tree puts things, Debian's way for a game:
#   games/ravelmoor-play                    the player
#   <libdir>/ravelmoor/libravelmoor.so      the module (multiarch under /usr)
#   include/ravelmoor/minigame.h            the boundary header
#   share/ravelmoor/                        strings.txt and the player's data
#   <libdir>/cmake/Ravelmoor/, <libdir>/pkgconfig/ravelmoor.pc   for host developers
#   share/doc/ravelmoor/                    the README, the host guide, the example host
# The player finds the module and its data from its own place, so the tree
# can be moved anywhere.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(RAVELMOOR_INSTALL_GAMESDIR "games" CACHE STRING "Where the player is installed, under the prefix")
set(RAVELMOOR_INSTALL_MODULEDIR "${CMAKE_INSTALL_LIBDIR}/ravelmoor")
set(RAVELMOOR_INSTALL_DATADIR "${CMAKE_INSTALL_DATAROOTDIR}/ravelmoor")
set(RAVELMOOR_MODULE_INSTALL_PATH "${RAVELMOOR_INSTALL_MODULEDIR}/libravelmoor.so")

# Paths from the player's folder, compiled into it for the installed tree.
file(RELATIVE_PATH RAVELMOOR_PLAYER_TO_MODULE "/prefix/${RAVELMOOR_INSTALL_GAMESDIR}" "/prefix/${RAVELMOOR_MODULE_INSTALL_PATH}")
file(RELATIVE_PATH RAVELMOOR_PLAYER_TO_DATA "/prefix/${RAVELMOOR_INSTALL_GAMESDIR}" "/prefix/${RAVELMOOR_INSTALL_DATADIR}")

install(TARGETS ravelmoor LIBRARY DESTINATION ${RAVELMOOR_INSTALL_MODULEDIR} COMPONENT runtime)
install(FILES include/ravelmoor/minigame.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ravelmoor COMPONENT runtime)
install(FILES data/strings.txt DESTINATION ${RAVELMOOR_INSTALL_DATADIR} COMPONENT runtime)

# ---- For host developers: a CMake package and a pkg-config file -------------
set(RAVELMOOR_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/Ravelmoor")
set(RAVELMOOR_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/ravelmoor")
file(RELATIVE_PATH RAVELMOOR_CONFIG_TO_PREFIX "/prefix/${RAVELMOOR_CMAKEDIR}" "/prefix")
string(REGEX REPLACE "/$" "" RAVELMOOR_CONFIG_TO_PREFIX "${RAVELMOOR_CONFIG_TO_PREFIX}")
configure_file(cmake/RavelmoorConfig.cmake.in ${CMAKE_BINARY_DIR}/package/RavelmoorConfig.cmake @ONLY)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/RavelmoorConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${CMAKE_BINARY_DIR}/package/RavelmoorConfig.cmake ${CMAKE_BINARY_DIR}/package/RavelmoorConfigVersion.cmake
  DESTINATION ${RAVELMOOR_CMAKEDIR} COMPONENT runtime)
# pkg-config prints paths as they are written, so the file names the prefix the
# tree is installed to (/usr for the .deb), written at install time; a path
# relative to the file itself would come out as .../pkgconfig/../../../include.
set(RAVELMOOR_PC_PREFIX "@RAVELMOOR_PC_PREFIX@") # kept for the install step
configure_file(cmake/ravelmoor.pc.in ${CMAKE_BINARY_DIR}/package/ravelmoor.pc.in @ONLY)
install(CODE "set(RAVELMOOR_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${CMAKE_BINARY_DIR}/package/ravelmoor.pc.in\" \"${CMAKE_BINARY_DIR}/package/ravelmoor.pc\" @ONLY)"
  COMPONENT runtime)
install(FILES ${CMAKE_BINARY_DIR}/package/ravelmoor.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT runtime)

# ---- Documents of the package ---------------------------------------------------
# Beside the copyright and changelog: the README, the host developer's guide and
# the example host, so that the installed SDK can be used on its own.
install(FILES data/debian/copyright README.md docs/hosting.md DESTINATION ${RAVELMOOR_DOCDIR} COMPONENT runtime)
install(FILES examples/minimal-host/CMakeLists.txt examples/minimal-host/minimal_host.cpp
  DESTINATION ${RAVELMOOR_DOCDIR}/examples/minimal-host COMPONENT runtime)
# Debian keeps the changelog (a native package's, since we are upstream) and the
# man page compressed, with no name or time stamp inside.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
function(ravelmoor_gzip source name destination)
  set(out ${CMAKE_BINARY_DIR}/package/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${CMAKE_BINARY_DIR}/package/${name}
    COMMAND ${GZIP_EXECUTABLE} -9nf ${CMAKE_BINARY_DIR}/package/${name}
    DEPENDS ${source} VERBATIM)
  add_custom_target(ravelmoor_gzip_${name} ALL DEPENDS ${out})
  install(FILES ${out} DESTINATION ${destination} COMPONENT runtime)
endfunction()
ravelmoor_gzip(data/debian/changelog changelog ${RAVELMOOR_DOCDIR})
ravelmoor_gzip(data/ravelmoor-play.6 ravelmoor-play.6 ${CMAKE_INSTALL_MANDIR}/man6)
