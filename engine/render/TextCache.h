#pragma once

#include <map>
#include <string>
#include <tuple>

#include "engine/render/TextImage.h"

namespace engine {

// Text through SDL2_ttf in the DejaVu Sans font (Latin and Cyrillic), one texture per distinct
// text, size, wrap width and alignment; textures unused for a while are freed. Needs a current
// GL context for its whole life.
class TextCache {
public:
    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    enum class Align { Left = 0, Center = 1, Right = 2 };

    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Null for empty text or when the font cannot be had (warned about once). Lines wrap at
    // wrapWidth pixels (0: only at line breaks).
    const TextImage* Get(const std::string& text, int pixelSize, int wrapWidth, Align align);
    // Frees what was not used for kKeepFrames calls.
    void EndFrame();

private:
    static constexpr int kKeepFrames = 120;

    void* Font(int pixelSize);

    struct Entry {
        TextImage image;
        long long lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, int, int>;
    std::map<Key, Entry> entries_;
    std::map<int, void*> fonts_;  // TTF_Font* by pixel size
    long long frame_ = 0;
    bool ready_ = false;
    bool warned_ = false;
};

}  // namespace engine
