// Reading a zip pack: the end of its central directory found from the end of
// the file (a ZIP64 one where the sizes need it), every entry of the
// directory checked against the file before the pack is taken, and an
// entry's stream read or inflated with zlib into a buffer of exactly the
// bytes asked for.
//
// [SECTION] Bytes of the file
// [SECTION] The directory
// [SECTION] The entries
// [SECTION] Reading an entry
#include "core/zip_pack.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>

#include "media/sound_bank.h"

namespace {
constexpr std::uint32_t kEndSignature = 0x06054b50, kZip64EndSignature = 0x06064b50,
                        kZip64LocatorSignature = 0x07064b50, kEntrySignature = 0x02014b50, kLocalSignature = 0x04034b50;
constexpr std::size_t kEndBytes = 22, kZip64EndBytes = 56, kZip64LocatorBytes = 20, kEntryBytes = 46, kLocalBytes = 30,
                      kMostCommentBytes = 65535;
constexpr std::uint16_t kZip64Extra = 0x0001;
constexpr std::uint16_t kStored = 0, kDeflated = 8;
constexpr std::uint16_t kEncrypted = 1;

// [SECTION] Bytes of the file -----------------------------------------------------------------
std::uint64_t Le(const std::uint8_t* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    }
    return v;
}

bool ReadAt(std::ifstream& f, std::uint64_t at, std::uint8_t* out, std::size_t n) {
    f.clear();
    f.seekg(static_cast<std::streamoff>(at));
    f.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    return f && static_cast<std::size_t>(f.gcount()) == n;
}

// An entry's name as a log line may show it: printable ASCII, and not too long.
std::string Shown(const std::string& name) {
    std::string s;
    for (const char c : name.substr(0, 160)) {
        s += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return name.size() > 160 ? s + "..." : s;
}

std::string Megabytes(std::uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MB";
}

// The most an entry may hold, by its kind: a sound's bound, else a picture's.
std::uint64_t MostFor(const std::string& name) {
    std::string end = name.size() >= 4 ? name.substr(name.size() - 4) : name;
    for (char& c : end) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return end == ".wav" || end == ".mp3" ? kMostSoundFileBytes : kMostPackEntryBytes;
}

// [SECTION] The directory ---------------------------------------------------------------------
struct Directory {
    std::uint64_t offset = 0, size = 0, count = 0;
    std::uint64_t end = 0; // where the records after it begin: nothing of an entry lies past it
};

// The directory's place from the records at the end of the file.
bool FindDirectory(std::ifstream& f, std::uint64_t fileSize, Directory& d, std::string& why) {
    const std::size_t tail = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kEndBytes + kMostCommentBytes));
    std::vector<std::uint8_t> t(tail);
    if (tail < kEndBytes || !ReadAt(f, fileSize - tail, t.data(), tail)) {
        why = "it is not a zip (too short to be one)";
        return false;
    }
    // The last end record whose comment fits in the file.
    std::size_t at = tail - kEndBytes + 1;
    do {
        --at;
    } while (at > 0 && !(Le(&t[at], 4) == kEndSignature && at + kEndBytes + Le(&t[at + 20], 2) <= tail));
    if (Le(&t[at], 4) != kEndSignature || at + kEndBytes + Le(&t[at + 20], 2) > tail) {
        why = "it is not a zip, or it is cut short (the end of its directory is missing)";
        return false;
    }
    const std::uint8_t* e = &t[at];
    const std::uint64_t endAt = fileSize - tail + at;
    d = Directory{Le(e + 16, 4), Le(e + 12, 4), Le(e + 10, 2), endAt};
    const bool zip64 = d.count == 0xFFFF || d.size == 0xFFFFFFFF || d.offset == 0xFFFFFFFF;
    if (!zip64) {
        if (Le(e + 4, 2) != 0 || Le(e + 6, 2) != 0 || Le(e + 8, 2) != d.count) {
            why = "it is one part of a zip spread over several files";
            return false;
        }
        return true;
    }
    std::uint8_t locator[kZip64LocatorBytes], record[kZip64EndBytes];
    if (endAt < kZip64LocatorBytes || !ReadAt(f, endAt - kZip64LocatorBytes, locator, sizeof locator) ||
        Le(locator, 4) != kZip64LocatorSignature) {
        why = "its directory's end names a ZIP64 record that is not there";
        return false;
    }
    const std::uint64_t recordAt = Le(locator + 8, 8);
    if (recordAt > endAt - kZip64LocatorBytes || endAt - kZip64LocatorBytes - recordAt < kZip64EndBytes ||
        !ReadAt(f, recordAt, record, sizeof record) || Le(record, 4) != kZip64EndSignature) {
        why = "its ZIP64 directory record is damaged";
        return false;
    }
    if (Le(locator + 4, 4) != 0 || Le(record + 16, 4) != 0 || Le(record + 20, 4) != 0 ||
        Le(record + 24, 8) != Le(record + 32, 8)) {
        why = "it is one part of a zip spread over several files";
        return false;
    }
    d = Directory{Le(record + 48, 8), Le(record + 40, 8), Le(record + 32, 8), recordAt};
    return true;
}

