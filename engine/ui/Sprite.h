#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/FieldCodec.h"

namespace engine {

// A sprite image asset: name (the PNG file name without extension), size in pixels and RGBA
// pixels, 8 bits per channel, rows from the top.
class Sprite {
public:
    Sprite() = default;
    Sprite(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
        : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(rgba)) {}

    // Decodes PNG bytes; null with the reason in *error on bad data.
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

private:
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

// "sprite:NAME", looked up in assets/sprites; null or "" leave the field unset.
template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
    static std::string TypeName() { return "sprite"; }
    static void Read(std::shared_ptr<Sprite>& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json Write(const std::shared_ptr<Sprite>& v);
};

}  // namespace engine
