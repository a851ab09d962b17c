// Stand-in figures and small things. A figure stands with its feet on the
// frame's origin row, its body beside the origin point, and strikes in the
// direction it faces; its pose follows the frame's place on the sheet.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "standin/stand_in_parts.h"

namespace {
constexpr float kPi = 3.14159265f;
const Rgba kOutline = Hex(0x101010);
const Rgba kWhite = Hex(0xFFFFFF);

// ---- Poses ------------------------------------------------------------------
struct Pose {
    enum Kind { Stand, Walk, Attack, Fall } kind = Stand;
    float t = 0;    // progress through the motion, 0 to 1
    int height = 2; // of an attack: 4 high, 2 medium, 1 low
};

// Turns a frame number into a motion and its progress, following the sheet order each layout uses.
// Motions that end run from 0 to 1 inclusive; repeating walks stop one step short, so the last
// frame leads back into the first.
Pose PoseOf(FrameLayout layout, int frame, int frames) {
    // Divides by n - 1 so the last of n frames reaches exactly 1; a single frame stays at 0.
    auto at = [](int i, int n) { return n <= 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1); };
    switch (layout) {
    case FrameLayout::Brawler: {
        const int row = frame / 5, col = frame % 5;
        // The fall is eight frames long: the five of row 0 give 0 to 4/7, and frames 9, 14 and 19
        // carry on with 5/7, 6/7 and 1.
        if (row == 0) {
            return {Pose::Fall, at(col, 8), 2};
        }
        // Has to be tested before the attack rows, because these three frames are the last column
        // of rows 1 to 3.
        if (frame == 9 || frame == 14 || frame == 19) {
            return {Pose::Fall, at(4 + row, 8), 2};
        }
        if (row >= 1 && row <= 3) {
            // Four frames a row, with t at 0, 1/3, 2/3 and 1. Row 1 strikes high, row 2 low and
            // row 3 at medium height.
            return {Pose::Attack, at(col, 4), row == 1 ? 4 : (row == 2 ? 1 : 2)};
        }
        if (row == 6 || row == 7) {
            return {Pose::Walk, static_cast<float>(col) / 5.0f, 2};
        }
        return {Pose::Stand, static_cast<float>(col) / 4.0f, 2};
    }
    case FrameLayout::Opponent:
        // Too few frames for the walk, attack and fall blocks below, so a short sheet only
        // breathes.
        if (frames < 16) {
            return {Pose::Stand, static_cast<float>(frame) / std::max(1, frames), 2};
        }
        if (frame < 4) {
            return {Pose::Walk, frame / 4.0f, 2};
        }
        if (frame < 8) {
            // Frames 4 to 7 are the attack; frames 8 to 15 then run the fall from 0 to 1.
            return {Pose::Attack, at(frame - 4, 4), 2};
        }
        return {Pose::Fall, at(frame - 8, 8), 2};
    case FrameLayout::Pirate:
        if (frame < 6) {
            return {Pose::Walk, frame / 6.0f, 2};
        }
        if (frame < 12) {
            // Six frames over a five-step scale: t runs 0, 0.25, 0.5, 0.75, 1, and the cap holds
            // the sixth at 1 instead of 1.25.
            return {Pose::Attack, std::min(1.0f, at(frame - 6, 5)), 2};
        }
        return {Pose::Fall, at(frame - 12, 6), 2};
    case FrameLayout::Cycle:
        break;
    }
    return {Pose::Walk, static_cast<float>(frame) / std::max(1, frames), 2};
}

void Label(Canvas& c, float cx, float top, const char* label, int scale, Rgba colour) {
    const int w = Canvas::textWidth(label, scale);
    int x = static_cast<int>(cx) - w / 2;
    // The inner max keeps the upper bound from dropping below 0, which std::clamp requires. A
    // label wider than the frame starts at its left edge and is cut on the right.
    x = std::clamp(x, 0, std::max(0, c.width() - w));
    // Five dots of letter height plus a two-pixel gap above `top`, then pushed down if that would
    // leave the frame.
    int y = static_cast<int>(top) - 5 * scale - 2;
    y = std::max(y, 1);
    // The dark copy goes first, one pixel down and right, so the coloured letters lie over their
    // own shadow.
    c.text(x + 1, y + 1, label, scale, kOutline);
    c.text(x, y, label, scale, colour);
}

