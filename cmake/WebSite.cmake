# Assembles the browser page in SITE (cmake -P, run by the web build):
#   cmake -DSOURCE=<tree> -DSITE=<folder> -DMODULE=<ravelmoor.wasm> -DPACKAGES=<node_modules>
#         -DWORK=<scratch folder> -DFONTS=<regular.ttf>|<bold.ttf> -P cmake/WebSite.cmake
# Environment, read on every build:
#   RAVELMOOR_MEDIA   a media folder whose .dds, .png, .wav and .mp3 files are shipped as they
#                     are, for the module to choose from as the native players do
#                     (scripts/web-media.sh) (default: Media in the source tree, when it exists)
#   CXX               the machine's own compiler (default c++), which builds the stand-in
#                     sound generator to write the sounds the media folder lacks
# The stand-in art is painted by the module itself, from the native players' painters.
foreach(var SOURCE SITE MODULE PACKAGES WORK FONTS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "WebSite.cmake needs -D${var}=...")
  endif()
endforeach()

# ---- The module, the page, its scripts, the WASI shim, the fonts, the strings table ----
set(shim ${PACKAGES}/@bjorn3/browser_wasi_shim/dist)
if(NOT EXISTS ${shim}/index.js)
  message(FATAL_ERROR "the WASI shim is missing from ${PACKAGES}")
endif()
file(REMOVE_RECURSE ${SITE}/js ${SITE}/vendor)
file(MAKE_DIRECTORY ${SITE}/js ${SITE}/vendor/browser_wasi_shim ${SITE}/fonts)
file(COPY_FILE ${MODULE} ${SITE}/ravelmoor.wasm ONLY_IF_DIFFERENT)
file(COPY ${SOURCE}/web/index.html ${SOURCE}/web/style.css DESTINATION ${SITE})
# Every script of the page, in its folders: they import each other by path.
file(COPY ${SOURCE}/web/src/ DESTINATION ${SITE}/js FILES_MATCHING PATTERN "*.js")
file(GLOB shim_scripts ${shim}/*.js)
file(COPY ${shim_scripts} DESTINATION ${SITE}/vendor/browser_wasi_shim)
# The fonts under the names the page asks for.
string(REPLACE "|" ";" fonts "${FONTS}")
list(GET fonts 0 regular)
list(GET fonts 1 bold)
file(COPY_FILE ${regular} ${SITE}/fonts/regular.ttf ONLY_IF_DIFFERENT)
file(COPY_FILE ${bold} ${SITE}/fonts/bold.ttf ONLY_IF_DIFFERENT)
if(EXISTS ${SOURCE}/data/strings.txt)
  file(COPY_FILE ${SOURCE}/data/strings.txt ${SITE}/strings.txt ONLY_IF_DIFFERENT)
else()
  message(NOTICE "web: no data/strings.txt yet; the page shows text keys as they are")
  file(WRITE ${SITE}/strings.txt "")
endif()

# ---- Art and sound: the media folder's files, then the stand-in sounds ------------
set(art ${WORK}/sounds)
file(REMOVE_RECURSE ${art})
file(MAKE_DIRECTORY ${art})
# The stand-in sounds: the player's own generator, built for this machine, writes them.
set(cxx "$ENV{CXX}")
if(cxx STREQUAL "")
  set(cxx c++)
endif()
execute_process(COMMAND ${cxx} -std=c++20 -O2 -I ${SOURCE}/host ${SOURCE}/player/tools/export_sounds.cpp
    ${SOURCE}/host/standin/stand_in_sound.cpp ${SOURCE}/host/standin/stand_in_tune.cpp -o ${WORK}/export-sounds
  RESULT_VARIABLE rc)
if(rc EQUAL 0)
  execute_process(COMMAND ${WORK}/export-sounds ${art} RESULT_VARIABLE rc)
endif()
if(NOT rc EQUAL 0)
  message(NOTICE "web: the stand-in sounds could not be made with ${cxx}; "
    "the page is silent where the media folder has no sound")
  file(GLOB sounds ${art}/*.wav)
  if(sounds)
    file(REMOVE ${sounds})
  endif()
endif()

set(media "$ENV{RAVELMOOR_MEDIA}")
if(media STREQUAL "" AND IS_DIRECTORY ${SOURCE}/Media)
  set(media ${SOURCE}/Media)
endif()
if(NOT media STREQUAL "" AND NOT IS_DIRECTORY "${media}")
  message(FATAL_ERROR "media folder ${media} is not a folder")
endif()
execute_process(COMMAND ${SOURCE}/scripts/web-media.sh ${SITE}/media "${media}" ${art} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the media folder could not be made")
endif()

file(SIZE ${SITE}/ravelmoor.wasm bytes)
math(EXPR kib "(${bytes} + 1023) / 1024")
file(GLOB media_files ${SITE}/media/*)
list(FILTER media_files EXCLUDE REGEX "/index\\.json$")
list(LENGTH media_files count)
message(STATUS "web: the page in ${SITE} (${kib} KiB module, ${count} media files)")