// [SECTION] The entries -----------------------------------------------------------------------
struct Listed {
    std::string name;
    std::uint16_t flags = 0, method = 0;
    std::uint32_t crc = 0;
    std::uint64_t packed = 0, size = 0, local = 0;
};

// One entry of the directory at `p`, no further than `end`; its length in `used`.
bool ParseEntry(const std::uint8_t* p, const std::uint8_t* end, Listed& l, std::size_t& used) {
    if (static_cast<std::size_t>(end - p) < kEntryBytes || Le(p, 4) != kEntrySignature) {
        return false;
    }
    const std::size_t nameBytes = Le(p + 28, 2), extraBytes = Le(p + 30, 2), commentBytes = Le(p + 32, 2);
    used = kEntryBytes + nameBytes + extraBytes + commentBytes;
    if (static_cast<std::size_t>(end - p) < used) {
        return false;
    }
    l.flags = static_cast<std::uint16_t>(Le(p + 8, 2));
    l.method = static_cast<std::uint16_t>(Le(p + 10, 2));
    l.crc = static_cast<std::uint32_t>(Le(p + 16, 4));
    l.packed = Le(p + 20, 4);
    l.size = Le(p + 24, 4);
    l.local = Le(p + 42, 4);
    l.name.assign(reinterpret_cast<const char*>(p + kEntryBytes), nameBytes);
    // A ZIP64 extra field holds, in this order, each of the three that did not fit.
    std::uint64_t* const wide[] = {&l.size, &l.packed, &l.local};
    const std::uint8_t* x = p + kEntryBytes + nameBytes;
    const std::uint8_t* xEnd = x + extraBytes;
    bool widened = false;
    while (xEnd - x >= 4) {
        const std::size_t id = Le(x, 2), length = Le(x + 2, 2);
        if (static_cast<std::size_t>(xEnd - x - 4) < length) {
            return false;
        }
        if (id == kZip64Extra && !widened) {
            const std::uint8_t* v = x + 4;
            for (std::uint64_t* field : wide) {
                if (*field == 0xFFFFFFFF) {
                    if (v + 8 > x + 4 + length) {
                        return false;
                    }
                    *field = Le(v, 8);
                    v += 8;
                }
            }
            widened = true;
        }
        x += 4 + length;
    }
    return !std::any_of(std::begin(wide), std::end(wide), [](const std::uint64_t* w) { return *w == 0xFFFFFFFF; });
}

// Why an entry that lies inside the file cannot be used; empty when it can.
std::string Unusable(const Listed& l) {
    if (l.name.find('\\') != std::string::npos) {
        return "its name has a backslash";
    }
    if (!MediaPathParts(l.name)) {
        return "its path could lead out of the pack";
    }
    if ((l.flags & kEncrypted) != 0) {
        return "it is encrypted";
    }
    if (l.method != kStored && l.method != kDeflated) {
        return "it is compressed by method " + std::to_string(l.method) + ", neither stored nor deflate";
    }
    if (l.method == kStored && l.packed != l.size) {
        return "it is stored, and its two sizes differ";
    }
    if (l.size > MostFor(l.name)) {
        return "it holds more than " + Megabytes(MostFor(l.name));
    }
    return {};
}

