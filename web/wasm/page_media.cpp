// The page's art files and the choice of a texture's picture (page_media.h).
#include "page_media.h"

#include <algorithm>
#include <span>

#include "media/dds.h"
#include "media/images.h"
#include "media/picture_decode.h"
#include "standin/stand_in_art.h"

namespace page {
namespace {
// Only A to Z change, whatever the locale, and other bytes pass through. Both the stored names and
// the looked-up keys go through here, which is what makes the match ignore case.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The same name as a PNG, in place of the DDS the game names.
std::string PngName(const std::string& name) {
    // A dot counts as an extension only after the last slash: "art/ball.dds" gives "art/ball.png",
    // but "a.b/c" gives "a.b/c.png".
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    return (dot == std::string::npos || (slash != std::string::npos && dot < slash) ? name : name.substr(0, dot)) +
           ".png";
}

// Why a picture of w × h pixels is passed over, from its size alone, as the
// native choice judges it; empty when it can be used.
std::string Unfit(long long w, long long h, const GridRequest& request, std::size_t budgetLeft) {
    if (std::string why = OversizedPicture(w, h); !why.empty()) {
        return why;
    }
    if (static_cast<std::size_t>(w * h) * 4 > budgetLeft) {
        return "more than is left of what a game's pictures may take";
    }
    const FrameGrid grid = MakeFrameGrid(request, static_cast<int>(w), static_cast<int>(h));
    if (grid.cellWidth < 1 || grid.cellHeight < 1) {
        return "too small for its grid: a frame has less than a pixel";
    }
    return {};
}
} // namespace

// Turns a game path into the form the files are stored under: "Media\Art//./Ball.DDS" becomes
// "art/ball.dds". No key is given for an absolute path, one with a colon or a NUL, or one with
// nothing left.
std::optional<std::string> MediaKey(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos ||
        path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    std::string part;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        // The step past the end acts as a closing slash, so the last part is stored by the same
        // code as the others.
        const char c = i < path.size() ? path[i] : '/';
        if (c != '/' && c != '\\') {
            part += LowerAscii(c);
            continue;
        }
        // Refused outright, not resolved, even where the path would stay inside the folder, as in
        // "a/../b".
        if (part == "..") {
            return std::nullopt;
        }
        if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    }
    // Only the first "media" goes: "media/media/x" becomes "media/x".
    if (!parts.empty() && parts.front() == "media") {
        parts.erase(parts.begin());
    }
    if (parts.empty()) {
        return std::nullopt;
    }
    std::string key;
    for (const std::string& p : parts) {
        key += (key.empty() ? "" : "/") + p;
    }
    return key;
}

PageMedia::PageMedia() : budgetLeft_(kArtBudgetBytes) {}

// The name is lower-cased but not put through MediaKey, so it must already have forward slashes
// and no leading "media/" to be found. A repeated name replaces the earlier file.
void PageMedia::add(const std::string& name, std::vector<std::uint8_t> bytes) {
    std::string key;
    for (const char c : name) {
        key += LowerAscii(c);
    }
    files_[key] = std::move(bytes);
}

const std::vector<std::uint8_t>* PageMedia::find(const std::string& key) const {
    auto it = files_.find(key);
    return it != files_.end() ? &it->second : nullptr;
}

PageArt PageMedia::load(const std::string& path, const GridRequest& request) {
    PageArt art;
    const auto key = MediaKey(path);
    for (const bool dds : {true, false}) {
        if (!key) {
            break;
        }
        const std::string name = dds ? *key : PngName(*key);
        const std::vector<std::uint8_t>* file = find(name);
        if (file == nullptr) {
            continue;
        }
        const std::span<const std::uint8_t> bytes(*file);
        std::string error;
        int w = 0, h = 0;
        // The order matters: the size is read and judged before anything is decoded, so an unfit
        // picture costs no decoding. The middle test also clears `error` when the picture fits.
        if (!(dds ? DdsSize(bytes, w, h, error) : PngSize(bytes, w, h, error)) ||
            !(error = Unfit(w, h, request, budgetLeft_)).empty() ||
            !(dds ? DecodeDds(bytes, art.image, error) : DecodePng(bytes, art.image, error))) {
            art.problem += (art.problem.empty() ? "" : "; ") + name + ": " + error;
            // Drops whatever a failed decode left behind before the next try.
            art.image = RgbaImage();
            continue;
        }
        budgetLeft_ -= std::min(budgetLeft_, art.image.pixels.size());
        art.from = dds ? ArtFrom::Dds : ArtFrom::Png;
        return art;
    }
    art.image = PaintStandIn(path, request);
    art.from = ArtFrom::StandIn;
    return art;
}

} // namespace page
