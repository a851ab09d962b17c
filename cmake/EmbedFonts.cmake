# Writes OUT, a C++ source that carries the font files REGULAR and BOLD as
# byte arrays and hands them out through BuiltInFont (core/core_fonts.h):
# the Windows frontend core draws its text with the same fonts as the Linux
# one, with no font file to find on the frontend's machine.
#   cmake -DOUT=file.cpp -DREGULAR=DejaVuSans.ttf -DBOLD=DejaVuSans-Bold.ttf -P EmbedFonts.cmake
function(font_array name file out)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  if(digits EQUAL 0)
    message(FATAL_ERROR "the font ${file} is empty")
  endif()
  # Forty bytes a line.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){40})" "\\1\n" bytes "${bytes}")
  set(${out} "const std::uint8_t ${name}[] = {\n${bytes}\n};\n" PARENT_SCOPE)
endfunction()

font_array(kRegular ${REGULAR} regular)
font_array(kBold ${BOLD} bold)
get_filename_component(regular_name ${REGULAR} NAME)
get_filename_component(bold_name ${BOLD} NAME)
file(WRITE ${OUT}.new "// Made by the build (cmake/EmbedFonts.cmake) from ${regular_name} and ${bold_name}.
#include \"core/core_fonts.h\"

namespace {
${regular}
${bold}
} // namespace

std::vector<std::uint8_t> BuiltInFont(bool boldWeight) {
    return boldWeight ? std::vector<std::uint8_t>(std::begin(kBold), std::end(kBold))
                      : std::vector<std::uint8_t>(std::begin(kRegular), std::end(kRegular));
}
")
file(RENAME ${OUT}.new ${OUT})
