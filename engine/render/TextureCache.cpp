/*
 * Keeps one GL texture per sprite, keyed by the sprite's address, with a weak pointer beside it
 * that tells whether the address still means the same sprite. Get uploads on a miss, and Purge
 * deletes the textures of expired sprites.
 */
#include "engine/render/TextureCache.h"

#include <epoxy/gl.h>

#include <cstdint>

#include "engine/ui/Sprite.h"

namespace engine {

TextureCache::TextureCache() {
    const std::uint32_t white = 0xffffffffu;
    white_ = Upload(1, 1, &white);
}

TextureCache::~TextureCache() {
    for (auto& [key, entry] : entries_) {
        glDeleteTextures(1, &entry.texture);
    }
    glDeleteTextures(1, &white_);
}

unsigned TextureCache::Get(const std::shared_ptr<Sprite>& sprite) {
    // A 4x4 sprite needs 64 bytes of pixels; with fewer, the upload would read past the end of the
    // buffer.
    if (!sprite || sprite->width() <= 0 || sprite->height() <= 0 ||
        sprite->pixels().size() <
            static_cast<std::size_t>(sprite->width()) * sprite->height() * 4) {
        return white_;
    }
    auto it = entries_.find(sprite.get());
    if (it != entries_.end()) {
        // An expired weak pointer locks to null, which cannot equal the non-null sprite, so a
        // stale entry never matches.
        if (it->second.sprite.lock() == sprite) {
            return it->second.texture;
        }
        // Another sprite now lives at the old one's address.
        glDeleteTextures(1, &it->second.texture);
        entries_.erase(it);
    }
    const unsigned texture = Upload(sprite->width(), sprite->height(), sprite->pixels().data());
    entries_[sprite.get()] = Entry{sprite, texture};
    return texture;
}

void TextureCache::Purge() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.sprite.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

unsigned TextureCache::Upload(int width, int height, const void* rgba, int rowPixels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Unpack state belongs to the context: left set, this row length would skew later uploads that
    // expect tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The default minifying filter needs mipmaps; with only level 0 uploaded, the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

}  // namespace engine