// Centres the digits on x; y is their top row.
void Number(Canvas& c, int x, int y, int value, int scale, Rgba colour) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    c.text(x - Canvas::textWidth(digits, scale) / 2, y, digits, scale, colour);
}
} // namespace

// ---- Figures ----------------------------------------------------------------
void PaintFigure(Canvas& c, const FigureStyle& s, int frame, int frames, float originX, float originY) {
    const Pose pose = PoseOf(s.layout, frame, frames);
    const float h = static_cast<float>(c.height()), w = static_cast<float>(c.width());
    // The size is a share of the frame's height, and nearly every other measure follows from H and
    // W, so a figure keeps its proportions in any frame.
    const float H = s.size * h;
    const float W = H * 0.4f;
    const float dir = s.facesLeft ? -1.0f : 1.0f;
    // Raised to at least H so that the head fits: in a 100-high frame with size 0.7, an origin row
    // of 50 puts the feet at 70. The size must not exceed 1, or the clamp's bounds would be
    // reversed.
    const float foot = std::clamp(originY, H, h); // the row below the lowest pixel
    // Either way the body starts to the right of the origin, by 40 per cent of the spare width
    // when facing left and by a tenth of its own width when facing right.
    float left = s.facesLeft ? originX + (w - W) * 0.4f : originX + W * 0.1f;
    left = std::clamp(left, 0.0f, std::max(0.0f, w - W));
    float cx = left + W / 2;

    Rgba body = s.body, head = s.head, accent = s.accent;
    if (pose.kind == Pose::Fall) {
        const float dark = 1.0f - 0.35f * pose.t;
        body = Shade(body, dark), head = Shade(head, dark), accent = Shade(accent, dark);
        // In an eight-frame fall the first five frames stagger (t up to 4/7) and the last three
        // lie down (from 5/7).
        if (pose.t >= 0.7f) {
            // Lying on the ground, head towards the back.
            const float len = H * 0.8f, thick = W * 0.5f, r = W * 0.32f;
            // Fallen backwards, the head at the back end, all of it inside the frame.
            float back = cx - dir * len * 0.5f;
            // The head lies behind this point and is 2 * r across, so that much room plus one
            // pixel is kept at the edge it falls towards.
            back = dir > 0 ? std::max(back, 2 * r + 1) : std::min(back, w - 2 * r - 1);
            const float x0 = back;
            // The body runs from the back point towards the facing side; taking the smaller end
            // gives rect its left edge in both directions.
            c.rect(static_cast<int>(std::min(x0, x0 + dir * len)), static_cast<int>(foot - thick),
                   static_cast<int>(len), static_cast<int>(thick), body);
            const float hx = x0 - dir * r;
            c.circle(hx, foot - thick * 0.6f, r, head);
            c.line(hx - 3, foot - thick * 0.6f - 3, hx + 3, foot - thick * 0.6f + 3, 1.5f, kOutline);
            c.line(hx - 3, foot - thick * 0.6f + 3, hx + 3, foot - thick * 0.6f - 3, 1.5f, kOutline);
            // A lying figure keeps its frame number but gets no limbs, weapon or name, hence the
            // early return.
            Number(c, static_cast<int>(cx), static_cast<int>(foot - thick + 2), frame, W >= 30 ? 2 : 1, kWhite);
            return;
        }
        cx -= dir * pose.t * W * 0.8f; // staggering back
        cx = std::clamp(cx, W / 2, std::max(W / 2, w - W / 2));
    }

    // The staggering figure sinks as it falls: at t 4/7 it is about 74 per cent of its height. The
    // heights below are measured up from foot, so the feet stay put.
    float figureH = pose.kind == Pose::Fall ? H * (1.0f - 0.45f * pose.t) : H;
    if (pose.kind == Pose::Stand) {
        figureH -= 2.0f * std::sin(pose.t * 2 * kPi); // breathing
    }
    const float r = W * 0.32f;
    // Places the top of the head circle exactly figureH above the feet.
    const float headY = foot - figureH + r;
    const float shoulder = headY + r * 1.6f;
    const float hip = foot - figureH * 0.42f;
    // At least two pixels, so limbs still show on very small frames.
    const float limb = std::max(2.0f, W * 0.2f);

    // Legs.
    float swing = 0;
    if (pose.kind == Pose::Walk) {
        // A full sine over the cycle: legs together at t 0 and 0.5, widest at 0.25 and 0.75. The
        // legs below use it with opposite signs.
        swing = std::sin(pose.t * 2 * kPi) * W * 0.45f;
    } else if (pose.kind == Pose::Attack) {
        swing = W * 0.3f * dir;
    }
    // Lines end in a half disc of radius limb / 2, so stopping that much higher puts the sole on
    // the foot row. The two legs get different shades to tell them apart.
    c.line(cx - W * 0.15f, hip, cx - W * 0.15f - swing, foot - limb / 2, limb, Shade(body, 0.7f));
    c.line(cx + W * 0.15f, hip, cx + W * 0.15f + swing, foot - limb / 2, limb, Shade(body, 0.8f));

    // Body, robe or ribs.
    if (s.extra == Extra::Robe) {
        // Painted after the legs and before the torso, so it hides the legs while the body stays
        // visible on top.
        c.triangle(cx, shoulder - 2, cx - W * 0.6f, foot, cx + W * 0.6f, foot, accent);
    }
    c.rect(static_cast<int>(cx - W * 0.3f), static_cast<int>(shoulder - r * 0.4f), static_cast<int>(W * 0.6f),
           static_cast<int>(hip - shoulder + r * 0.6f), body);
    if (s.extra == Extra::Bones) {
        for (float y = shoulder + 3; y < hip - 2; y += 5) {
            c.line(cx - W * 0.25f, y, cx + W * 0.25f, y, 1.5f, kOutline);
        }
    }

    // The back arm, then the weapon arm.
    const float armBack = pose.kind == Pose::Walk ? -swing : 0.0f;
    c.line(cx - dir * W * 0.2f, shoulder, cx - dir * W * 0.2f + armBack, hip, limb * 0.8f, Shade(head, 0.85f));
    // The resting hand and upright weapon are the defaults; attack and walk override only what
    // they need before the arm is drawn.
    float hx = cx + dir * W * 0.35f, hy = hip - 2;
    float weapon = W * 0.5f, wdx = 0.3f * dir, wdy = -1.0f; // held upright
    if (pose.kind == Pose::Attack) {
        // A high blow lands at the top of the head, a low one 22 per cent of the height above the
        // ground, and others just under the shoulder.
        const float strikeY = pose.height == 4 ? headY - r : (pose.height == 1 ? foot - figureH * 0.22f : shoulder + 2);
        // With four attack frames (t 0, 1/3, 2/3, 1) this gives one of winding up, two of the blow
        // and one of recovery. The second blow frame reaches further, 1.6 W against 1.2 W.
        if (pose.t < 0.3f) { // winding up
            hx = cx - dir * W * 0.1f, hy = headY - r * 0.5f;
            wdx = -dir * 0.6f, wdy = -0.8f;
        } else if (pose.t <= 0.75f) { // the blow
            hx = cx + dir * W * 0.8f, hy = strikeY;
            weapon = W * (pose.t < 0.5f ? 1.2f : 1.6f);
            wdx = dir, wdy = 0;
        } else {
            hx = cx + dir * W * 0.5f, hy = shoulder + r;
            wdx = dir * 0.8f, wdy = 0.5f;
        }
    } else if (pose.kind == Pose::Walk) {
        hx += swing * 0.5f;
    }
    c.line(cx + dir * W * 0.2f, shoulder, hx, hy, limb * 0.8f, head);
    c.line(hx, hy, hx + wdx * weapon, hy + wdy * weapon, std::max(2.0f, limb * 0.5f), s.weapon);
    // A lighter knob on the tip shows where the weapon ends.
    c.circle(hx + wdx * weapon, hy + wdy * weapon, std::max(1.5f, limb * 0.4f), Shade(s.weapon, 1.5f));

    // Head and what sits on it.
    if (s.extra == Extra::Hair) {
        // Drawn before the head and shifted to its back, so the head covers the part that would
        // hide the face.
        c.ellipse(cx - dir * r * 0.4f, headY + r * 0.8f, r * 1.1f, r * 1.6f, accent);
    }
    if (s.extra == Extra::Ears) {
        c.triangle(cx - r, headY, cx - r * 1.9f, headY - r * 1.2f, cx - r * 0.3f, headY - r * 0.4f, head);
        c.triangle(cx + r, headY, cx + r * 1.9f, headY - r * 1.2f, cx + r * 0.3f, headY - r * 0.4f, head);
    }
    c.circle(cx, headY, r, head);
    c.circle(cx + dir * r * 0.45f, headY - r * 0.15f, std::max(1.0f, r * 0.18f),
             s.extra == Extra::Bones ? kOutline : Hex(0xFFFFFF));
    c.pixel(static_cast<int>(cx + dir * r * 0.5f), static_cast<int>(headY - r * 0.15f), kOutline);
    switch (s.extra) {
    case Extra::Crown:
        c.rect(static_cast<int>(cx - r), static_cast<int>(headY - r * 1.3f), static_cast<int>(2 * r),
               static_cast<int>(r * 0.5f), accent);
        // Three points at -0.7, 0 and 0.7 radii, each 0.6 radii wide, standing on the band.
        for (int k = -1; k <= 1; ++k) {
            c.triangle(cx + k * r * 0.7f - r * 0.3f, headY - r * 1.3f, cx + k * r * 0.7f + r * 0.3f, headY - r * 1.3f,
                       cx + k * r * 0.7f, headY - r * 2.0f, accent);
        }
        break;
    case Extra::Bandana:
        c.rect(static_cast<int>(cx - r), static_cast<int>(headY - r * 0.9f), static_cast<int>(2 * r),
               static_cast<int>(r * 0.5f), accent);
        break;
    case Extra::Nose:
        c.circle(cx + dir * r * 1.05f, headY + r * 0.2f, r * 0.45f, accent);
        break;
    case Extra::ShieldLow:
    case Extra::ShieldHigh: {
        // Only the height tells the two shields apart: level with the face, or a quarter of the
        // figure's height above the ground.
        const float sy = s.extra == Extra::ShieldHigh ? headY - r * 0.2f : foot - figureH * 0.25f;
        c.ellipse(cx + dir * W * 0.55f, sy, W * 0.22f, figureH * 0.16f, accent);
        c.circle(cx + dir * W * 0.55f, sy, W * 0.07f, Shade(accent, 0.5f));
        break;
    }
    default:
        break;
    }

    Number(c, static_cast<int>(cx), static_cast<int>(shoulder + 2), frame, W >= 30 ? 2 : 1, kWhite);
    // The name comes last so nothing covers it, and starts higher over a crown, whose points reach
    // two radii above the head's centre. It uses s.body rather than the local body, so it does not
    // darken during a fall.
    Label(c, cx, headY - r * (s.extra == Extra::Crown ? 2.0f : 1.0f), s.label, W >= 30 ? 2 : 1, Shade(s.body, 1.4f));
}

