// Zip packs written for the core's tests, sound or damaged on purpose:
// stored or deflated entries (zlib), with any field of their headers set by
// hand to what a damaged or hostile pack says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TestZipEntry {
    std::string name;
    std::string data;
    bool deflate = true;
    // What the headers say, where it is not the truth.
    std::optional<std::uint32_t> size = {}, crc = {}, localOffset = {};
    std::optional<std::uint16_t> method = {};
    std::uint16_t flags = 0;
    // The stream written in place of `data` compressed.
    std::optional<std::string> stream = {};
};

// A whole pack of the entries; `disk` is the number its directory's end gives
// this file and the directory's.
std::string ZipBytes(const std::vector<TestZipEntry>& entries, std::uint16_t disk = 0);
// A raw deflate stream of `data`, and one of `bytes` zero bytes.
std::string Deflated(const std::string& data);
std::string DeflatedZeros(std::uint64_t bytes);
