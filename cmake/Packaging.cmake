# The .deb, through CPack: section games, runtime dependencies from
# dpkg-shlibdeps, stripped binaries, the copyright file and the changelog.
# scripts/package.sh configures a release tree with the prefix /usr and runs it.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "ravelmoor")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Ravelmoor developers")
set(CPACK_PACKAGE_CONTACT "The Ravelmoor developers <developers@ravelmoor.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-scrolling one-on-one brawler, as a game plug-in and its player")
set(CPACK_PACKAGE_DESCRIPTION
  "Ravelmoor is a side-scrolling one-on-one brawler that ships as a run-time\n plug-in for a host game client. This package holds the module, its boundary\n header and CMake and pkg-config files for host developers, and ravelmoor-play,\n a player that shows the game in a window with stand-in art, runs it headless,\n records and replays runs and lets an autopilot play.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font the player draws its text with is found at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ravelmoor.example/")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_SOURCE_DIR}/out/packages")
set(CPACK_OUTPUT_FILE_PREFIX "${PROJECT_SOURCE_DIR}/out/packages")
include(CPack)
