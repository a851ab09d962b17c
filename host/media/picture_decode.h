// The pictures every host reads, decoded from bytes in memory: PNG (with
// stb_image) and DDS (media/dds.h), each to RGBA, and each one's size from
// its header alone, so that a caller can refuse a picture before it is
// decoded. Standard C++ and stb only: the window, the headless runs, the
// frontend core and the browser build all decode the same files to the same
// bytes. One picture is decoded at a time (no host decodes on two threads).
// Reading files, the art budget and the stand-ins are media/images.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "render/image.h"

// The most pixels one picture may have: 8192 × 8192, eight times the game's
// largest sheet (1024 × 1024) each way, far past any detail the 800 × 600
// screen shows; no side may pass 16384.
constexpr long long kMostPicturePixels = 8192LL * 8192;
constexpr int kMostPictureSide = 16384;
// Why a picture of w × h pixels is more than a picture may have; "" when it
// is not.
std::string OversizedPicture(long long width, long long height);

// A PNG's size from the signature and IHDR chunk at its start.
constexpr std::size_t kPngHeaderBytes = 24;
bool PngSize(std::span<const std::uint8_t> head, int& width, int& height, std::string& error);
// A whole PNG file: any colour type and bit depth, interlaced or not, as
// 8-bit RGBA (16-bit channels keep their high byte). False with a short
// reason for a damaged, truncated or oversized one, which is never read
// past its end.
bool DecodePng(std::span<const std::uint8_t> file, RgbaImage& out, std::string& error);

// Which kind a file is, from its first bytes.
enum class PictureFormat { Png, Dds, Unknown };
PictureFormat PictureFormatOf(std::span<const std::uint8_t> head);
// Enough of a file's start for the size of either kind.
constexpr std::size_t kPictureHeaderBytes = 128;
// The size of a PNG or a DDS from its header.
bool PictureSize(std::span<const std::uint8_t> head, int& width, int& height, std::string& error);
// A PNG or a DDS, told by its first bytes.
bool DecodePicture(std::span<const std::uint8_t> file, RgbaImage& out, std::string& error);
// The most bytes a file of w × h pixels in the format can need for its first
// picture; a reader need never hand over more (a DDS's further mipmap levels,
// say).
std::size_t PictureReadBytes(PictureFormat format, int width, int height);
