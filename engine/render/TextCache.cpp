/*
 * Renders strings to textures through SDL_ttf and keeps them for reuse. On a miss, Get takes a
 * font from Font, draws the text to a surface, converts it to RGBA and uploads it through
 * TextureCache. Get and EndFrame share the frame_ counter: Get stamps the entry it returns, and
 * EndFrame advances the counter and deletes entries whose stamp is too old.
 */
#include "engine/render/TextCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
constexpr int kMaxPixelSize = 512;
}

TextCache::TextCache() {
    ready_ = TTF_Init() == 0;
    if (!ready_) {
        Log::Warning(
            fmt::format("Text: SDL_ttf does not start: {}; labels stay blank", TTF_GetError()));
        warned_ = true;
    }
}

TextCache::~TextCache() {
    for (auto& [key, entry] : entries_) {
        glDeleteTextures(1, &entry.image.texture);
    }
    for (auto& [size, font] : fonts_) {
        if (font) {
            TTF_CloseFont(static_cast<TTF_Font*>(font));
        }
    }
    if (ready_) {
        TTF_Quit();
    }
}

void* TextCache::Font(int pixelSize) {
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) {
        return it->second;
    }
    TTF_Font* font = TTF_OpenFont(kFontPath, pixelSize);
    if (!font && !warned_) {
        warned_ = true;
        Log::Warning(
            fmt::format("Text: cannot open the font {}: {}; labels stay blank (install "
                        "fonts-dejavu-core)",
                        kFontPath, TTF_GetError()));
    }
    // A failed open is stored as null too, so the same size is not tried again.
    fonts_[pixelSize] = font;
    return font;
}

const TextImage* TextCache::Get(const std::string& text, int pixelSize, int wrapWidth,
                                Align align) {
    if (!ready_ || text.empty()) {
        return nullptr;
    }
    // Clamped before the key is built, so sizes 600 and 512 share one entry.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    wrapWidth = std::max(wrapWidth, 0);
    const Key key{text, pixelSize, wrapWidth, static_cast<int>(align)};
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.image;
    }
    auto* font = static_cast<TTF_Font*>(Font(pixelSize));
    if (!font) {
        return nullptr;
    }
    // Alignment is a setting of the font, which texts of this size share, so it is set before each
    // rendering.
    TTF_SetFontWrappedAlign(font, align == Align::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == Align::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                           : TTF_WRAPPED_ALIGN_RIGHT);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(
        font, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth));
    if (!rendered) {
        // Text of only line breaks or glyph-less characters renders as nothing.
        return nullptr;
    }
    // RGBA in memory order, whatever the machine's byte order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) {
        return nullptr;
    }
    Entry entry;
    entry.image.width = rgba->w;
    entry.image.height = rgba->h;
    // The pitch is in bytes and may include padding, while Upload wants pixels: a pitch of 32
    // gives 8, even for a width of 5.
    entry.image.texture = TextureCache::Upload(rgba->w, rgba->h, rgba->pixels, rgba->pitch / 4);
    entry.lastUsed = frame_;
    SDL_FreeSurface(rgba);
    // Map nodes stay put when others are added, so the pointer holds until EndFrame erases this
    // entry or the cache is destroyed.
    return &entries_.emplace(key, entry).first->second.image;
}

void TextCache::EndFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // An entry last used at frame 10 survives frame 130 and is deleted at 131.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.image.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
