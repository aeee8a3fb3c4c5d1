// The display and its surfaces: the display object in its mode, the primary surface with its
// back buffer, and the off-screen sheets. Every surface
// is an array of RGB565 pixels held here; blits and fills work on those arrays (blitter.cpp),
// and a flip hands the back buffer's pixels to the back end, which shows them.
#include <algorithm>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "platform/blitter.h"
#include "platform/made_files.h"
#include "platform/objects.h"

namespace plat {

namespace {

// No surface is larger than this on either side (the largest sheet is 3200 pixels wide).
constexpr int kMaxSurfaceSide = 16384;

bool sizeAllowed(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide;
}

detail::SurfaceObject makeSurface(int width, int height, std::uint32_t colourKey) {
    detail::SurfaceObject surface;
    surface.width = width;
    surface.height = height;
    surface.store.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    surface.colourKey = detail::toRgb565(colourKey);
    return surface;
}

detail::Span spanOf(const Rect* rect, int width, int height) {
    if (rect == nullptr) {
        return {0, 0, width, height};
    }
    return {rect->left, rect->top, rect->right, rect->bottom};
}

bool emptyOrInverted(const detail::Span& span) {
    return span.right <= span.left || span.bottom <= span.top;
}

void fillPixels(std::vector<std::uint16_t>& pixels, std::uint16_t value) {
    if ((value & 0xFF) == (value >> 8)) {
        // Both bytes alike (black, the fill of every frame): one memset.
        std::memset(pixels.data(), value & 0xFF, pixels.size() * sizeof value);
    } else {
        std::fill(pixels.begin(), pixels.end(), value);
    }
}

// The back buffer whose pixels the back end took at the last flip, which owes the picture shown.
Handle owingShownPicture = kNoHandle;

// Whether a blit onto `target` from `to` writes every one of its pixels, and what it writes
// does not depend on what was there: unkeyed, or keyed over a fill of the key itself (a key
// pixel then keeps the fill, which is the key: the same as copying it). The fill owed, if any,
// can then be forgotten instead of written.
bool blitReplacesAll(const detail::SurfaceObject& target, const detail::Span& to, bool keyed,
                     std::uint16_t key) {
    if (to.left > 0 || to.top > 0 || to.right < target.width || to.bottom < target.height) {
        return false;
    }
    return !keyed || (target.owed == detail::SurfaceObject::Owed::Fill && target.owedFill == key);
}

}  // namespace

namespace detail {

std::vector<std::uint16_t>& settledPixels(SurfaceObject& surface) {
    switch (surface.owed) {
        case SurfaceObject::Owed::Nothing:
            break;
        case SurfaceObject::Owed::Fill:
            fillPixels(surface.store, surface.owedFill);
            break;
        case SurfaceObject::Owed::ShownPicture: {
            const std::span<const std::uint16_t> shown = backend().shownPixels();
            if (shown.size() == surface.store.size()) {
                std::memcpy(surface.store.data(), shown.data(),
                            surface.store.size() * sizeof(std::uint16_t));
            }
            break;
        }
        case SurfaceObject::Owed::MadePicture: {
            // Copied as copyPictureToSurface copies: its top-left corner, as much as fits.
            const MadePicture& picture = surface.owedPicture;
            std::vector<std::uint16_t> pixels;
            if (settleMadePicture(picture, pixels)) {
                const int width = std::min(picture.width, surface.width);
                const int height = std::min(picture.height, surface.height);
                for (int row = 0; row < height; ++row) {
                    std::copy_n(
                        pixels.data() + static_cast<std::size_t>(row) * picture.width, width,
                        surface.store.data() + static_cast<std::size_t>(row) * surface.width);
                }
            }
            surface.owedPicture = {};
            break;
        }
    }
    surface.owed = SurfaceObject::Owed::Nothing;
    return surface.store;
}

}  // namespace detail

Handle createDisplay() {
    if (detail::injected(Op::CreateDisplay) || !backend().openDisplay()) {
        return kNoHandle;
    }
    return detail::addObject(detail::DisplayObject{});
}

bool setDisplayCooperativeLevel(Handle display, Handle window) {
    if (detail::injected(Op::SetDisplayCooperativeLevel)) {
        return false;
    }
    return detail::find<detail::DisplayObject>(display) != nullptr &&
           detail::find<detail::WindowObject>(window) != nullptr;
}

bool setDisplayMode(Handle display, int width, int height, int bitsPerPixel) {
    if (detail::injected(Op::SetDisplayMode)) {
        return false;
    }
    detail::DisplayObject* object = detail::find<detail::DisplayObject>(display);
    if (object == nullptr || width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
        bitsPerPixel != 16) {
        return false;
    }
    if (!backend().setMode(width, height, bitsPerPixel)) {
        return false;
    }
    object->width = width;
    object->height = height;
    object->bitsPerPixel = bitsPerPixel;
    return true;
}

Handle createPrimarySurface(Handle display, int backBufferCount, std::uint32_t colourKey) {
    if (detail::injected(Op::CreatePrimarySurface)) {
        return kNoHandle;
    }
    const detail::DisplayObject* object = detail::find<detail::DisplayObject>(display);
    if (object == nullptr || backBufferCount < 1) {
        return kNoHandle;
    }
    // Before a mode is set the display shows the game's own 800 x 600.
    const int width = object->width > 0 ? object->width : 800;
    const int height = object->height > 0 ? object->height : 600;
    detail::SurfaceObject primary = makeSurface(width, height, colourKey);
    primary.primary = true;
    const Handle primaryHandle = detail::addObject(std::move(primary));
    detail::SurfaceObject back = makeSurface(width, height, colourKey);
    back.owner = primaryHandle;
    const Handle backHandle = detail::addObject(std::move(back));
    detail::find<detail::SurfaceObject>(primaryHandle)->backBuffer = backHandle;
    return primaryHandle;
}

Handle getBackBuffer(Handle primary) {
    if (detail::injected(Op::GetBackBuffer)) {
        return kNoHandle;
    }
    const detail::SurfaceObject* surface = detail::find<detail::SurfaceObject>(primary);
    return surface == nullptr ? kNoHandle : surface->backBuffer;
}

Handle createSurface(Handle display, int width, int height, std::uint32_t colourKey) {
    if (detail::injected(Op::CreateSurface)) {
        return kNoHandle;
    }
    if (detail::find<detail::DisplayObject>(display) == nullptr || !sizeAllowed(width, height)) {
        return kNoHandle;
    }
    return detail::addObject(makeSurface(width, height, colourKey));
}

bool getSurfaceDesc(Handle surface, SurfaceDesc& desc) {
    const bool failed = detail::injected(Op::GetSurfaceDesc);
    const bool palettised = detail::injected(Op::PixelFormatPalettised);
    const bool extraFlag = detail::injected(Op::PixelFormatExtraFlag);
    const detail::SurfaceObject* object = detail::find<detail::SurfaceObject>(surface);
    if (failed || object == nullptr) {
        return false;
    }
    desc.width = object->width;
    desc.height = object->height;
    desc.pixelFormat = PixelFormat{};
    if (palettised) {
        desc.pixelFormat.flags = kPixelFormatPalettised;
        desc.pixelFormat.bitCount = 8;
    } else if (extraFlag) {
        desc.pixelFormat.flags = kPixelFormatRgb | 0x1;  // with an alpha channel
    }
    return true;
}

bool blit(Handle destination, const Rect* destinationRect, Handle source, const Rect* sourceRect,
          bool sourceKey) {
    if (detail::injected(Op::Blit)) {
        return false;
    }
    detail::SurfaceObject* target = detail::find<detail::SurfaceObject>(destination);
    detail::SurfaceObject* origin = detail::find<detail::SurfaceObject>(source);
    if (target == nullptr || origin == nullptr || backend().surfacesLost()) {
        return false;
    }
    const detail::Span to = spanOf(destinationRect, target->width, target->height);
    const detail::Span from = spanOf(sourceRect, origin->width, origin->height);
    if (emptyOrInverted(to) || emptyOrInverted(from)) {
        return false;
    }
    // The source rectangle must lie inside its surface: nothing is read from outside it.
    if (from.left < 0 || from.top < 0 || from.right > origin->width ||
        from.bottom > origin->height) {
        return false;
    }
    if (unseen(*target)) {
        return true;
    }
    if (target == origin) {
        // A surface copied onto itself reads from a copy, so that nothing is read after it
        // was overwritten.
        std::vector<std::uint16_t>& pixels = detail::settledPixels(*target);
        const std::vector<std::uint16_t> copy = pixels;
        detail::stretchCopy({pixels.data(), target->width, target->height}, to,
                            {copy.data(), origin->width}, from, sourceKey, origin->colourKey);
        return true;
    }
    const std::vector<std::uint16_t>& originPixels = detail::settledPixels(*origin);
    bool keyed = sourceKey;
    if (blitReplacesAll(*target, to, sourceKey, origin->colourKey)) {
        // Nothing of what the target held or owed shows through: it is not written first.
        target->owed = detail::SurfaceObject::Owed::Nothing;
        keyed = false;
    }
    std::vector<std::uint16_t>& pixels = detail::settledPixels(*target);
    detail::stretchCopy({pixels.data(), target->width, target->height}, to,
                        {originPixels.data(), origin->width}, from, keyed, origin->colourKey);
    return true;
}

bool colourFill(Handle destination, std::uint32_t colour) {
    if (detail::injected(Op::ColourFill)) {
        return false;
    }
    detail::SurfaceObject* target = detail::find<detail::SurfaceObject>(destination);
    if (target == nullptr || backend().surfacesLost()) {
        return false;
    }
    if (unseen(*target)) {
        return true;
    }
    // Written when something reads the pixels or draws over part of them; a blit over the whole
    // surface (the board's background, every frame) makes it unneeded.
    target->owed = detail::SurfaceObject::Owed::Fill;
    target->owedFill = detail::toRgb565(colour);
    return true;
}

bool flip(Handle primary) {
    if (detail::injected(Op::Flip)) {
        return false;
    }
    const detail::SurfaceObject* front = detail::find<detail::SurfaceObject>(primary);
    if (front == nullptr || !front->primary || backend().surfacesLost()) {
        return false;
    }
    detail::SurfaceObject* back = detail::find<detail::SurfaceObject>(front->backBuffer);
    if (back == nullptr) {
        return false;
    }
    // A back end that keeps the picture takes the back buffer's pixels without a copy; the back
    // buffer then owes that picture, which the next frame's fill usually makes unneeded. Only one
    // back buffer can owe it: another primary's flip first pays the one that does.
    if (owingShownPicture != front->backBuffer) {
        if (detail::SurfaceObject* owing = detail::find<detail::SurfaceObject>(owingShownPicture)) {
            detail::settledPixels(*owing);
        }
        owingShownPicture = kNoHandle;
    }
    bool exchanged = false;
    const bool shown = backend().presentByExchange(detail::settledPixels(*back), back->width,
                                                   back->height, exchanged);
    if (exchanged) {
        back->owed = detail::SurfaceObject::Owed::ShownPicture;
        owingShownPicture = front->backBuffer;
    }
    return shown;
}

bool getSurfaceDc(Handle surface) {
    if (detail::injected(Op::GetSurfaceDc)) {
        return false;
    }
    detail::SurfaceObject* object = detail::find<detail::SurfaceObject>(surface);
    if (object == nullptr || object->dcHeld) {
        return false;
    }
    object->dcHeld = true;
    return true;
}

void releaseSurfaceDc(Handle surface) {
    if (detail::SurfaceObject* object = detail::find<detail::SurfaceObject>(surface)) {
        object->dcHeld = false;
    }
}

}  // namespace plat
