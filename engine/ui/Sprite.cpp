#include "engine/ui/Sprite.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include <stb/stb_image.h>

#include "engine/core/Log.h"
#include "engine/data/Assets.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::FromPng(const std::string& name,
                                        const std::vector<std::uint8_t>& bytes,
                                        std::string* error) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        if (error) {
            *error = bytes.empty() ? "empty file" : "file too large";
        }
        return nullptr;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                          &height, &channels, 4);
    if (!data) {
        if (error) {
            *error = stbi_failure_reason() ? stbi_failure_reason() : "not a PNG image";
        }
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(data, data + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(data);
    return std::make_shared<Sprite>(name, width, height, std::move(rgba));
}

std::shared_ptr<Sprite> Sprite::LoadPngFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning(fmt::format("Sprite file {} could not be read; skipped", path));
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::string error;
    auto sprite = FromPng(std::filesystem::path(path).stem().string(), bytes, &error);
    if (!sprite) {
        Log::Warning(
            fmt::format("Sprite file {} is not a usable PNG image ({}); skipped", path, error));
    }
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Named(const std::string& name) {
    // Sprites are an asset kind of this layer: assets/sprites, PNG files.
    static const bool registered =
        (Assets::RegisterLoader<Sprite>("sprites", ".png", &Sprite::LoadPngFile), true);
    (void)registered;
    return Assets::Find<Sprite>(name);
}

void FieldCodec<std::shared_ptr<Sprite>>::Read(std::shared_ptr<Sprite>& v, const nlohmann::json& j,
                                               LoadContext&) {
    static const std::string kPrefix = "sprite:";
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v.reset();
        return;
    }
    if (!j.is_string() || j.get<std::string>().rfind(kPrefix, 0) != 0) {
        throw FieldError("expected \"sprite:NAME\"");
    }
    const std::string name = j.get<std::string>().substr(kPrefix.size());
    auto sprite = Sprite::Named(name);
    if (!sprite) {
        throw FieldError(fmt::format("unknown sprite \"{}\"", name));
    }
    v = std::move(sprite);
}

nlohmann::json FieldCodec<std::shared_ptr<Sprite>>::Write(const std::shared_ptr<Sprite>& v) {
    if (!v) {
        return nullptr;
    }
    return "sprite:" + v->name();
}

}  // namespace engine
