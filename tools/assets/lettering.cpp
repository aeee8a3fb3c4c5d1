/*
 * Renders text to alpha masks with SDL_ttf, keeping one open font for each face and size. While
 * recording, every mask that renderText makes is added to a byte record; once a record is
 * replayed, renderText looks masks up in it and does not render. Fonts::open or Fonts::replay must
 * therefore come before any text is drawn. The remaining functions work on masks: spread blurs and
 * grows them, squeezed narrows them, and drawLettering places a mask on a Canvas with its middle
 * of the capitals at a given point, with an optional glow and shadow drawn underneath.
 */
#include "lettering.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace art {

Fonts::~Fonts() {
    // The cached fonts must be closed before TTF_Quit. TTF_Quit is called only if TTF_Init
    // succeeded in open.
    for (auto& entry : open_) {
        TTF_CloseFont(entry.second);
    }
    if (started_) {
        TTF_Quit();
    }
}

std::string Fonts::path(Face face) const {
    switch (face) {
        case Face::Sans:
            return sansFile_;
        case Face::SansBold:
            // The bold faces are looked for by these file names in the Sans file's folder. An
            // empty folder makes the names relative to the working directory.
            return folder_ + "DejaVuSans-Bold.ttf";
        case Face::SerifBold:
            return folder_ + "DejaVuSerif-Bold.ttf";
    }
    return sansFile_;
}

bool Fonts::open(const std::string& sansPath) {
    if (TTF_Init() != 0) {
        error_ = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return false;
    }
    started_ = true;
    sansFile_ = sansPath;
    const std::size_t slash = sansPath.find_last_of('/');
    // folder_ keeps the trailing slash, so path can append a file name directly.
    folder_ = slash == std::string::npos ? std::string() : sansPath.substr(0, slash + 1);
    for (Face face : {Face::Sans, Face::SansBold, Face::SerifBold}) {
        // Checking that the file opens first gives a plain "font not found" message for a missing
        // file, before SDL_ttf is asked to open it.
        std::FILE* file = std::fopen(path(face).c_str(), "rb");
        if (file == nullptr) {
            error_ = "font not found: " + path(face);
            return false;
        }
        std::fclose(file);
        // Opening at size 12 checks that SDL_ttf can read the face, and the opened font stays in
        // the cache.
        if (font(face, 12) == nullptr) {
            error_ = "cannot open font " + path(face) + ": " + TTF_GetError();
            return false;
        }
    }
    return true;
}

TTF_Font* Fonts::font(Face face, int size) {
    const auto key = std::make_pair(static_cast<int>(face), size);
    const auto found = open_.find(key);
    if (found != open_.end()) {
        return found->second;
    }
    TTF_Font* opened = TTF_OpenFont(path(face).c_str(), size);
    // Only fonts that opened are cached, so a failed face and size is tried again on the next
    // call.
    if (opened != nullptr) {
        open_[key] = opened;
    }
    return opened;
}

namespace {

// A record's entry: the face, the size, the text's length and bytes, the mask's width and
// height, twice its capMiddle (a whole number: the ascent less half a capital's height), and
// its coverage, one byte a pixel (coverage x 255, as rendered).
void putNumber(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Four bytes, least significant first: 258 is written as 02 01 00 00.
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

bool getNumber(const std::vector<std::uint8_t>& in, std::size_t& at, std::uint32_t& value) {
    // Testing at against the size first keeps in.size() - at from wrapping around below zero.
    if (at > in.size() || in.size() - at < 4) {
        return false;
    }
    value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
    }
    at += 4;
    return true;
}

// Finds the entry for (face, size, text) from `at`; the mask too when `mask` is given.
bool readEntry(const std::vector<std::uint8_t>& in, std::size_t& at, std::uint32_t& face,
               std::uint32_t& size, std::string& text, TextMask& mask) {
    // Reads one entry starting at at and moves at past it; the caller compares the face, size and
    // text. Any short or out-of-range field makes it return false.
    std::uint32_t length = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t capTwice = 0;
    if (!getNumber(in, at, face) || !getNumber(in, at, size) || !getNumber(in, at, length) ||
        in.size() - at < length) {
        return false;
    }
    text.assign(reinterpret_cast<const char*>(in.data()) + at, length);
    at += length;
    if (!getNumber(in, at, width) || !getNumber(in, at, height) || !getNumber(in, at, capTwice) ||
        width > 16384 || height > 16384 || in.size() - at < std::size_t{width} * height) {
        return false;
    }
    mask.width = static_cast<int>(width);
    mask.height = static_cast<int>(height);
    // Going through int32 turns a stored negative value back into a negative one before the
    // halving.
    mask.capMiddle = static_cast<float>(static_cast<std::int32_t>(capTwice)) * 0.5f;
    mask.alpha.resize(std::size_t{width} * height);
    for (float& alpha : mask.alpha) {
        alpha = in[at++] / 255.0f;
    }
    return true;
}

TextMask renderWithFont(Fonts& fonts, Face face, int size, const char* utf8) {
    TextMask mask;
    TTF_Font* font = fonts.font(face, size);
    if (font == nullptr) {
        return mask;
    }
    // Rendering in white with the blended mode leaves only the alpha channel to carry the glyph
    // coverage.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, utf8, SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) {
        return mask;
    }
    // Converting to RGBA32 fixes the byte order as R, G, B, A, so alpha is always byte 3 of each
    // pixel. pitch is used for rows because they may be padded.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (surface == nullptr) {
        return mask;
    }
    mask.width = surface->w;
    mask.height = surface->h;
    mask.alpha.resize(static_cast<std::size_t>(mask.width) * mask.height);
    const auto* bytes = static_cast<const std::uint8_t*>(surface->pixels);
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            const std::uint8_t a = bytes[y * surface->pitch + x * 4 + 3];
            mask.alpha[static_cast<std::size_t>(y) * mask.width + x] = a / 255.0f;
        }
    }
    SDL_FreeSurface(surface);

    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    TTF_GlyphMetrics(font, 'H', &minX, &maxX, &minY, &maxY, &advance);
    // capMiddle is how far the middle of a capital H lies below the mask's top. Example: an ascent
    // of 30 and an H 22 high give 30 - 11 = 19.
    mask.capMiddle = static_cast<float>(TTF_FontAscent(font)) - maxY * 0.5f;
    return mask;
}

}  // namespace

