/*
 * Encodes RGBA pixels to a PNG in memory through stb_image_write and then writes the bytes to
 * disk, so a failed encoding leaves an existing file at the path untouched.
 */
#include "engine/render/PngFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <fmt/format.h>

#include "engine/core/Log.h"

// The one translation unit that compiles stb_image_write.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {
// Receives the encoded bytes from stb; `context` is the vector passed to stbi_write_png_to_func,
// and each piece goes on its end.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

bool WritePngFile(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& rgba) {
    // Multiplied as size_t to avoid int overflow; 2 x 2 pixels need 16 bytes, and a longer buffer
    // is accepted with its tail ignored.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Log::Error(fmt::format("Screenshot {}: no picture to write", path));
        return false;
    }
    std::vector<std::uint8_t> png;
    if (!stbi_write_png_to_func(Append, &png, width, height, 4, rgba.data(), width * 4)) {
        Log::Error(fmt::format("Screenshot {}: PNG encoding failed", path));
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        Log::Error(fmt::format("Screenshot {}: cannot write: {}", path, std::strerror(errno)));
        return false;
    }
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes what the stream still buffers, so a late write error shows in the check
    // below.
    file.close();
    if (!file) {
        Log::Error(fmt::format("Screenshot {}: writing failed", path));
        return false;
    }
    return true;
}

}  // namespace engine