std::string LowerPath(const std::vector<std::string>& parts) {
    std::string lower;
    for (const std::string& part : parts) {
        if (!lower.empty()) {
            lower += '/';
        }
        for (const char c : part) {
            lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    return lower;
}
} // namespace

std::shared_ptr<ZipPack> ZipPack::Open(const std::string& path, std::string& error, std::vector<std::string>& skipped) {
    std::shared_ptr<ZipPack> pack(new ZipPack());
    const auto fail = [&error, &path](const std::string& why) {
        error = "pack " + path + ": " + why;
        return nullptr;
    };
    std::error_code ec;
    const std::filesystem::path file(std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
    if (!std::filesystem::is_regular_file(file, ec)) {
        return fail(ec ? ec.message() : std::string("it is not a file"));
    }
    const std::uint64_t fileSize = std::filesystem::file_size(file, ec);
    pack->file_.open(file, std::ios::binary);
    if (ec || !pack->file_) {
        return fail("it cannot be read");
    }
    if (fileSize == 0) {
        return fail("it is empty");
    }
    Directory d;
    if (std::string why; !FindDirectory(pack->file_, fileSize, d, why)) {
        return fail(why);
    }
    if (d.offset > d.end || d.size > d.end - d.offset) {
        return fail("it is cut short or damaged (its directory lies outside the file)");
    }
    if (d.size > kMostPackDirectoryBytes) {
        return fail("its directory is larger than " + Megabytes(kMostPackDirectoryBytes));
    }
    if (d.count == 0) {
        return fail("it is empty (no files in it)");
    }
    std::vector<std::uint8_t> listing(static_cast<std::size_t>(d.size));
    if (!ReadAt(pack->file_, d.offset, listing.data(), listing.size())) {
        return fail("its directory cannot be read");
    }
    std::uint64_t declared = 0;
    const std::uint8_t* p = listing.data();
    const std::uint8_t* const end = listing.data() + listing.size();
    for (std::uint64_t i = 0; i < d.count; ++i) {
        Listed l;
        std::size_t used = 0;
        if (!ParseEntry(p, end, l, used)) {
            return fail("its directory is damaged at entry " + std::to_string(i + 1));
        }
        p += used;
        // Every entry's stream lies between its local header and the directory.
        std::uint8_t local[kLocalBytes] = {};
        const bool inside = l.local <= d.offset && d.offset - l.local >= kLocalBytes &&
                            ReadAt(pack->file_, l.local, local, sizeof local) && Le(local, 4) == kLocalSignature;
        const std::uint64_t data = l.local + kLocalBytes + Le(local + 26, 2) + Le(local + 28, 2);
        if (!inside || data > d.offset || l.packed > d.offset - data) {
            return fail("it is cut short or damaged (entry " + Shown(l.name) + " lies outside the file)");
        }
        if (l.name.empty() || (l.name.back() == '/' && l.size == 0)) {
            continue; // a folder
        }
        if (const std::string why = Unusable(l); !why.empty()) {
            skipped.push_back("pack entry " + Shown(l.name) + " left out: " + why);
            continue;
        }
        if (pack->entries_.count(l.name) != 0) {
            skipped.push_back("pack entry " + Shown(l.name) +
                              " left out: the pack has an entry of that name before it");
            continue;
        }
        declared += l.size;
        if (declared > kMostPackBytes) {
            return fail("its files hold more than " + Megabytes(kMostPackBytes));
        }
        pack->entries_[l.name] = Entry{data, l.packed, l.size, l.crc, l.method == kDeflated};
        // Two names that differ only in case: the first in byte order wins.
        auto [slot, added] = pack->names_.emplace(LowerPath(*MediaPathParts(l.name)), l.name);
        if (!added && l.name < slot->second) {
            slot->second = l.name;
        }
    }
    return pack;
}

std::optional<std::string> ZipPack::find(const std::string& lowerPath) const {
    auto it = names_.find(lowerPath);
    return it != names_.end() ? std::optional<std::string>(it->second) : std::nullopt;
}

// [SECTION] Reading an entry ------------------------------------------------------------------
bool ZipPack::read(const std::string& entry, std::size_t most, std::vector<std::uint8_t>& out,
                   std::string& error) const {
    out.clear();
    auto it = entries_.find(entry);
    if (it == entries_.end()) {
        error = entry + ": not in the pack";
        return false;
    }
    const Entry& e = it->second;
    // Exactly the bytes asked for, never past what the directory declares,
    // which is within its bound.
    out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(most, e.size)));
    std::string why;
    bool ok = e.deflated ? inflateInto(e, out, why) : ReadAt(file_, e.data, out.data(), out.size());
    if (!e.deflated && !ok) {
        why = "it cannot be read";
    }
    if (ok && out.size() == e.size && crc32(0, out.data(), static_cast<uInt>(out.size())) != e.crc) {
        ok = false;
        why = "it is damaged (its checksum differs)";
    }
    if (!ok) {
        out.clear();
        error = Shown(entry) + ": " + why;
    }
    return ok;
}

// Inflates no more than fills `out`; a stream that ends before it is full, or
// that holds more than the entry's size, is damaged.
bool ZipPack::inflateInto(const Entry& e, std::vector<std::uint8_t>& out, std::string& why) const {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        why = "no inflater";
        return false;
    }
    std::uint8_t in[65536], spare[1];
    std::uint64_t at = e.data, left = e.packed;
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const bool whole = out.size() == e.size;
    bool ok = true, ended = false;
    // Once `out` is full, for a whole entry: whether the stream holds more.
    bool checkingEnd = false;
    while (ok && !ended) {
        if (z.avail_out == 0) {
            if (!whole || checkingEnd) {
                break;
            }
            checkingEnd = true;
            z.next_out = spare;
            z.avail_out = sizeof spare;
        }
        if (z.avail_in == 0 && left > 0) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof in, left));
            if (!ReadAt(file_, at, in, n)) {
                why = "it cannot be read";
                ok = false;
                break;
            }
            at += n;
            left -= n;
            z.next_in = in;
            z.avail_in = static_cast<uInt>(n);
        }
        const int r = inflate(&z, Z_NO_FLUSH);
        if (r == Z_STREAM_END) {
            ended = true;
        } else if (r == Z_BUF_ERROR && z.avail_in == 0 && left == 0) {
            why = "it is damaged (its stream ends early)";
            ok = false;
        } else if (r != Z_OK && r != Z_BUF_ERROR) {
            why = std::string("it is damaged (") + (z.msg != nullptr ? z.msg : "its stream cannot be inflated") + ")";
            ok = false;
        }
    }
    if (ok && checkingEnd && z.avail_out == 0) {
        why = "it is damaged (it holds more than its directory says)";
        ok = false;
    } else if (ok && !checkingEnd && z.avail_out > 0) {
        why = "it is damaged (it holds less than its directory says)";
        ok = false;
    }
    inflateEnd(&z);
    return ok;
}
