#include "platform/web/canvas_picture.h"

#include <SDL.h>
#include <emscripten.h>

// clang-format off

// The canvas's 2D drawing, kept by the page's module; 0 when the browser gives none (the canvas
// already has another kind of drawing, or the browser is out of memory).
EM_JS(int, webCanvasOpen, (), {
    var canvas = Module['canvas'];
    var context = canvas ? canvas.getContext('2d', {alpha: false}) : null;
    Module['gorvendalCanvas'] = context;
    return context ? 1 : 0;
});

EM_JS(void, webCanvasClose, (), {
    Module['gorvendalCanvas'] = null;
});

// The bytes are read where they are: the image is a view of the program's memory, which
// putImageData copies.
EM_JS(int, webCanvasPut, (const void* rgba, int width, int height), {
    var context = Module['gorvendalCanvas'];
    if (!context) return 0;
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    context.putImageData(new ImageData(bytes, width, height), 0, 0);
    return 1;
});

// clang-format on

namespace plat::web {

bool CanvasPicture::open(std::string& why) {
    close();
    if (webCanvasOpen() == 0) {
        why = "le navigateur ne donne pas de dessin 2D pour le canevas";
        return false;
    }
    open_ = true;
    return true;
}

bool CanvasPicture::setMode(int width, int height, std::string& why) {
    if (!open_ || width <= 0 || height <= 0) {
        why = "no canvas for the display mode";
        return false;
    }
    width_ = width;
    height_ = height;
    rgba_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return true;
}

void CanvasPicture::close() {
    if (open_) {
        webCanvasClose();
    }
    open_ = false;
    width_ = height_ = 0;
    rgba_.clear();
    rgba_.shrink_to_fit();
}

bool CanvasPicture::present(const std::uint16_t* pixels, int width, int height) {
    if (!open_ || pixels == nullptr || width != width_ || height != height_) {
        return false;
    }
    // ABGR8888 is, byte by byte in memory, red, green, blue and alpha: the canvas's order.
    if (SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB565, pixels,
                          width * static_cast<int>(sizeof(std::uint16_t)), SDL_PIXELFORMAT_ABGR8888,
                          rgba_.data(), width * static_cast<int>(sizeof(std::uint32_t))) != 0) {
        return false;
    }
    return webCanvasPut(rgba_.data(), width, height) != 0;
}

}  // namespace plat::web