void PaintSnake(Canvas& c, int frame, int frames, float originX, float originY) {
    const float t = static_cast<float>(frame) / std::max(1, frames);
    const float w = static_cast<float>(c.width());
    // At least 12, less 6, so the body's lowest circle stays above the ground row and the snake
    // never sinks out of the top.
    const float ground = std::clamp(originY, 12.0f, static_cast<float>(c.height())) - 6;
    const float x0 = originX + 8, x1 = w - 4;
    const Rgba green = Hex(0x2FA83A);
    for (float x = x0; x < x1; x += 1) {
        // The last factor grows from 0 at the head to 1 at the tail, so the head stays still while
        // the tail sways by up to 4 pixels. The phase makes one full turn per cycle, so the motion
        // loops.
        const float y = ground - 4 * std::sin((x - x0) / 9.0f - t * 2 * kPi) * ((x - x0) / (x1 - x0));
        // Dividing x by 6 and testing for odd gives dark and light bands six pixels wide.
        c.circle(x, y, 4, (static_cast<int>(x) / 6) % 2 ? green : Shade(green, 0.7f));
    }
    c.circle(x0, ground - 3, 6, Shade(green, 1.2f));
    c.circle(x0 - 2, ground - 5, 1.5f, Hex(0xFFE000));
    // The tongue shows on odd frames only.
    if (frame % 2 == 1) {
        c.line(x0 - 5, ground - 2, x0 - 12, ground - 1, 1.5f, Hex(0xE02020));
    }
    c.text(static_cast<int>(x0) + 4, static_cast<int>(ground) - 18, "SNAKE", 1, Shade(green, 1.5f));
}

