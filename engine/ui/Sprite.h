#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/FieldCodec.h"

namespace engine {

// Edges of a sprite that keep their size when it is stretched (nine-slice), in its own pixels:
// the corners stay as drawn, the sides stretch one way, the middle both. All zero: none.
struct SpriteBorder {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;

    bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

// A sprite image asset: name (the PNG file name without extension), size in pixels and RGBA
// pixels, 8 bits per channel, rows from the top. A PNG may carry a text chunk "border" of four
// whole pixel counts, "LEFT BOTTOM RIGHT TOP": the sprite is then drawn nine-sliced.
class Sprite {
public:
    Sprite() = default;
    Sprite(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
        : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(rgba)) {}

    // Decodes PNG bytes; null with the reason in *error on bad data. A "border" that is not four
    // counts fitting the image logs one warning naming the sprite; it is then drawn stretched.
    static std::shared_ptr<Sprite> FromPng(const std::string& name,
                                           const std::vector<std::uint8_t>& bytes,
                                           std::string* error);
    // Reads a PNG file; a bad or unreadable file logs one warning naming it and returns null.
    static std::shared_ptr<Sprite> LoadPngFile(const std::string& path);
    // The sprite of this name anywhere under assets/sprites; null when none.
    static std::shared_ptr<Sprite> Named(const std::string& name);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    const SpriteBorder& border() const { return border_; }
    // False (and no change) unless the border fits: left + right <= width, bottom + top <= height,
    // none negative.
    bool SetBorder(const SpriteBorder& border);

private:
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    SpriteBorder border_;
};

// "sprite:NAME", looked up in assets/sprites; null or "" leave the field unset.
template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
    static std::string TypeName() { return "sprite"; }
    static void Read(std::shared_ptr<Sprite>& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json Write(const std::shared_ptr<Sprite>& v);
};

}  // namespace engine
