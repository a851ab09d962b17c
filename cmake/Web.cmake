# The browser build beside the module (src/CMakeLists.txt): the page that any
# web server can serve, assembled in site/ of the build tree after every build
# and put by `cmake --install` into the prefix (out/web for the web preset):
# index.html, the .wasm, the page's scripts, the WASI shim from npm, the
# fonts, the strings table and whatever art and sound is at hand (cmake/WebSite.cmake
# says from where). The npm packages go into npm/ of the build tree, never
# into the source tree; the tests of web/ find them there too.
find_program(RAVELMOOR_NODE NAMES node nodejs)
find_program(RAVELMOOR_NPM npm)
if(NOT RAVELMOOR_NODE OR NOT RAVELMOOR_NPM)
  message(FATAL_ERROR "the browser build needs node and npm (Debian package nodejs; "
    "scripts/install-deps.sh web installs it)")
endif()

set(RAVELMOOR_WEB_PACKAGES ${PROJECT_BINARY_DIR}/npm)
set(installed ${RAVELMOOR_WEB_PACKAGES}/node_modules/.package-lock.json)
file(MAKE_DIRECTORY ${RAVELMOOR_WEB_PACKAGES})
add_custom_command(OUTPUT ${installed}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/package.json ${PROJECT_SOURCE_DIR}/web/package-lock.json
    ${RAVELMOOR_WEB_PACKAGES}
  COMMAND ${RAVELMOOR_NPM} ci --no-audit --no-fund --loglevel=error
  DEPENDS ${PROJECT_SOURCE_DIR}/web/package.json ${PROJECT_SOURCE_DIR}/web/package-lock.json
  WORKING_DIRECTORY ${RAVELMOOR_WEB_PACKAGES} COMMENT "Installing the page's npm packages into the build tree" VERBATIM)
add_custom_target(ravelmoor_web_packages DEPENDS ${installed})

# The fonts the module's text drawer reads, the native players' own: the page
# fetches them and hands their bytes in.
find_file(RAVELMOOR_WEB_FONT DejaVuSans.ttf PATHS /usr/share/fonts PATH_SUFFIXES truetype/dejavu dejavu
  NO_CMAKE_FIND_ROOT_PATH DOC "TrueType font for the page's text")
find_file(RAVELMOOR_WEB_BOLD_FONT DejaVuSans-Bold.ttf PATHS /usr/share/fonts PATH_SUFFIXES truetype/dejavu dejavu
  NO_CMAKE_FIND_ROOT_PATH DOC "Bold TrueType font for the page's titles")
if(NOT RAVELMOOR_WEB_FONT OR NOT RAVELMOOR_WEB_BOLD_FONT)
  message(FATAL_ERROR "the browser build needs DejaVuSans.ttf and DejaVuSans-Bold.ttf (Debian package "
    "fonts-dejavu-core; scripts/install-deps.sh web installs it)")
endif()

# Assembled on every build: the media folder is looked for each time.
set(RAVELMOOR_WEB_SITE ${PROJECT_BINARY_DIR}/site)
add_custom_target(ravelmoor_web_site ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DSITE=${RAVELMOOR_WEB_SITE} -DMODULE=$<TARGET_FILE:ravelmoor>
    -DPACKAGES=${RAVELMOOR_WEB_PACKAGES}/node_modules -DWORK=${PROJECT_BINARY_DIR}/standins
    "-DFONTS=${RAVELMOOR_WEB_FONT}|${RAVELMOOR_WEB_BOLD_FONT}"
    -P ${PROJECT_SOURCE_DIR}/cmake/WebSite.cmake
  COMMENT "Assembling the page in ${RAVELMOOR_WEB_SITE}" VERBATIM)
add_dependencies(ravelmoor_web_site ravelmoor ravelmoor_web_packages)

# The folders the page fills are replaced, not merged with an older page's.
install(CODE "foreach(dir js vendor media fonts)
  file(REMOVE_RECURSE \"\${CMAKE_INSTALL_PREFIX}/\${dir}\")
endforeach()")
install(DIRECTORY ${RAVELMOOR_WEB_SITE}/ DESTINATION .)