void PaintBat(Canvas& c, int frame, int frames, float originX, float originY) {
    const float w = static_cast<float>(c.width());
    // The body hangs half a frame to the right of the origin, kept 12 pixels from either side, so
    // the frame needs to be at least 24 wide for valid bounds.
    const float cx = std::clamp(originX + w / 2, 12.0f, w - 12);
    const float cy = std::clamp(originY - 16, 12.0f, static_cast<float>(c.height()) - 12);
    // The wing beat restarts at the half of the sheet, rounded up: eight frames give up, down, up,
    // down twice. Negative is up, since rows count downwards.
    const float flap = (frame % std::max(1, frames / 2 + frames % 2)) % 2 == 0 ? -14.0f : 8.0f;
    const Rgba red = Hex(0x8E1020);
    c.triangle(cx, cy - 4, cx - w * 0.45f, cy + flap, cx - 4, cy + 6, Shade(red, 1.3f));
    c.triangle(cx, cy - 4, cx + w * 0.45f, cy + flap, cx + 4, cy + 6, Shade(red, 1.3f));
    c.ellipse(cx, cy, 8, 10, red);
    c.circle(cx - 3, cy - 3, 1.5f, Hex(0xFFE000));
    c.circle(cx + 3, cy - 3, 1.5f, Hex(0xFFE000));
    c.text(static_cast<int>(cx) - 5, static_cast<int>(cy) + 12, "BAT", 1, Hex(0xFF7080));
}

