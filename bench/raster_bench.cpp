// The raster's frame against the floor of storing each covered pixel once.
//
// Each level is played by the autopilot up to a busy moment, and so are the
// four busier ones (a fight, a fade, the boss, the rescue), as the frame
// benchmark does. From each, a window of frames is played into a recording
// host and its host calls kept, with the stand-in art painted for every
// texture it loaded. Then, taken in turn and repeated, the median of:
//   raster  beginFrame and the frame's calls (sprites, clips, text) drawn;
//   floor   the picture cleared, then one plain 32-bit store for every pixel
//           of every draw's clipped screen rectangle.
// It prints each moment's µs a frame, the ratio raster / floor (and to the
// same rectangles copied by memcpy, a stricter floor), the pixels
// a frame covers, and the raster's frame against the 1.8 ms the SDL
// software renderer took for a drawn frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "client/client.h"
#include "module/recording_host.h"
#include "moments.h"
#include "raster/raster.h"
#include "raster/text_drawer.h"
#include "standin/stand_in_art.h"

namespace {
constexpr int kWindow = 30; // frames kept from each moment
constexpr double kDt = 1.0 / 60.0;
constexpr int kTakes = 21;
constexpr int kWindowsPerTake = 4;
constexpr double kSdlFrameMicroseconds = 1800; // the old software renderer's drawn frame
constexpr double kGoalRatio = 1.5, kGoalMicroseconds = 360;

using Clock = std::chrono::steady_clock;

struct Moment {
    GameWorld world;
    std::uint32_t scoreWord = 0;
    std::vector<RecordingHost::TextureInfo> textures;
    std::vector<std::vector<HostCall>> frames;
    std::vector<std::vector<ClipRect>> covered; // each frame's drawn rectangles
    double pixelsPerFrame = 0;
    bool found = false;
};
Moment g_moments[kBenchMoments];

// Keeps the compiler from dropping stores nobody reads.
void Escape(void* p) {
    asm volatile("" : : "g"(p) : "memory");
}

std::vector<std::uint8_t> FileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

GridRequest RequestOf(const RecordingHost::TextureInfo& t) {
    return GridRequest{t.frameWidth, t.frameHeight, t.originX, t.originY, t.left,
                       t.top,        t.right,       t.bottom,  t.columns, t.rows};
}

void Restore(const Moment& m) {
    RestoreMoment(m.world, m.scoreWord);
}

void Record(Moment& m) {
    IMiniGameClient* c = TheClient();
    RecordingHost rec;
    rec.keepCalls = true;
    // A whole picture is as big as its stand-in, as in a run that draws.
    rec.wholePictureSize = [](const RecordingHost::TextureInfo& t, float& w, float& h) {
        int iw = 0, ih = 0;
        StandInSize(t.path, RequestOf(t), iw, ih);
        w = static_cast<float>(iw), h = static_cast<float>(ih);
    };
    ApplyModuleLoadDefaults();
    FixRandomSeed(1);
    c->Initialize(&rec, 0, 0);
    Restore(m);
    for (int f = 0; f < kWindow; ++f) {
        rec.clear();
        PressPattern(c, f);
        c->Update(kDt);
        c->RenderFrame();
        m.frames.push_back(rec.calls());
    }
    m.textures = rec.textures();
}

void Draw(Raster& raster, TextDrawer& text, const std::vector<HostCall>& calls) {
    raster.beginFrame();
    for (const HostCall& k : calls) {
        switch (k.op) {
        case HostOp::DrawSprite:
            raster.drawSprite(k.texture, k.x, k.y, k.frame, k.angle, k.colour, k.scaleX, k.scaleY, k.u0, k.v0, k.u1,
                              k.v1);
            break;
        case HostOp::SetClip:
            raster.setClip(k.clip[0], k.clip[1], k.clip[2], k.clip[3]);
            break;
        case HostOp::DrawText:
            text.draw(raster, k.text, k.x, k.y, k.width, k.height, k.format, k.colour);
            break;
        default:
            break;
        }
    }
    text.endFrame();
}

// The floor: the picture cleared, then each covered rectangle stored once
// in plain 32-bit words; or, for comparison, copied once from a row of
// words by the C library's memcpy (which may use wider stores than ours).
void Floor(std::uint32_t* picture, const std::uint32_t* source, const std::vector<ClipRect>& rects, bool copy) {
    std::fill(picture, picture + Raster::kPixels, 0xFF000000u);
    std::uint32_t value = 0xFF202020u;
    for (const ClipRect& r : rects) {
        for (int y = r.top; y < r.bottom; ++y) {
            std::uint32_t* row = picture + static_cast<std::size_t>(y) * kScreenWidth;
            if (copy) {
                std::memcpy(row + r.left, source + r.left, static_cast<std::size_t>(r.right - r.left) * 4);
            } else {
                std::fill(row + r.left, row + r.right, value);
            }
        }
        value += 0x010101u;
    }
    Escape(picture);
}

double Microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double RasterTake(Raster& raster, TextDrawer& text, const Moment& m) {
    const Clock::time_point start = Clock::now();
    for (int w = 0; w < kWindowsPerTake; ++w) {
        for (const std::vector<HostCall>& frame : m.frames) {
            Draw(raster, text, frame);
            Escape(raster.pixels());
        }
    }
    return Microseconds(Clock::now() - start) / (kWindowsPerTake * static_cast<double>(m.frames.size()));
}

double FloorTake(std::uint32_t* picture, const std::uint32_t* source, const Moment& m, bool copy) {
    const Clock::time_point start = Clock::now();
    for (int w = 0; w < kWindowsPerTake; ++w) {
        for (const std::vector<ClipRect>& rects : m.covered) {
            Floor(picture, source, rects, copy);
        }
    }
    return Microseconds(Clock::now() - start) / (kWindowsPerTake * static_cast<double>(m.covered.size()));
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
    // A moment's number (1 to 8) measures that one alone, for a profiler.
    const int only = argc > 1 ? std::atoi(argv[1]) : 0;
    if (only < 0 || only > kBenchMoments) {
        std::fprintf(stderr, "ravelmoor_raster_bench: the moment is a number from 1 to %d\n", kBenchMoments);
        return 2;
    }
    FindMoments(BenchMoments(), [](std::size_t i) {
        Moment& m = g_moments[i];
        m.world = World();
        m.world.SoundAliasTable.clear();
        m.scoreWord = ScoreWord();
        m.found = true;
    });
    StringTable strings;
    strings.parse(kDefaultStrings);
    std::string error;
    std::vector<std::unique_ptr<Raster>> rasters;
    std::vector<std::unique_ptr<TextDrawer>> texts;
    const std::vector<std::uint8_t> regular = FileBytes(RAVELMOOR_FONT_FILE),
                                    bold = FileBytes(RAVELMOOR_BOLD_FONT_FILE);
    for (Moment& m : g_moments) {
        auto raster = std::make_unique<Raster>();
        auto text = std::make_unique<TextDrawer>(strings);
        if (m.found) {
            Record(m);
            for (std::size_t id = 0; id < m.textures.size(); ++id) {
                const GridRequest request = RequestOf(m.textures[id]);
                raster->setTexture(static_cast<int>(id) + 1, PaintStandIn(m.textures[id].path, request), request);
            }
            if (!text->open(regular, bold, error)) {
                std::fprintf(stderr, "ravelmoor_raster_bench: %s: text is left out\n", error.c_str());
            }
            // The floor's rectangles, and every line laid out once before timing.
            std::vector<ClipRect> rects;
            raster->drawnRects = &rects;
            std::size_t pixels = 0;
            for (const std::vector<HostCall>& frame : m.frames) {
                rects.clear();
                Draw(*raster, *text, frame);
                for (const ClipRect& r : rects) {
                    pixels += static_cast<std::size_t>(r.right - r.left) * static_cast<std::size_t>(r.bottom - r.top);
                }
                m.covered.push_back(rects);
            }
            raster->drawnRects = nullptr;
            m.pixelsPerFrame = static_cast<double>(pixels) / static_cast<double>(m.frames.size());
        }
        rasters.push_back(std::move(raster));
        texts.push_back(std::move(text));
    }

    std::vector<std::uint32_t> picture(Raster::kPixels), source(kScreenWidth, 0xFF406080u);
    std::vector<double> drawn[kBenchMoments], floors[kBenchMoments], ratios[kBenchMoments], copies[kBenchMoments];
    for (int take = 0; take < kTakes; ++take) {
        for (int i = 0; i < kBenchMoments; ++i) {
            const Moment& m = g_moments[i];
            if (!m.found || (only != 0 && i + 1 != only)) {
                continue;
            }
            double r = 0, f = 0;
            if (take % 2 == 0) {
                r = RasterTake(*rasters[i], *texts[i], m);
                f = FloorTake(picture.data(), source.data(), m, false);
            } else {
                f = FloorTake(picture.data(), source.data(), m, false);
                r = RasterTake(*rasters[i], *texts[i], m);
            }
            drawn[i].push_back(r);
            floors[i].push_back(f);
            ratios[i].push_back(r / f);
            copies[i].push_back(r / FloorTake(picture.data(), source.data(), m, true));
        }
    }

    std::printf("| moment | raster µs | floor µs | ratio | ratio to memcpy | covered pixels/frame | screens | "
                "against 1.8 ms |\n|---|---|---|---|---|---|---|---|\n");
    double worstRatio = 0, worstFrame = 0;
    bool all = true;
    for (int i = 0; i < kBenchMoments; ++i) {
        const Moment& m = g_moments[i];
        if (only != 0 && i + 1 != only) {
            continue;
        }
        if (!m.found) {
            std::printf("| %s | not reached | | | | | | |\n", kBenchMomentNames[i]);
            all = false;
            continue;
        }
        const double r = Median(drawn[i]), ratio = Median(ratios[i]);
        worstRatio = std::max(worstRatio, ratio);
        worstFrame = std::max(worstFrame, r);
        std::printf("| %s | %.1f | %.1f | %.2f | %.2f | %.0f | %.2f | %.3f |\n", kBenchMomentNames[i], r,
                    Median(floors[i]), ratio, Median(copies[i]), m.pixelsPerFrame,
                    m.pixelsPerFrame / static_cast<double>(Raster::kPixels), r / kSdlFrameMicroseconds);
    }
    std::printf("\nmedians of %d takes a moment of %d frames each, the raster and the floor in turn\n", kTakes,
                kWindow * kWindowsPerTake);
    std::printf("goal: the raster at most %.1f times the floor: %s (worst %.2f)\n", kGoalRatio,
                all && worstRatio <= kGoalRatio ? "met" : "MISSED", worstRatio);
    std::printf("goal: a drawn frame under %.0f µs: %s (slowest %.1f µs, %.1f times faster than SDL's 1.8 ms)\n",
                kGoalMicroseconds, all && worstFrame < kGoalMicroseconds ? "met" : "MISSED", worstFrame,
                kSdlFrameMicroseconds / worstFrame);
    std::fflush(stdout);
    return std::ferror(stdout) != 0 ? 1 : 0;
}
