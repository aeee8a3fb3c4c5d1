// The four full-screen pictures, 800 x 600 each, side by side:
//   1. white has won: "Les blancs ont gagné !", an ivory piece in a gold laurel wreath;
//   2. black has won: "Les noirs ont gagné !", an ebony piece in the wreath;
//   3. no survivor, which is also the save screen: the name "Gorvendal" as its title, the
//      words "Aucun survivant" beneath it, both pieces, and the dark panel on which the save
//      screen writes its lines and shows its letters and OK button;
//   4. the load screen: "Charger une partie" over the same panel.
// All four share a dark backdrop (warm in the middle, a faint pattern of the board's squares,
// near-black at the edges, never pure black) inside a thin gold border.
#include <cmath>
#include <numbers>
#include <vector>

#include "artwork.h"
#include "maths.h"

namespace art {

namespace {

// Each frame's size; makeScreenSheet lays four of them side by side, so the sheet is 3200 x 600
// and every position below is in one frame's pixels.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Radians per degree: the wreath's angles are written in degrees, and atan2's result is divided by
// this before it is compared with them.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

// The glow is centred at (400, 270), and dx counts only 0.8 under the root, so it reaches further
// sideways than down. At the corner (0, 0), dx = -1 and dy = -0.9, so d = sqrt(0.8 + 0.81) ≈ 1.27,
// past the smoothstep's 1.25: pure kNight, lifted or lowered only by the squares and the grain.
void paintBackdrop(Canvas& canvas, std::uint32_t seed) {
    canvas.fill([seed](float x, float y) {
        const float dx = (x - kWidth * 0.5f) / (kWidth * 0.5f);
        const float dy = (y - kHeight * 0.45f) / (kHeight * 0.5f);
        const float d = std::sqrt(dx * dx * 0.8f + dy * dy);
        const Colour base = mix(rgb(54, 39, 30), palette::kNight, smoothstep(0.05f, 1.25f, d));
        // Squares of 40 pixels: 20 columns by 15 rows, alternately 4% brighter and 3% darker.
        const int column = static_cast<int>(x) / 40;
        const int row = static_cast<int>(y) / 40;
        const float square = ((column + row) & 1) != 0 ? 1.04f : 0.97f;
        // The seed gives each screen its own grain; the smooth noise varies eight times faster
        // down than across, so it lies in horizontal streaks, and the lattice term adds a
        // per-pixel speckle.
        const float grain = 1.0f + 0.03f * smoothNoise(x * 0.015f, y * 0.12f, seed) +
                            0.015f * latticeNoise(static_cast<int>(x), static_cast<int>(y), seed);
        return scaled(base, square * grain);
    });
}

// The sum of the offsets minus size, times sqrt 2 / 2, is the true distance to the sloping edges:
// at (cx + size + 1, cy) it gives 0.707, the distance from that point to the edge line.
float diamondDistance(float x, float y, float cx, float cy, float size) {
    return (std::fabs(x - cx) + std::fabs(y - cy) - size) * std::numbers::sqrt2_v<float> * 0.5f;
}

// The painted box reaches two pixels past each tip, room for the softened edge.
void paintDiamond(Canvas& canvas, float cx, float cy, float size) {
    const int s = static_cast<int>(size) + 2;
    canvas.paint(
        static_cast<int>(cx) - s, static_cast<int>(cy) - s, static_cast<int>(cx) + s + 1,
        static_cast<int>(cy) + s + 1,
        [=](float x, float y) { return diamondDistance(x, y, cx, cy, size); },
        [=](float x, float y) {
            // Four facets, lit from the top left.
            const bool left = x < cx;
            // A point exactly on cx or cy counts as right or lower, so it takes the dark or middle
            // facet.
            const bool upper = y < cy;
            if (left && upper)
                return palette::kGoldLight;
            if (!left && !upper)
                return palette::kGoldDark;
            return palette::kGold;
        });
}

void paintBorder(Canvas& canvas) {
    // The absolute box distance minus halfWidth makes a hollow band 2 * halfWidth wide along a
    // rounded rectangle inset on all four sides; its gold darkens over the frame's full height.
    const auto ring = [&canvas](float inset, float halfWidth, float radius, float opacity) {
        canvas.paint(
            0, 0, kWidth, kHeight,
            [=](float x, float y) {
                return std::fabs(boxDistance(x, y, inset, inset, kWidth - inset, kHeight - inset,
                                             radius)) -
                       halfWidth;
            },
            [](float, float y) {
                return mix(palette::kGold, palette::kGoldDark, y / static_cast<float>(kHeight));
            },
            opacity);
    };
    // A 2-pixel ring 16 pixels in, then a 1-pixel ring at 23 at 0.7 opacity; the diamonds below
    // are centred on the outer ring's corners and middles.
    ring(16, 1.0f, 4, 1.0f);
    ring(23, 0.5f, 2, 0.7f);
    for (const float x : {16.0f, kWidth - 16.0f}) {
        for (const float y : {16.0f, kHeight - 16.0f}) {
            paintDiamond(canvas, x, y, 8);
        }
    }
    paintDiamond(canvas, kWidth * 0.5f, 16, 6);
    paintDiamond(canvas, kWidth * 0.5f, kHeight - 16.0f, 6);
}

// A thin gold rule with a diamond in its middle, thinning out towards its ends.
void paintRule(Canvas& canvas, float cy, float halfLength) {
    const float cx = kWidth * 0.5f;
    // Snapping to the middle of a pixel row keeps the line symmetric on that row: cy = 146 gives
    // 146.5. Its half-thickness 0.8 * (1 - t^2) is 0.8 at the middle and 0 at t = ±1, a 1.6-pixel
    // line tapering to nothing within the painted rows cy - 2 to cy + 2.
    const float centre = std::floor(cy) + 0.5f;
    canvas.paint(
        static_cast<int>(cx - halfLength), static_cast<int>(cy) - 2,
        static_cast<int>(cx + halfLength), static_cast<int>(cy) + 3,
        [=](float x, float y) {
            const float t = (x - cx) / halfLength;
            return std::fabs(y - centre) - 0.8f * (1.0f - t * t);
        },
        [=](float x, float) {
            return mix(palette::kGold, palette::kGoldDark, std::fabs(x - cx) / halfLength);
        });
    paintDiamond(canvas, cx, centre, 5);
}

// The gradient spans half = 0.38 * size either side of cy: for size 50, from cy - 19 to cy + 19,
// pale to gold over the first 45% and gold to brown below.
void paintTitle(Canvas& canvas, Fonts& fonts, const char* text, float cy, int size) {
    Lettering style;
    style.face = Face::SerifBold;
    style.size = size;
    style.shadowOffset = 3;
    style.shadowRadius = 2;
    style.shadowStrength = 0.9f;
    style.glowRadius = 6;
    style.glowStrength = 0.22f;
    style.glowColour = rgb(255, 190, 90);
    const float half = size * 0.38f;
    drawLettering(canvas, fonts, style, text, kWidth * 0.5f, cy, [=](float, float y) {
        const float v = clamp01((y - (cy - half)) / (2 * half));
        return v < 0.45f ? mix(rgb(255, 246, 200), palette::kGold, v / 0.45f)
                         : mix(palette::kGold, rgb(168, 118, 52), (v - 0.45f) / 0.55f);
    });
}

// The same shadow as the titles but no glow, which Lettering leaves at zero strength, and one flat
// colour.
void paintLine(Canvas& canvas, Fonts& fonts, Face face, int size, const char* text, float cy,
               Colour colour) {
    Lettering style;
    style.face = face;
    style.size = size;
    style.shadowOffset = 2;
    style.shadowRadius = 1;
    style.shadowStrength = 0.8f;
    drawLettering(canvas, fonts, style, text, kWidth * 0.5f, cy,
                  [colour](float, float) { return colour; });
}

// A pointed leaf along the direction `angle`, centred on (cx, cy): the meeting of two discs.
void paintLeaf(Canvas& canvas, float cx, float cy, float angle, float halfLength, float halfWidth) {
    // Two discs of radius R = (L^2 + W^2) / (2W), their centres `offset` either side of the axis,
    // meet in a lens W wide each side and L long each way. For L = 15 and W = 5.5: R ≈ 23.20,
    // offset ≈ 17.70, and sqrt(R^2 - offset^2) = 15 at the tips.
    const float bigRadius = (halfLength * halfLength + halfWidth * halfWidth) / (2 * halfWidth);
    const float offset = bigRadius - halfWidth;
    const float c = maths::cos(angle);
    const float s = maths::sin(angle);
    const int reach = static_cast<int>(halfLength) + 2;
    canvas.paint(
        static_cast<int>(cx) - reach, static_cast<int>(cy) - reach,
        static_cast<int>(cx) + reach + 1, static_cast<int>(cy) + reach + 1,
        [=](float x, float y) {
            // Rotating into the leaf's own axes; the larger of the two disc distances keeps only
            // their overlap.
            const float along = (x - cx) * c + (y - cy) * s;
            const float across = -(x - cx) * s + (y - cy) * c;
            return std::max(maths::hypot(along, across + offset) - bigRadius,
                            maths::hypot(along, across - offset) - bigRadius);
        },
        [=](float x, float y) {
            const float along = (x - cx) * c + (y - cy) * s;
            const float across = -(x - cx) * s + (y - cy) * c;
            // One half of the leaf catches the light, the other lies in shade; a fine midrib.
            const float side = across / halfWidth;
            const Colour lightSide = mix(palette::kGoldLight, palette::kGold, clamp01(side + 1));
            const Colour darkSide = mix(palette::kGold, palette::kGoldDark, clamp01(side));
            Colour colour = across < 0 ? lightSide : darkSide;
            const float rib = smoothstep(0.9f, 0.2f, std::fabs(across)) *
                              smoothstep(halfLength, halfLength * 0.4f, std::fabs(along));
            return mix(colour, palette::kGoldDark, rib * 0.6f);
        });
}

// A laurel wreath around (cx, cy): two branches rising from the bottom to near the top.
void paintWreath(Canvas& canvas, float cx, float cy, float radius) {
    // Angles from atan2 with y downward: 90 is straight down and 180 is left, so 102 to 248 climbs
    // the left side from the bottom to near the top; mirror makes the right branch.
    constexpr int kLeaves = 11;
    constexpr float kFrom = 102.0f;
    constexpr float kTo = 248.0f;
    for (const float mirror : {1.0f, -1.0f}) {
        // The stem.
        canvas.paint(
            static_cast<int>(cx - radius) - 4, static_cast<int>(cy - radius) - 4,
            static_cast<int>(cx + radius) + 5, static_cast<int>(cy + radius) + 5,
            [=](float x, float y) {
                // Flipping x lets one angle test serve both branches. Outside 102 to 242 degrees
                // the distance 10 leaves the point unpainted, so the stem stops short of the
                // topmost leaves.
                const float dx = (x - cx) * mirror;
                const float dy = y - cy;
                float angle = maths::atan2(dy, dx) / kDegree;
                if (angle < 0)
                    angle += 360.0f;
                if (angle < kFrom || angle > kTo - 6.0f)
                    return 10.0f;
                return std::fabs(maths::hypot(dx, dy) - radius) - 1.1f;
            },
            [](float, float) { return palette::kGoldDark; });
        for (int i = 0; i < kLeaves; ++i) {
            // t runs 0 to 1, leaves shrinking from full size at the bottom to 0.6 at the top; each
            // step sets one leaf 8 * size outside the stem and one inside, leaning 38 degrees
            // opposite ways.
            const float t = static_cast<float>(i) / (kLeaves - 1);
            const float theta = (kFrom + (kTo - kFrom) * t) * kDegree;
            const float size = 1.0f - 0.4f * t;
            for (const float side : {1.0f, -1.0f}) {
                const float lean = side * 38.0f * kDegree;
                const float px = maths::cos(theta) * (radius + side * 8.0f * size);
                const float py = maths::sin(theta) * (radius + side * 8.0f * size);
                // The leaf points up the branch, leaning outwards or inwards.
                const float direction = theta + std::numbers::pi_v<float> * 0.5f - lean;
                float dirX = maths::cos(direction);
                const float dirY = maths::sin(direction);
                dirX *= mirror;
                const float along = 2.0f + 5.0f * size;
                paintLeaf(canvas, cx + mirror * px + dirX * along, cy + py + dirY * along,
                          maths::atan2(dirY, dirX), 15.0f * size, 5.5f * size);
            }
        }
    }
    // A diamond where the two branches meet, below the circle: at y = 438 for the victory screens.
    paintDiamond(canvas, cx, cy + radius + 2, 6);
}

// A gold crown with three red stones, laid on the winner's piece.
void paintCrown(Canvas& canvas, float cx, float cy, float size) {
    // Nine (x, y) vertices in units of size; (±1.12, -0.5) and (0, -0.72) are the three points
    // that carry balls. With size 36 the widest, 40.3 plus a 5.4 ball, fits the 1.4 * size = 50.4
    // box.
    std::vector<float> outline = {-1.0f,  0.55f,  1.0f,   0.55f,  1.0f,  0.2f,
                                  1.12f,  -0.5f,  0.55f,  -0.02f, 0.0f,  -0.72f,
                                  -0.55f, -0.02f, -1.12f, -0.5f,  -1.0f, 0.2f};
    for (std::size_t i = 0; i < outline.size(); i += 2) {
        outline[i] = cx + outline[i] * size;
        outline[i + 1] = cy + outline[i + 1] * size;
    }
    const float ball = 0.15f * size;
    // The smaller distance gives the union of the outline and the three balls.
    const auto crown = [=](float x, float y) {
        float d = polygonDistance(x, y, outline);
        d = std::min(d, circleDistance(x, y, cx - 1.12f * size, cy - 0.5f * size, ball));
        d = std::min(d, circleDistance(x, y, cx + 1.12f * size, cy - 0.5f * size, ball));
        d = std::min(d, circleDistance(x, y, cx, cy - 0.72f * size, ball));
        return d;
    };
    const int l = static_cast<int>(cx - 1.4f * size), r = static_cast<int>(cx + 1.4f * size);
    const int t = static_cast<int>(cy - 1.0f * size), b = static_cast<int>(cy + 0.8f * size);
    // Sampling the crown at (x - 2, y - 3) casts its shadow 2 pixels right and 3 down.
    canvas.shadow(
        l, t, r + 8, b + 8, [=](float x, float y) { return crown(x - 2, y - 3); }, 4, 0.55f);
    canvas.paint(l, t, r, b, crown, [=](float x, float y) {
        // v runs from 0 at cy - 0.8 * size to 1 at cy + 0.6 * size; the sheen's lift fades to
        // nothing towards the foot.
        const float v = clamp01((y - (cy - 0.8f * size)) / (1.4f * size));
        const float sheen = 0.12f * maths::sin((x - cx) / size * 2.6f + 1.0f);
        return lifted(mix(palette::kGoldLight, palette::kGoldDark, v), 255.0f * sheen * (1 - v));
    });
    // A dark line around it and a band across its foot.
    canvas.paint(
        l, t, r, b, [=](float x, float y) { return std::fabs(crown(x, y) + 0.6f) - 0.6f; },
        [](float, float) { return rgb(96, 62, 22); }, 0.8f);
    canvas.paint(
        l, t, r, b,
        [=](float x, float y) {
            // Horizontal strip 1.4 pixels tall at cy + 0.25 * size, kept only where the point is
            // at least a pixel inside the crown.
            return std::max(std::fabs(y - (cy + 0.25f * size)) - 0.7f, crown(x, y) + 1.0f);
        },
        [](float, float) { return rgb(110, 72, 26); }, 0.8f);
    for (const float gx : {-0.55f, 0.0f, 0.55f}) {
        const float sx = cx + gx * size;
        const float sy = cy + 0.4f * size;
        const float radius = 0.1f * size;
        canvas.paint(
            static_cast<int>(sx - radius) - 2, static_cast<int>(sy - radius) - 2,
            static_cast<int>(sx + radius) + 3, static_cast<int>(sy + radius) + 3,
            [=](float x, float y) { return circleDistance(x, y, sx, sy, radius); },
            [=](float x, float y) {
                // k grows towards the top left; squaring it keeps most of the stone dark red, a
                // quarter of the way to pink at its centre.
                const float k = clamp01(0.5f - ((x - sx) + (y - sy)) / (2.0f * radius));
                return mix(rgb(120, 12, 24), rgb(255, 120, 120), k * k);
            });
    }
}

// The calm, near-black panel of the save and load screens, behind their lines of text (from
// (200, 300)), the letters (350, 400) and the OK button (360, 430).
void paintPanel(Canvas& canvas) {
    // 448 x 222, enclosing the text, letters and button positions named above; the shadow is the
    // same box moved 3 right and 5 down.
    const float l = 176, t = 272, r = 624, b = 494;
    canvas.shadow(
        static_cast<int>(l) - 4, static_cast<int>(t) - 4, static_cast<int>(r) + 12,
        static_cast<int>(b) + 12,
        [=](float x, float y) { return boxDistance(x, y, l + 3, t + 5, r + 3, b + 5, 10); }, 8,
        0.6f);
    canvas.paint(
        static_cast<int>(l) - 2, static_cast<int>(t) - 2, static_cast<int>(r) + 2,
        static_cast<int>(b) + 2,
        [=](float x, float y) { return boxDistance(x, y, l, t, r, b, 10); },
        [=](float, float y) { return mix(rgb(22, 18, 17), rgb(12, 11, 13), (y - t) / (b - t)); });
    canvas.paint(
        static_cast<int>(l) - 2, static_cast<int>(t) - 2, static_cast<int>(r) + 2,
        static_cast<int>(b) + 2,
        [=](float x, float y) {
            // |d + 1| - 1 is a band from 2 pixels inside the edge up to it, so the gold rim stays
            // within the panel; the next ring is a hairline 6 pixels further in.
            return std::fabs(boxDistance(x, y, l, t, r, b, 10) + 1.0f) - 1.0f;
        },
        [=](float, float y) { return mix(palette::kGold, palette::kGoldDark, (y - t) / (b - t)); });
    canvas.paint(
        static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b),
        [=](float x, float y) {
            return std::fabs(boxDistance(x, y, l + 6, t + 6, r - 6, b - 6, 6)) - 0.5f;
        },
        [](float, float) { return palette::kGoldDark; }, 0.6f);
    // A faint rule between the lines of text and the letters.
    canvas.paint(
        220, 370, 580, 376, [](float, float y) { return std::fabs(y - 373.0f) - 0.5f; },
        [](float x, float) {
            // Full kGoldDark within 60 pixels of x = 400, fading to kNight at x = 220 and 580, the
            // strip's ends.
            return mix(palette::kNight, palette::kGoldDark,
                       smoothstep(0, 120, 180 - std::fabs(x - 400)));
        });
}

// Drawn in order, each over the last: the piece (radius 76) covers the wreath's middle (radius
// 118) and the crown sits on the piece, a little below its centre.
Image victoryFrame(Fonts& fonts, PieceKind winner) {
    Canvas canvas(kWidth, kHeight, palette::kNight);
    paintBackdrop(canvas, winner == PieceKind::Ivory ? 901 : 902);
    paintBorder(canvas);
    const bool white = winner == PieceKind::Ivory;
    paintTitle(canvas, fonts, white ? "Les blancs ont gagné !" : "Les noirs ont gagné !", 96, 50);
    paintRule(canvas, 146, 190);
    paintWreath(canvas, kWidth * 0.5f, 318, 118);
    paintPiece(canvas, kWidth * 0.5f, 318, 76, winner, true);
    paintCrown(canvas, kWidth * 0.5f, 324, 36);
    paintLine(canvas, fonts, Face::SerifBold, 24,
              white ? "Joueur1 (blanc) remporte la partie" : "Joueur2 (noir) remporte la partie",
              482, palette::kCream);
    paintLine(canvas, fonts, Face::Sans, 14, "Échap : quitter le jeu", 548, rgb(168, 148, 120));
    return finish(canvas, 0.5f, Quantise::Dithered);
}

// The two pieces of radius 22 stand 48 apart, leaving a 4-pixel gap between them centred on x =
// 400.
Image fileScreenFrame(Fonts& fonts, const char* title, const char* subtitle, std::uint32_t seed) {
    Canvas canvas(kWidth, kHeight, palette::kNight);
    paintBackdrop(canvas, seed);
    paintBorder(canvas);
    paintTitle(canvas, fonts, title, 86, 50);
    paintLine(canvas, fonts, Face::SerifBold, 22, subtitle, 140, rgb(214, 206, 192));
    paintRule(canvas, 176, 170);
    paintPiece(canvas, 376, 222, 22, PieceKind::Ivory, true);
    paintPiece(canvas, 424, 222, 22, PieceKind::Ebony, true);
    paintPanel(canvas);
    return finish(canvas, 0.5f, Quantise::Dithered);
}

}  // namespace

// Frames at x = 0, 800, 1600 and 2400, in the order the file's opening list gives.
Image makeScreenSheet(Fonts& fonts) {
    Image sheet(kWidth * 4, kHeight);
    sheet.paste(victoryFrame(fonts, PieceKind::Ivory), 0, 0);
    sheet.paste(victoryFrame(fonts, PieceKind::Ebony), kWidth, 0);
    sheet.paste(fileScreenFrame(fonts, "Gorvendal", "Aucun survivant", 903), kWidth * 2, 0);
    sheet.paste(
        fileScreenFrame(fonts, "Charger une partie", "Composez le nom de cinq lettres", 904),
        kWidth * 3, 0);
    return sheet;
}

}  // namespace art