void PaintBarrel(Canvas& c, int frame, int frames, float originX, float originY) {
    const float r = std::min(c.width(), c.height()) * 0.38f;
    // The barrel's left edge touches the origin column and its bottom rests on the origin row.
    const float cx = originX + r, cy = originY - r;
    const Rgba wood = Hex(0x9A5B22);
    c.circle(cx, cy, r, wood);
    // A quarter turn per cycle is enough: the four diameters are 45 degrees apart, so the pattern
    // then matches itself and the loop has no jump. The minus sign turns it anticlockwise, as rows
    // count downwards.
    const float turn = -static_cast<float>(frame) / std::max(1, frames) * kPi / 2; // rolling towards the hero
    for (int k = 0; k < 4; ++k) {
        const float a = turn + k * kPi / 4;
        c.line(cx - std::cos(a) * r, cy - std::sin(a) * r, cx + std::cos(a) * r, cy + std::sin(a) * r, 1.5f,
               Shade(wood, 0.6f));
    }
    c.ring(cx, cy, r, 3, Hex(0x444444));
    c.ring(cx, cy, r * 0.55f, 2, Hex(0x444444));
    c.text(static_cast<int>(cx) - 11, static_cast<int>(cy) - 2, "BARREL", 1, Hex(0xFFE0A0));
}