bool Fonts::replay(const std::vector<std::uint8_t>& record) {
    std::size_t at = 0;
    // The whole record is checked before it is used; a damaged one leaves the previous record and
    // mode as they were.
    while (at < record.size()) {
        std::uint32_t face = 0;
        std::uint32_t size = 0;
        std::string text;
        TextMask mask;
        if (!readEntry(record, at, face, size, text, mask)) {
            error_ = "the recorded lettering is damaged";
            return false;
        }
    }
    record_ = record;
    replaying_ = true;
    return true;
}

void Fonts::noteRendered(Face face, int size, const std::string& utf8, const TextMask& mask) {
    if (!recording_) {
        return;
    }
    putNumber(record_, static_cast<std::uint32_t>(face));
    putNumber(record_, static_cast<std::uint32_t>(size));
    putNumber(record_, static_cast<std::uint32_t>(utf8.size()));
    record_.insert(record_.end(), utf8.begin(), utf8.end());
    putNumber(record_, static_cast<std::uint32_t>(mask.width));
    putNumber(record_, static_cast<std::uint32_t>(mask.height));
    // Only the integer part of twice capMiddle is stored. readEntry halves it again, so a
    // half-pixel capMiddle survives the round trip.
    putNumber(record_, static_cast<std::uint32_t>(static_cast<std::int32_t>(mask.capMiddle * 2)));
    for (const float alpha : mask.alpha) {
        record_.push_back(static_cast<std::uint8_t>(std::lround(alpha * 255.0f)));
    }
}

bool Fonts::recorded(Face face, int size, const std::string& utf8, TextMask& mask) const {
    std::size_t at = 0;
    // Linear scan that returns the first entry with the same face, size and text. When none
    // matches, mask is left untouched.
    while (at < record_.size()) {
        std::uint32_t entryFace = 0;
        std::uint32_t entrySize = 0;
        std::string text;
        TextMask entry;
        if (!readEntry(record_, at, entryFace, entrySize, text, entry)) {
            return false;
        }
        if (entryFace == static_cast<std::uint32_t>(face) &&
            entrySize == static_cast<std::uint32_t>(size) && text == utf8) {
            mask = std::move(entry);
            return true;
        }
    }
    return false;
}

TextMask renderText(Fonts& fonts, Face face, int size, const char* utf8) {
    TextMask mask;
    if (fonts.replaying()) {
        // When nothing matches, mask stays empty with width 0, and drawLettering then draws
        // nothing.
        fonts.recorded(face, size, utf8, mask);
        return mask;
    }
    mask = renderWithFont(fonts, face, size, utf8);
    fonts.noteRendered(face, size, utf8, mask);
    return mask;
}

int textWidth(Fonts& fonts, Face face, int size, const char* utf8) {
    // Measures with the real font even while replaying, and returns 0 when the font cannot be
    // opened or the text cannot be sized.
    TTF_Font* font = fonts.font(face, size);
    int w = 0, h = 0;
    if (font == nullptr || TTF_SizeUTF8(font, utf8, &w, &h) != 0) {
        return 0;
    }
    return w;
}

