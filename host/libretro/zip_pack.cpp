// Reading a zip pack with libzip.
#include "libretro/zip_pack.h"

#include <zip.h>

#include <algorithm>
#include <cctype>

// Opens a zip once, builds two maps from its directory and serves entries from them afterwards.
// Open fills names_ and indices_ in one pass; find turns a lower-case path into the entry's stored
// name, and read takes that stored name, not the lower-case path, to reach the bytes. The archive
// handle stays open as long as the object lives, because read opens entries through it.
ZipPack::~ZipPack() {
    if (archive_ != nullptr) {
        zip_discard(archive_);
    }
}

std::shared_ptr<ZipPack> ZipPack::Open(const std::string& path, std::string& error) {
    int code = 0;
    zip* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (archive == nullptr) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error = "cannot read pack " + path + ": " + zip_error_strerror(&e);
        zip_error_fini(&e);
        return nullptr;
    }
    // The constructor is private, so make_shared cannot be used. The handle is handed over at
    // once, so the destructor frees it however the loop below ends.
    std::shared_ptr<ZipPack> pack(new ZipPack());
    pack->archive_ = archive;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (name == nullptr || *name == '\0' || name[std::char_traits<char>::length(name) - 1] == '/') {
            continue; // folders
        }
        // The same rules as a media folder's paths: nothing that could leave it.
        const auto parts = MediaPathParts(name);
        if (!parts) {
            continue;
        }
        std::string lower;
        for (const std::string& part : *parts) {
            if (!lower.empty()) {
                lower += '/';
            }
            for (const char c : part) {
                // tolower is undefined for negative values, which a plain char can hold for
                // non-ASCII bytes, hence the cast.
                lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        // Two names that differ only in case: the first in byte order wins.
        auto [slot, added] = pack->names_.emplace(lower, name);
        // With "a.png" and "A.png" the second wins in either order, as 'A' is 65 and 'a' is 97.
        if (!added && std::string(name) < slot->second) {
            slot->second = name;
        }
        pack->indices_[name] = static_cast<unsigned long>(i);
    }
    return pack;
}

std::optional<std::string> ZipPack::find(const std::string& lowerPath) const {
    auto it = names_.find(lowerPath);
    return it != names_.end() ? std::optional<std::string>(it->second) : std::nullopt;
}

bool ZipPack::read(const std::string& entry, std::size_t most, std::vector<std::uint8_t>& out,
                   std::string& error) const {
    out.clear();
    auto it = indices_.find(entry);
    if (it == indices_.end()) {
        error = entry + ": not in the pack";
        return false;
    }
    zip_file_t* file = zip_fopen_index(archive_, it->second, 0);
    if (file == nullptr) {
        error = entry + ": " + zip_strerror(archive_);
        return false;
    }
    // The sizes in a zip's directory are the pack's word, not a promise: the
    // bytes are read in blocks, and never past the bound.
    const std::size_t limit = std::min(most, kMostPackEntryBytes);
    std::uint8_t block[65536];
    bool ok = true;
    // Reaching the limit is no error: the start of the entry is returned with true. For a limit of
    // 70000 the first call asks for 65536 bytes, the next for at most 4464.
    while (out.size() < limit) {
        const zip_int64_t got =
            zip_fread(file, block, static_cast<zip_uint64_t>(std::min(sizeof block, limit - out.size())));
        if (got < 0) {
            error = entry + ": " + zip_file_strerror(file);
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        out.insert(out.end(), block, block + got);
    }
    zip_fclose(file);
    return ok;
}