// ---- Small things -------------------------------------------------------------
void PaintArrow(Canvas& c, float originX, float originY, Rgba shaft, Rgba head, bool spear) {
    const float w = static_cast<float>(c.width());
    const float thick = spear ? 4.0f : 2.0f;
    const float headLen = spear ? 18.0f : 8.0f, headHalf = spear ? 9.0f : 5.0f;
    // The point lies a few pixels left of the origin but not beyond column 1, and the length is
    // whatever remains to the right edge.
    const float tip = std::max(1.0f, originX - (spear ? 8.0f : 4.0f));
    // The shaft starts two pixels inside the head, which is drawn over it, so no gap shows between
    // them.
    c.line(tip + headLen - 2, originY, w - 3, originY, thick, shaft);
    c.triangle(tip, originY, tip + headLen, originY - headHalf, tip + headLen, originY + headHalf, head);
    c.triangle(w - 12, originY, w - 2, originY - headHalf, w - 6, originY, Hex(0xE04040));
    c.triangle(w - 12, originY, w - 2, originY + headHalf, w - 6, originY, Hex(0xE04040));
}

void PaintBottle(Canvas& c, int frame, int frames) {
    const float cx = c.width() / 2.0f, cy = c.height() / 2.0f;
    // One full turn over the sheet, stopping a step short of 360 degrees so the last frame flows
    // into the first.
    const float a = static_cast<float>(frame) / std::max(1, frames) * 2 * kPi;
    const float dx = std::cos(a), dy = std::sin(a);
    const Rgba glass = Hex(0x2E9E6A);
    c.line(cx - dx * 12, cy - dy * 12, cx + dx * 8, cy + dy * 8, 14, glass);
    c.line(cx + dx * 8, cy + dy * 8, cx + dx * 20, cy + dy * 20, 6, Shade(glass, 1.3f));
    c.circle(cx + dx * 21, cy + dy * 21, 3, Hex(0x8A5A2A));
    // The offset (-dy, dx) * 3 is at right angles to the bottle's axis, so the highlight stays on
    // the same side of the glass as it turns.
    c.line(cx - dx * 8 - dy * 3, cy - dy * 8 + dx * 3, cx + dx * 4 - dy * 3, cy + dy * 4 + dx * 3, 2, Hex(0xC8FFE0));
}

void PaintSpark(Canvas& c, int frame, int frames, float originX, float originY) {
    const float t = frames <= 1 ? 0.0f : static_cast<float>(frame) / (frames - 1);
    const float len = 10 + t * 28;
    // Fades from 255 to 105 while the rays grow from 10 to 38 pixels and thin from 4 to 2.
    const std::uint8_t alpha = static_cast<std::uint8_t>(255 - t * 150);
    for (int k = 0; k < 8; ++k) {
        const float a = k * kPi / 4 + t * 0.4f;
        c.line(originX, originY, originX + std::cos(a) * len, originY + std::sin(a) * len, 4 - t * 2,
               Hex(0xFFD21F, alpha));
    }
    // The white core is drawn over the rays and shrinks from radius 10 to 2.
    c.circle(originX, originY, 8 * (1 - t) + 2, Hex(0xFFFFFF, alpha));
}

void PaintSplat(Canvas& c, int frame, int frames, float originX, float originY) {
    // Counting from frame + 1 means the first picture already shows something: 0.25 of four
    // frames. A single frame shows the full splat.
    const float t = frames <= 1 ? 1.0f : static_cast<float>(frame + 1) / frames;
    const Rgba goo = Hex(0x7FD02A);
    c.ellipse(originX, originY + 4, 10 + 14 * t, 4 + 5 * t, goo);
    for (int k = 0; k < 6; ++k) {
        const float a = k * kPi / 3;
        c.circle(originX + std::cos(a) * 18 * t, originY + std::sin(a) * 10 * t, 2 + 2 * t, Shade(goo, 0.75f));
    }
}

