// MP3 through libmpg123, fed from memory: the file's bytes go in a block at a
// time as the decoder asks for them, and it hands back float samples at the
// file's own rate. Quiet: a damaged frame it skips is ours to name, once.
#include <mpg123.h>

#include <algorithm>
#include <cstring>

#include "media/sound_decode.h"

namespace {
// Bytes of the file handed to the decoder at a time.
constexpr std::size_t kFeedBytes = 16384;

struct HandleFree {
    void operator()(mpg123_handle* h) const { mpg123_delete(h); }
};
using Handle = std::unique_ptr<mpg123_handle, HandleFree>;

class Mp3Reader final : public SoundReader {
public:
    Mp3Reader(Handle handle, const std::vector<std::uint8_t>& file) : handle_(std::move(handle)), file_(file) {}

    // Decodes up to the first format, which names the rate; false when the
    // file ends first.
    bool start(std::string& error) {
        for (;;) {
            std::size_t done = 0;
            const int r = mpg123_read(handle_.get(), nullptr, 0, &done);
            if (r == MPG123_NEW_FORMAT) {
                long rate = 0;
                int encoding = 0;
                mpg123_getformat(handle_.get(), &rate, &channels_, &encoding);
                if (encoding != MPG123_ENC_FLOAT_32 || channels_ < 1 || channels_ > 2 || rate < kLeastSoundRate ||
                    rate > kMostSoundRate) {
                    error = "an MPEG format that cannot be mixed";
                    return false;
                }
                rate_ = static_cast<int>(rate);
                return true;
            }
            if (r == MPG123_NEED_MORE && feed()) {
                continue;
            }
            if (r == MPG123_OK || r == MPG123_NEED_MORE || r == MPG123_DONE) {
                error = "no MPEG audio frame in it";
            } else {
                error = mpg123_strerror(handle_.get());
            }
            return false;
        }
    }

    bool read(float* stereo, std::size_t most, std::size_t& got, std::string& error) override {
        got = 0;
        const std::size_t channels = static_cast<std::size_t>(channels_);
        while (got < most && !ended_) {
            std::size_t done = 0;
            const int r =
                mpg123_read(handle_.get(), block_, std::min(sizeof block_, (most - got) * channels * 4), &done);
            const std::size_t frames = done / (4 * channels);
            for (std::size_t i = 0; i < frames; ++i, ++got) {
                std::memcpy(&stereo[2 * got], &block_[i * channels * 4], 4);
                std::memcpy(&stereo[2 * got + 1], &block_[(i * channels + channels - 1) * 4], 4);
            }
            if (r == MPG123_NEED_MORE) {
                ended_ = !feed();
            } else if (r == MPG123_DONE) {
                ended_ = true;
            } else if (r == MPG123_NEW_FORMAT) {
                error = "its format changes part of the way through";
                return false;
            } else if (r != MPG123_OK) {
                // A stream the decoder gives up on ends there, as far as it
                // could be played; one that gave nothing at all cannot be.
                if (played_ + got == 0) {
                    error = mpg123_strerror(handle_.get());
                    return false;
                }
                ended_ = true;
            }
        }
        played_ += got;
        return true;
    }

private:
    // The next block of the file; false when all of it has gone in.
    bool feed() {
        if (fed_ >= file_.size()) {
            return false;
        }
        const std::size_t n = std::min(kFeedBytes, file_.size() - fed_);
        if (mpg123_feed(handle_.get(), file_.data() + fed_, n) != MPG123_OK) {
            return false;
        }
        fed_ += n;
        return true;
    }

    Handle handle_;
    const std::vector<std::uint8_t>& file_;
    std::size_t fed_ = 0, played_ = 0;
    int channels_ = 0;
    bool ended_ = false;
    unsigned char block_[16384];
};
} // namespace

bool IsMp3File(const std::vector<std::uint8_t>& file) {
    if (file.size() >= 3 && std::memcmp(file.data(), "ID3", 3) == 0) {
        return true;
    }
    return file.size() >= 2 && file[0] == 0xFF && (file[1] & 0xE0) == 0xE0;
}

std::unique_ptr<SoundReader> OpenMp3(const std::vector<std::uint8_t>& file, std::string& error) {
    // Once for the whole program, before the first decoder (a no-op in later
    // releases of the library).
    static const int initialised = mpg123_init();
    int code = initialised;
    Handle handle(code == MPG123_OK ? mpg123_new(nullptr, &code) : nullptr);
    if (handle == nullptr) {
        error = std::string("no MP3 decoder: ") + mpg123_plain_strerror(code);
        return nullptr;
    }
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(handle.get());
    if (mpg123_format2(handle.get(), 0, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32) != MPG123_OK ||
        mpg123_open_feed(handle.get()) != MPG123_OK) {
        error = std::string("no MP3 decoder: ") + mpg123_strerror(handle.get());
        return nullptr;
    }
    auto reader = std::make_unique<Mp3Reader>(std::move(handle), file);
    if (!reader->start(error)) {
        return nullptr;
    }
    return reader;
}
