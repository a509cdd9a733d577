#pragma once

#include <map>
#include <memory>

namespace engine {

class Sprite;

// GL textures of sprite images, uploaded on first use and dropped once the sprite is gone.
// Needs a current context for its whole life.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The sprite's texture; a 1x1 white one for a missing or empty sprite.
    unsigned Get(const std::shared_ptr<Sprite>& sprite);
    unsigned white() const { return white_; }
    // Frees the textures of sprites no longer alive.
    void Purge();

    // A linear-filtered, edge-clamped RGBA texture from rows that run from the top.
    static unsigned Upload(int width, int height, const void* rgba, int rowPixels = 0);

private:
    struct Entry {
        std::weak_ptr<Sprite> sprite;
        unsigned texture = 0;
    };
    std::map<const Sprite*, Entry> entries_;
    unsigned white_ = 0;
};

}  // namespace engine