void PaintStalactite(Canvas& c, int frame, int frames) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const Rgba rock = Hex(0x8C7A6B);
    // The first half of the sheet hangs whole, the rest breaks. A single frame counts as whole, so
    // frames - half is above zero whenever the shattering part is reached.
    const int half = std::max(1, frames / 2);
    if (frame < half) {
        const float glint = static_cast<float>(frame) / half;
        c.triangle(w * 0.25f, 0, w * 0.75f, 0, w * 0.5f, h * 0.9f, rock);
        c.line(w * 0.45f, 4, w * 0.5f, 4 + glint * h * 0.6f, 2, Shade(rock, 1.4f));
        return;
    }
    // Shattering: pieces fly apart and drop.
    const float t = static_cast<float>(frame - half + 1) / (frames - half);
    for (int k = 0; k < 5; ++k) {
        // Pieces sit 12 per cent of the width apart and spread to three times that at t 1, with
        // the middle one dropping straight down.
        const float px = w * 0.5f + (k - 2) * w * 0.12f * (1 + t * 2);
        const float py = h * 0.3f + t * h * 0.5f + (k % 2) * 6;
        c.triangle(px - 5, py - 6, px + 5, py - 6, px, py + 6, Shade(rock, 0.8f + 0.1f * k));
    }
}

void PaintHeart(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const Rgba red = Hex(0xE0182F);
    c.circle(w * 0.3f, h * 0.36f, w * 0.24f, red);
    c.circle(w * 0.7f, h * 0.36f, w * 0.24f, red);
    // The flat top edge lies inside the lower part of the two circles, so the three shapes join
    // without a gap.
    c.triangle(w * 0.07f, h * 0.45f, w * 0.93f, h * 0.45f, w * 0.5f, h * 0.95f, red);
    c.circle(w * 0.3f, h * 0.3f, w * 0.08f, Hex(0xFFC0C8));
}

void PaintButton(Canvas& c, int frame) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const bool lit = frame % 2 == 1;
    // Odd frames are the lit state. The second circle is three pixels smaller and leaves the first
    // showing as a rim.
    c.circle(w / 2, h / 2, w / 2 - 1, lit ? Hex(0xFFD040) : Hex(0x3A1010));
    c.circle(w / 2, h / 2, w / 2 - 4, lit ? Hex(0xF03A2A) : Hex(0xA82020));
    c.line(w * 0.3f, h * 0.3f, w * 0.7f, h * 0.7f, 5, kWhite);
    c.line(w * 0.7f, h * 0.3f, w * 0.3f, h * 0.7f, 5, kWhite);
}

void PaintPointer(Canvas& c) {
    // The shape is laid out on a 32-pixel square and scaled by the shorter side, with its tip at
    // the frame's top-left corner.
    const float s = std::min(c.width(), c.height()) / 32.0f;
    c.triangle(0, 0, 0, 26 * s, 19 * s, 19 * s, kOutline);
    c.line(8 * s, 16 * s, 14 * s, 29 * s, 6 * s, kOutline);
    // A slightly smaller white arrow over the black one leaves a dark outline that shows on any
    // background.
    c.triangle(1.5f * s, 3.5f * s, 1.5f * s, 22 * s, 15 * s, 17.5f * s, kWhite);
    c.line(8.5f * s, 17 * s, 13.5f * s, 27.5f * s, 3 * s, kWhite);
}

void PaintFrameNumber(Canvas& c, int frame, Rgba colour) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", frame);
    // Sits at a fixed place in the top-left corner, with double-size digits once the frame is 48
    // pixels wide.
    c.text(2, 2, digits, c.width() >= 48 ? 2 : 1, colour);
}
