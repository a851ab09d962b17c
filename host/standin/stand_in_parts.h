// The painters behind PaintStandIn, one per family of textures: figures
// (everyone who walks, flies or rolls), small things (weapons, hearts, the
// button, the pointer, sparks) and the scenery with the screen frame.
#pragma once

#include <string>

#include "standin/canvas.h"

// How a figure's frames are laid out on its sheet, which decides its pose in
// each frame (walking, attacking at a height, falling down).
enum class FrameLayout {
    Brawler,  // 5 × 8: falling, three attack rows, standing, walking back and forward
    Opponent, // 4 × 4: walking 0-3, attack 4-7, falling 8-15
    Pirate,   // 6 × 3: walking 0-5, attack 6-11, falling 12-17
    Cycle,    // every frame one step of the same motion
};

enum class Extra { None, ShieldLow, ShieldHigh, Crown, Bandana, Nose, Robe, Bones, Hair, Ears };

struct FigureStyle {
    const char* label;
    Rgba body, head, accent, weapon;
    bool facesLeft;
    Extra extra;
    FrameLayout layout;
    float size; // height as a share of the frame height
};

void PaintFigure(Canvas& c, const FigureStyle& s, int frame, int frames, float originX, float originY);
void PaintSnake(Canvas& c, int frame, int frames, float originX, float originY);
void PaintBat(Canvas& c, int frame, int frames, float originX, float originY);
void PaintBarrel(Canvas& c, int frame, int frames, float originX, float originY);

void PaintArrow(Canvas& c, float originX, float originY, Rgba shaft, Rgba head, bool spear);
void PaintBottle(Canvas& c, int frame, int frames);
void PaintSpark(Canvas& c, int frame, int frames, float originX, float originY);
void PaintSplat(Canvas& c, int frame, int frames, float originX, float originY);
void PaintStalactite(Canvas& c, int frame, int frames);
void PaintHeart(Canvas& c);
void PaintButton(Canvas& c, int frame);
void PaintPointer(Canvas& c);
void PaintFrameNumber(Canvas& c, int frame, Rgba colour);

// Scenery by lower-case file stem; false if the stem is not scenery.
bool PaintScenery(Canvas& c, const std::string& stem);
// The 800 × 600 frame around the view, the view itself left transparent.
void PaintScreenFrame(Canvas& c);
// A sheet for a texture we know nothing about: a chequer with its frame number.
void PaintUnknown(Canvas& c, int frame, const std::string& stem);
