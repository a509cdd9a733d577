/*
 * Turns PNG files into shared sprite assets and maps them to and from references in JSON. A lookup
 * goes through Named to the asset store, which is given LoadPngFile as its loader; that reads the
 * bytes and passes them to FromPng, which decodes the pixels and then walks the same bytes again
 * for the optional border. A bad image gives null, while a bad border costs just the nine-slicing.
 */
#include "engine/ui/Sprite.h"

#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>

#include <stb/stb_image.h>

#include "engine/core/Log.h"
#include "engine/data/Assets.h"

namespace engine {

namespace {

// PNG stores integers with the highest byte first: 00 00 01 02 is 258. Widening each byte before
// its shift keeps the arithmetic unsigned.
std::uint32_t BigEndian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// The text of the PNG's tEXt chunk `keyword`, if it has one. The image decoder skips text
// chunks, so they are walked here; a chunk running past the end ends the walk.
std::optional<std::string> PngText(const std::vector<std::uint8_t>& bytes,
                                   const std::string& keyword) {
    std::size_t at = 8;  // the signature
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, so 12 bytes is
    // the smallest. The checksum is not examined here.
    while (at + 12 <= bytes.size()) {
        const std::size_t length = BigEndian(&bytes[at]);
        const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
        // The loop condition keeps this subtraction from wrapping, whereas adding a huge length to
        // at could wrap where size_t is 32 bits.
        if (length > bytes.size() - at - 12) {
            return std::nullopt;
        }
        const auto data = bytes.begin() + static_cast<std::ptrdiff_t>(at + 8);
        if (type == "tEXt") {
            const std::string text(data, data + static_cast<std::ptrdiff_t>(length));
            // The data is the keyword, a zero byte, then the text; the first chunk with the wanted
            // keyword wins.
            const std::size_t zero = text.find('\0');
            if (zero != std::string::npos && text.compare(0, zero, keyword) == 0 &&
                zero == keyword.size()) {
                return text.substr(zero + 1);
            }
        } else if (type == "IEND") {
            return std::nullopt;
        }
        // A 13-byte chunk at 8 puts the next one at 8 + 13 + 12 = 33.
        at += length + 12;
    }
    return std::nullopt;
}

// Accepts exactly four integers: "4 4 4" and "4 4 4 4 px" both fail. Negative counts pass here and
// are refused by SetBorder.
std::optional<SpriteBorder> ParseBorder(const std::string& text) {
    std::istringstream in(text);
    SpriteBorder b;
    if (!(in >> b.left >> b.bottom >> b.right >> b.top)) {
        return std::nullopt;
    }
    std::string rest;
    if (in >> rest) {
        return std::nullopt;
    }
    return b;
}

}  // namespace

bool Sprite::SetBorder(const SpriteBorder& border) {
    // Negatives are ruled out first, and subtracting avoids the overflow left + right could have.
    // At width 32, left 20 with right 12 fits, with right 13 it does not.
    if (border.left < 0 || border.bottom < 0 || border.right < 0 || border.top < 0 ||
        border.left > width_ - border.right || border.bottom > height_ - border.top) {
        return false;
    }
    border_ = border;
    return true;
}

std::shared_ptr<Sprite> Sprite::FromPng(const std::string& name,
                                        const std::vector<std::uint8_t>& bytes,
                                        std::string* error) {
    // The decoder takes the length as an int, so the size is checked before the cast below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        if (error) {
            *error = bytes.empty() ? "empty file" : "file too large";
        }
        return nullptr;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                          &height, &channels, 4);
    if (!data) {
        if (error) {
            *error = stbi_failure_reason() ? stbi_failure_reason() : "not a PNG image";
        }
        return nullptr;
    }
    // The pixels are copied so the decoder's buffer can be freed at once. The cast comes first so
    // the product is computed in size_t, not int.
    std::vector<std::uint8_t> rgba(data, data + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(data);
    auto sprite = std::make_shared<Sprite>(name, width, height, std::move(rgba));
    if (const std::optional<std::string> text = PngText(bytes, "border")) {
        const std::optional<SpriteBorder> border = ParseBorder(*text);
        if (!border || !sprite->SetBorder(*border)) {
            Log::Warning(fmt::format(
                "Sprite {}: border \"{}\" is not four pixel counts (left bottom right top) that "
                "fit its {}x{} pixels; it is drawn stretched",
                name, text->substr(0, 60), width, height));
        }
    }
    return sprite;
}

std::shared_ptr<Sprite> Sprite::LoadPngFile(const std::string& path) {
    const std::optional<std::vector<std::uint8_t>> read = Assets::ReadBytes(path);
    if (!read) {
        Log::Warning(fmt::format("Sprite file {} could not be read; skipped", path));
        return nullptr;
    }
    const std::vector<std::uint8_t>& bytes = *read;
    std::string error;
    // The stem drops folder and extension: "ui/panel.png" becomes "panel".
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
    // The static above has registered the loader once by now, on the first call.
    return Assets::Find<Sprite>(name);
}

void FieldCodec<std::shared_ptr<Sprite>>::Read(std::shared_ptr<Sprite>& v, const nlohmann::json& j,
                                               LoadContext&) {
    static const std::string kPrefix = "sprite:";
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v.reset();
        return;
    }
    // Searching backwards from position 0 matches the prefix at the start alone.
    if (!j.is_string() || j.get<std::string>().rfind(kPrefix, 0) != 0) {
        throw FieldError("expected \"sprite:NAME\"");
    }
    const std::string name = j.get<std::string>().substr(kPrefix.size());
    auto sprite = Sprite::Named(name);
    if (!sprite) {
        throw FieldError(fmt::format("unknown sprite \"{}\"", name));
    }
    // Assigned last, so a failed lookup leaves the old value in place.
    v = std::move(sprite);
}

nlohmann::json FieldCodec<std::shared_ptr<Sprite>>::Write(const std::shared_ptr<Sprite>& v) {
    if (!v) {
        // JSON null, which Read takes as unset.
        return nullptr;
    }
    return "sprite:" + v->name();
}

}  // namespace engine