namespace {

// One box-blur pass along rows (horizontal) or columns, into a mask grown by `radius`.
TextMask boxPass(const TextMask& in, int radius, bool horizontal) {
    TextMask out;
    // The mask grows by 2 x radius along the pass. Output pixel x averages input pixels x - 2r to
    // x, so the input content ends up shifted by radius. Example: radius 1 turns width 10 into 12.
    out.width = in.width + (horizontal ? 2 * radius : 0);
    out.height = in.height + (horizontal ? 0 : 2 * radius);
    // The vertical pass also shifts the capitals' middle down by radius, so centredTop still finds
    // it.
    out.capMiddle = in.capMiddle + (horizontal ? 0.0f : static_cast<float>(radius));
    out.alpha.assign(static_cast<std::size_t>(out.width) * out.height, 0.0f);
    const float weight = 1.0f / static_cast<float>(2 * radius + 1);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int sx = horizontal ? x - radius + k : x;
                const int sy = horizontal ? y : y - radius + k;
                if (sx >= 0 && sy >= 0 && sx < in.width && sy < in.height) {
                    sum += in.at(sx, sy);
                }
            }
            out.alpha[static_cast<std::size_t>(y) * out.width + x] = sum * weight;
        }
    }
    return out;
}

}  // namespace

TextMask spread(const TextMask& mask, int radius) {
    if (radius <= 0) {
        return mask;
    }
    TextMask result = mask;
    // Two passes each way give a smoother blur than one box. The mask grows by 4 x radius on each
    // axis, with the letters moved 2 x radius right and down, which drawLettering undoes.
    for (int pass = 0; pass < 2; ++pass) {
        result = boxPass(result, radius, true);
        result = boxPass(result, radius, false);
    }
    return result;
}

TextMask squeezed(const TextMask& mask, int width) {
    if (width <= 0 || mask.width <= width) {
        return mask;
    }
    TextMask out;
    out.width = width;
    out.height = mask.height;
    out.capMiddle = mask.capMiddle;
    out.alpha.assign(static_cast<std::size_t>(out.width) * out.height, 0.0f);
    // Area averaging: each output column averages the input span [x x ratio, (x + 1) x ratio),
    // with each input column weighted by its overlap. Example: 30 columns to 20 gives ratio 1.5,
    // and column 1 is (0.5 x column 1 + column 2) / 1.5. Only the width changes.
    const float ratio = static_cast<float>(mask.width) / static_cast<float>(width);
    for (int x = 0; x < width; ++x) {
        const float from = x * ratio;
        const float to = from + ratio;
        for (int sx = static_cast<int>(from); sx < mask.width && sx < to; ++sx) {
            const float overlap = std::min(to, sx + 1.0f) - std::max(from, static_cast<float>(sx));
            if (overlap <= 0.0f) {
                continue;
            }
            for (int y = 0; y < mask.height; ++y) {
                out.alpha[static_cast<std::size_t>(y) * width + x] +=
                    mask.at(sx, y) * overlap / ratio;
            }
        }
    }
    return out;
}

void drawMask(Canvas& canvas, const TextMask& mask, int x, int y, const Shade& shade,
              float opacity) {
    for (int row = 0; row < mask.height; ++row) {
        for (int col = 0; col < mask.width; ++col) {
            // Fully clear mask pixels are skipped. blend drops any pixel that falls off the
            // canvas.
            const float a = mask.at(col, row) * opacity;
            if (a > 0.0f) {
                const int px = x + col;
                const int py = y + row;
                canvas.blend(px, py, shade(px + 0.5f, py + 0.5f), a);
            }
        }
    }
}

int centredLeft(const TextMask& mask, float cx) {
    return static_cast<int>(std::lround(cx - mask.width * 0.5f));
}

int centredTop(const TextMask& mask, float cy) {
    // Places the top so that the middle of the capitals falls on cy, whatever the text's
    // descenders.
    return static_cast<int>(std::lround(cy - mask.capMiddle));
}

void drawLettering(Canvas& canvas, Fonts& fonts, const Lettering& style, const char* utf8, float cx,
                   float cy, const Shade& shade) {
    const TextMask letters =
        squeezed(renderText(fonts, style.face, style.size, utf8), style.maxWidth);
    // Width 0 means rendering failed or the text was not found in the replayed record.
    if (letters.width == 0) {
        return;
    }
    const int left = centredLeft(letters, cx);
    const int top = centredTop(letters, cy);
    // Glow first, then shadow, then the letters, so each layer blends over the one before. The
    // offsets of 2 x radius undo the shift that spread adds.
    if (style.glowRadius > 0 && style.glowStrength > 0.0f) {
        const TextMask glow = spread(letters, style.glowRadius);
        const Colour glowColour = style.glowColour;
        drawMask(
            canvas, glow, left - 2 * style.glowRadius, top - 2 * style.glowRadius,
            [glowColour](float, float) { return glowColour; }, style.glowStrength);
    }
    // The shadow is drawn whenever it has strength. With a shadow radius of 0, spread returns the
    // letters unchanged, so it becomes a sharp copy at the offset.
    if (style.shadowStrength > 0.0f) {
        const TextMask shade2 = spread(letters, style.shadowRadius);
        const int offset = static_cast<int>(std::lround(style.shadowOffset));
        drawMask(
            canvas, shade2, left - 2 * style.shadowRadius + offset,
            top - 2 * style.shadowRadius + offset,
            [](float, float) {
                return Colour{8, 5, 4};
            },
            style.shadowStrength);
    }
    drawMask(canvas, letters, left, top, shade);
}

}  // namespace art
