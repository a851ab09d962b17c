# Makes the content the Windows frontend cores play beside the Linux one, in
# OUT: a media folder (OUT/Media) of the player's exported stand-in art and
# sounds, with its music as an MP3 at 44.1 kHz, the hero as a DXT5 DDS and the
# first background as a DXT1 one, and the same folder as a zip pack
# (OUT/pack.zip); and the same again with the music a WAV at 44.1 kHz
# (OUT/wav/Media, OUT/wav/pack.zip).
# PLAYER and MODULE: the Linux player and its module.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/Media)
execute_process(COMMAND ${PLAYER} --module ${MODULE} --export-art ${OUT}/Media --export-sounds ${OUT}/Media
  OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT EXISTS ${OUT}/Media/Heart.png OR NOT EXISTS ${OUT}/Media/Music_01.wav)
  message(FATAL_ERROR "the player did not export its art and sounds (${rc})")
endif()

find_program(SOX sox)
find_program(CONVERT convert)
if(NOT SOX OR NOT CONVERT)
  message(FATAL_ERROR "sox and ImageMagick's convert make the MP3 and the DDS files (Debian packages sox "
    "libsox-fmt-mp3 imagemagick; scripts/install-deps.sh test installs them)")
endif()
# dir: the media folder; name: the file made; ARGN: the command that makes it
# from the file it replaces, which goes.
function(convert_media dir name replaced)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc ERROR_VARIABLE error)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${dir}/${name})
    message(FATAL_ERROR "cannot make ${name}: ${error}")
  endif()
  file(REMOVE ${dir}/${replaced})
endfunction()
convert_media(${OUT}/Media KV_Tobrin.dds KV_Tobrin.png
  ${CONVERT} KV_Tobrin.png -alpha set -define dds:compression=dxt5 -define dds:mipmaps=0 KV_Tobrin.dds)
convert_media(${OUT}/Media KV_Background01.dds KV_Background01.png
  ${CONVERT} KV_Background01.png -alpha off -define dds:compression=dxt1 -define dds:mipmaps=0 KV_Background01.dds)
file(COPY ${OUT}/Media DESTINATION ${OUT}/wav)
convert_media(${OUT}/Media Music_01.mp3 Music_01.wav ${SOX} Music_01.wav -r 44100 -c 2 Music_01.mp3)
# The WAV music at 44.1 kHz in stereo too: not the stand-in tune's own samples.
convert_media(${OUT}/wav/Media Music_44k.wav Music_01.wav ${SOX} Music_01.wav -r 44100 -c 2 -b 16 Music_44k.wav)
file(RENAME ${OUT}/wav/Media/Music_44k.wav ${OUT}/wav/Media/Music_01.wav)

find_program(ZIP zip)
if(NOT ZIP)
  message(FATAL_ERROR "zip makes the pack (Debian package zip; scripts/install-deps.sh test installs it)")
endif()
foreach(dir ${OUT} ${OUT}/wav)
  execute_process(COMMAND ${ZIP} -q -r -X pack.zip Media WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot write ${dir}/pack.zip")
  endif()
endforeach()
