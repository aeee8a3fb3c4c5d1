// Text on a surface: the game's Windows-1252 strings rendered with SDL2_ttf in DejaVu Sans,
// opaque (the whole box of the text filled with the background colour, the glyphs smoothed
// into it), converted to RGB565 and copied onto the surface.
//
// A frame writes up to 300 small numbers (each piece's level), mostly the same few strings in
// the same colours, so rendered strings are kept: the second time a text is asked for in the
// same colours it is only copied.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/backend.h"
#include "platform/blitter.h"
#include "platform/fnv1a.h"
#include "platform/font_files.h"
#include "platform/objects.h"
#include "platform/sdl_rgb565.h"
#include "platform/text_cache.h"
#include "platform/windows1252.h"

namespace plat {

namespace {

// DejaVu Sans at 12 points is 14 pixels high: the game's lines, 15 pixels apart, do not
// overlap.
constexpr int kFontPointSize = 12;
// Beyond this many different strings the cache is emptied and starts again.
constexpr std::size_t kMaxCachedTexts = 1024;

struct RenderedText {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;
};

// A text in its two colours: what a rendered picture is kept under. Looked up with a view of the
// game's own bytes, so that no key is built for a text that is already there.
struct TextKey {
    std::string text;
    std::uint32_t textColour = 0;
    std::uint32_t backgroundColour = 0;
};

struct TextKeyView {
    std::string_view text;
    std::uint32_t textColour = 0;
    std::uint32_t backgroundColour = 0;
};

struct TextKeyHash {
    using is_transparent = void;
    // Over the bytes and both colours: the texts are short.
    std::size_t operator()(const TextKeyView& key) const {
        Fnv1a64 hash;
        hash.addBytes(key.text);
        hash.add(key.textColour);
        hash.add(key.backgroundColour);
        return static_cast<std::size_t>(hash.value);
    }
    std::size_t operator()(const TextKey& key) const {
        return (*this)(TextKeyView{key.text, key.textColour, key.backgroundColour});
    }
};

struct TextKeyEqual {
    using is_transparent = void;
    static TextKeyView view(const TextKey& key) {
        return {key.text, key.textColour, key.backgroundColour};
    }
    static TextKeyView view(const TextKeyView& key) { return key; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        const TextKeyView left = view(a);
        const TextKeyView right = view(b);
        return left.textColour == right.textColour &&
               left.backgroundColour == right.backgroundColour && left.text == right.text;
    }
};

struct TextState {
    bool triedFont = false;
    bool ttfStarted = false;  // TTF_Init succeeded: TTF_Quit is owed
    TTF_Font* font = nullptr;
    // The files to look for the font in instead of the usual ones (tests); empty: the usual.
    std::vector<std::string> fontFiles;
    std::unordered_map<TextKey, RenderedText, TextKeyHash, TextKeyEqual> cache;
    bool cacheEnabled = true;
    // The last text rendered while the cache is off.
    RenderedText uncached;

    ~TextState() { closeFont(); }

    void closeFont() {
        if (font != nullptr) {
            TTF_CloseFont(font);
            font = nullptr;
        }
        if (ttfStarted) {
            TTF_Quit();
            ttfStarted = false;
        }
        triedFont = false;
    }
};

TextState& textState() {
    static TextState state;
    return state;
}

TTF_Font* gameFont() {
    TextState& state = textState();
    if (!state.triedFont) {
        state.triedFont = true;
        if (TTF_Init() == 0) {
            state.ttfStarted = true;
            state.font = detail::openGameFont(
                state.fontFiles.empty() ? detail::usualFontFiles() : state.fontFiles,
                kFontPointSize);
        } else {
            backend().writeDebugLine(std::string("Pas de texte (") + TTF_GetError() +
                                     ") : le jeu continue sans texte.");
        }
    }
    return state.font;
}

SDL_Color sdlColour(std::uint32_t colour) {
    return SDL_Color{static_cast<Uint8>(colour & 0xFF), static_cast<Uint8>((colour >> 8) & 0xFF),
                     static_cast<Uint8>((colour >> 16) & 0xFF), 255};
}

// Renders a text; an empty result when the font is missing or the text draws nothing.
RenderedText render(TTF_Font* font, const std::string& utf8, std::uint32_t textColour,
                    std::uint32_t backgroundColour) {
    RenderedText result;
    SDL_Surface* shaded = TTF_RenderUTF8_Shaded(font, utf8.c_str(), sdlColour(textColour),
                                                sdlColour(backgroundColour));
    if (shaded == nullptr) {
        return result;
    }
    if (!sdl::copyToRgb565(shaded, result.width, result.height, result.pixels)) {
        result = RenderedText{};
    }
    SDL_FreeSurface(shaded);
    return result;
}

const RenderedText& renderedText(TTF_Font* font, const char* text, std::uint32_t textColour,
                                 std::uint32_t backgroundColour) {
    TextState& state = textState();
    if (!state.cacheEnabled) {
        state.uncached =
            render(font, detail::windows1252ToUtf8(text), textColour, backgroundColour);
        return state.uncached;
    }
    const TextKeyView key{text, textColour, backgroundColour};
    const auto found = state.cache.find(key);
    if (found != state.cache.end()) {
        return found->second;
    }
    if (state.cache.size() >= kMaxCachedTexts) {
        state.cache.clear();
    }
    RenderedText rendered =
        render(font, detail::windows1252ToUtf8(text), textColour, backgroundColour);
    return state.cache
        .emplace(TextKey{std::string(key.text), textColour, backgroundColour}, std::move(rendered))
        .first->second;
}

}  // namespace

namespace detail {

void resetTextCache() {
    textState().cache.clear();
}

void setTextCacheEnabled(bool enabled) {
    textState().cacheEnabled = enabled;
    textState().cache.clear();
}

void setFontFiles(std::vector<std::string> files) {
    TextState& state = textState();
    state.cache.clear();
    state.closeFont();
    state.fontFiles = std::move(files);
}

}  // namespace detail

void textOut(Handle surface, int x, int y, const char* text, std::uint32_t textColour,
             std::uint32_t backgroundColour) {
    detail::SurfaceObject* target = detail::find<detail::SurfaceObject>(surface);
    if (target == nullptr || !target->dcHeld || text == nullptr || text[0] == '\0' ||
        unseen(*target)) {
        return;
    }
    TTF_Font* font = gameFont();
    if (font == nullptr) {
        return;
    }
    const RenderedText& rendered = renderedText(font, text, textColour, backgroundColour);
    if (rendered.width <= 0 || rendered.height <= 0) {
        return;
    }
    // Copied as an unkeyed blit of the same size: clipped to the surface (in 64 bits, so that no
    // position overflows), short rows copied without a call.
    const std::int64_t left = x;
    const std::int64_t top = y;
    std::vector<std::uint16_t>& pixels = detail::settledPixels(*target);
    detail::stretchCopy({pixels.data(), target->width, target->height},
                        {left, top, left + rendered.width, top + rendered.height},
                        {rendered.pixels.data(), rendered.width},
                        {0, 0, rendered.width, rendered.height}, false, 0);
}

}  // namespace plat
