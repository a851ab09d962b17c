// PNG files made in memory with stb_image_write, for every host: an RGBA
// picture with its alpha, and the raster's opaque picture. Writing them to
// disk is media/images.h (WritePng, WritePicturePng), which keeps the rules
// every file the player writes follows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/image.h"

// The PNG of an RGBA picture (colour type 6). False with a reason for an
// empty picture or one that stb cannot encode.
bool EncodePng(const RgbaImage& image, std::vector<std::uint8_t>& out, std::string& error);
// The PNG of `width` × `height` words 0x..RRGGBB, rows top to bottom with no
// padding, as the raster draws them. It is written as RGB (colour type 2),
// so whatever the top byte holds, no pixel of the file is transparent.
bool EncodePicturePng(const std::uint32_t* pixels, int width, int height, std::vector<std::uint8_t>& out,
                      std::string& error);
