// The player's host: each call carried out, textures from the media folder or
// the stand-in art.
#include "play/player_host.h"

#include <cstdio>

#include "media/game_sound.h"
#include "media/images.h"
#include "raster/raster.h"
#include "raster/text_drawer.h"
#include "standin/stand_in_sound.h"

// Carries the game's host calls to the raster, text drawer and mixer, passing over whichever is
// absent. Textures are numbered and given their pictures in LoadTexture, and later sprites and
// size queries refer to them by that number. Loading also gathers the counts that reportStandIns
// turns into one line, so that call belongs after the first batch of loads. Two switches, drawing
// and quiet, hold back picture and sound calls separately, while all messages pass through a
// shared NoteOnce that drops repeats.
const char* const kNoMediaNote = "no media folder: stand-in art for every picture, a stand-in for every sound";

// The whole line is what is remembered, so one subject can still be noted again for a different
// reason.
void NoteOnce::operator()(const std::string& subject, const std::string& what) {
    const std::string line = subject + ": " + what;
    if (!seen_.insert(line).second) {
        return;
    }
    if (write) {
        write(line);
    } else {
        std::fprintf(stderr, "ravelmoor-play: %s\n", line.c_str());
    }
}

void WholePictureSize(const MediaFolder& media, const RecordingHost::TextureInfo& t, float& width, float& height) {
    const GridRequest request{t.frameWidth, t.frameHeight, t.originX, t.originY, t.left,
                              t.top,        t.right,       t.bottom,  t.columns, t.rows};
    // This budget lives for one call only, so measuring here spends nothing from the one a host
    // keeps for its game's pictures.
    ArtBudget budget;
    int w = 0, h = 0;
    ArtSize(media, t.path, request, budget, w, h);
    const FrameGrid grid = MakeFrameGrid(request, w, h);
    width = grid.drawWidth;
    height = grid.drawHeight;
}

PlayerHost::PlayerHost(const MediaFolder& media, NoteOnce& notes, Raster* raster, TextDrawer* text, GameSound* sound)
    : media_(media), notes_(notes), raster_(raster), text_(text), sound_(sound) {}

// The size of a frame as the picture drawn for it has it (a whole image's own size).
bool PlayerHost::GetFrameSize(int texture, float& width, float& height) {
    const FrameGrid* g = raster_ != nullptr ? raster_->grid(texture) : nullptr;
    if (g == nullptr) {
        return false;
    }
    width = g->drawWidth;
    height = g->drawHeight;
    return true;
}

int PlayerHost::LoadTexture(const std::string& path, int /*mode*/, float frameWidth, float frameHeight, float originX,
                            float originY, float left, float top, float right, float bottom, int columns, int rows) {
    // The id is taken before anything can return early or fail, so numbering stays in step with
    // the order of calls: the third load gets 3 with or without a raster, and even if the second
    // picture failed.
    const int id = ++textures_;
    if (raster_ == nullptr) {
        return id;
    }
    const GridRequest request{frameWidth, frameHeight, originX, originY, left, top, right, bottom, columns, rows};
    Art art = LoadArt(media_, path, request, &budget_);
    ++pictures_;
    if (!art.problem.empty()) {
        notes_(path, art.problem);
    }
    if (art.source == ArtSource::StandIn) {
        ++standIns_;
        if (!media_.isOpen()) {
            // Subject and text are the same for every picture here, so NoteOnce lets just one line
            // through.
            notes_("media", kNoMediaNote);
        } else if (art.problem.empty() && !listStandIns && !reported_) {
            // Counted in silence only until reportStandIns has run; a picture with a problem is
            // not counted, as its own note has been given above.
            ++missing_;
        } else if (art.problem.empty()) {
            notes_(path, "not in the media folder, drawing stand-in art");
        }
    }
    if (!raster_->setTexture(id, art.image, request)) {
        notes_(path, "cannot make a texture of it");
    }
    return id;
}

void PlayerHost::reportStandIns() {
    // Set before the early return, since from here on LoadTexture names a missing picture instead
    // of counting it.
    reported_ = true;
    if (!media_.isOpen()) {
        return; // the one note without media says it all
    }
    std::string line;
    if (missing_ > 0) {
        line = std::to_string(missing_) + " of " + std::to_string(pictures_) + " pictures are not in " + media_.root() +
               " and use stand-in art";
    }
    if (sound_ != nullptr) {
        const std::vector<std::string> sounds = sound_->standInNames();
        if (listStandIns) {
            for (const std::string& name : sounds) {
                notes_(name, "not in the media folder, playing its stand-in");
            }
        } else if (!sounds.empty()) {
            // With 3 of 40 pictures and 2 of 10 sounds missing, the two parts join with a comma
            // into one line; with no pictures missing, the sounds' part stands alone.
            line += (line.empty() ? "" : ", ") + std::to_string(sounds.size()) + " of " +
                    std::to_string(StandInSoundsAsked().size()) + " sounds play stand-ins";
        }
    }
    if (!line.empty()) {
        notes_("media", line + "; --verbose lists them");
    }
}

void PlayerHost::DrawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                            float scaleY, float u0, float v0, float u1, float v1) {
    // Loading does not check drawing_, so textures loaded during an unseen frame are ready when
    // drawing resumes.
    if (raster_ != nullptr && drawing_) {
        raster_->drawSprite(texture, x, y, frame, angle, colour, scaleX, scaleY, u0, v0, u1, v1);
    }
}

void PlayerHost::SetClip(int left, int top, int right, int bottom) {
    if (raster_ != nullptr && drawing_) {
        raster_->setClip(left, top, right, bottom);
    }
}

void PlayerHost::DrawText(const std::string& key, float x, float y, float width, float height, int format,
                          std::uint32_t colour) {
    if (raster_ != nullptr && text_ != nullptr && drawing_) {
        text_->draw(*raster_, key, x, y, width, height, format, colour);
    }
}

void PlayerHost::PlaySound(const std::string& path, float volume) {
    if (sound_ != nullptr && !quiet_) {
        sound_->playSound(path, volume);
    }
}

void PlayerHost::PlayMusic(const std::string& path, float volume) {
    if (sound_ != nullptr && !quiet_) {
        sound_->playMusic(path, volume);
    }
}

void PlayerHost::StopSound(const std::string& path) {
    // Stops are held back while quiet just as plays are, so a silent frame sends the mixer
    // nothing.
    if (sound_ != nullptr && !quiet_) {
        sound_->stop(path);
    }
}
