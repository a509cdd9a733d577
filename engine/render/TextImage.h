#pragma once

namespace engine {

// A run of text rendered into a texture: white glyphs with coverage in alpha, tinted when drawn.
struct TextImage {
    unsigned texture = 0;
    int width = 0;  // pixels
    int height = 0;
};

}  // namespace engine
