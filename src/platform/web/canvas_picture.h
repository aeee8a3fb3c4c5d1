// The game's picture on the page's canvas, drawn with the canvas's own 2D drawing: each frame's
// RGB565 pixels are turned into the canvas's RGBA and put there as they are. The page scales the
// canvas (web/index.html). No WebGL: nothing to make or compile before the first frame, no
// texture to upload at each one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::web {

class CanvasPicture {
  public:
    // Takes the 2D drawing of the page's canvas. False, with why, when the browser gives none.
    bool open(std::string& why);
    bool setMode(int width, int height, std::string& why);
    void close();
    // Puts one frame on the canvas; false when nothing is open for these pixels.
    bool present(const std::uint16_t* pixels, int width, int height);

  private:
    bool open_ = false;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> rgba_;  // the canvas's bytes: red, green, blue, opaque
};

}  // namespace plat::web
