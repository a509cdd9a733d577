#include "engine/data/Assets.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/audio/SoundClip.h"
#include "engine/core/Log.h"
#include "engine/data/Material.h"
#include "engine/ui/Sprite.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

#ifdef METRODRIVE_SOURCE_DIR
const char* const kDefaultRoot = METRODRIVE_SOURCE_DIR;
#else
const char* const kDefaultRoot = ".";
#endif

struct Cache {
    std::string root = kDefaultRoot;
    std::map<std::string, std::shared_ptr<SoundClip>> sounds;  // by file path
    std::map<std::string, std::shared_ptr<engine::Sprite>> sprites;
    bool materialsLoaded = false;
    std::map<std::string, std::shared_ptr<engine::Material>> materials;  // by name
};

Cache& State() {
    static Cache cache;
    return cache;
}

bool HasExtension(const fs::path& path, const char* extension) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == extension;
}

// Sound files: WAV for short effects, Ogg Vorbis for music and other long clips.
constexpr const char* kSoundExtensions = ".wav|.ogg";

bool HasAnyExtension(const fs::path& path, const char* extensions) {
    const std::string list = extensions;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t bar = std::min(list.find('|', start), list.size());
        if (HasExtension(path, list.substr(start, bar - start).c_str())) {
            return true;
        }
        start = bar + 1;
    }
    return false;
}

// Files with one of these extensions ("|" between them) under dir, sorted by path so every run
// sees the same order.
std::vector<fs::path> FilesUnder(const fs::path& dir, const char* extension) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        return files;
    }
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && HasAnyExtension(it->path(), extension)) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::shared_ptr<SoundClip> CachedSound(const fs::path& path) {
    auto& sounds = State().sounds;
    const std::string key = path.string();
    if (auto it = sounds.find(key); it != sounds.end()) {
        return it->second;
    }
    auto clip = SoundClip::LoadFile(key);
    if (clip) {
        sounds[key] = clip;
    }
    return clip;
}

std::shared_ptr<engine::Sprite> CachedSprite(const fs::path& path) {
    auto& sprites = State().sprites;
    const std::string key = path.string();
    if (auto it = sprites.find(key); it != sprites.end()) {
        return it->second;
    }
    auto sprite = engine::Sprite::LoadPngFile(key);
    if (sprite) {
        sprites[key] = sprite;
    }
    return sprite;
}

// A folder named by scene data must stay inside its asset folder.
bool IsInsideFolder(const std::string& folder) {
    const fs::path p(folder);
    if (p.is_absolute() || p.has_root_name()) {
        return false;
    }
    for (const auto& part : p) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

void LoadMaterials() {
    Cache& state = State();
    state.materialsLoaded = true;
    const std::string path = (fs::path(Assets::AssetsDir()) / "materials.json").string();
    std::ifstream in(path);
    if (!in) {
        return;
    }
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warning(
            fmt::format("Material file {} is not a JSON object; no materials loaded", path));
        return;
    }
    for (const auto& [name, entry] : doc.items()) {
        const auto& color =
            entry.is_object() && entry.contains("color") ? entry["color"] : nlohmann::json();
        bool colorOk = color.is_array() && color.size() == 4;
        for (std::size_t i = 0; colorOk && i < 4; ++i) {
            colorOk = color[i].is_number();
        }
        const bool textureOk = !entry.is_object() || !entry.contains("texture") ||
                               entry["texture"].is_string() || entry["texture"].is_null();
        if (!colorOk || !textureOk) {
            Log::Warning(
                fmt::format("Material file {}: \"{}\" needs \"color\" (4 numbers) and an optional "
                            "\"texture\" sprite name; skipped",
                            path, name));
            continue;
        }
        const std::string texture =
            entry.contains("texture") && entry["texture"].is_string() ? entry["texture"] : "";
        state.materials[name] = std::make_shared<engine::Material>(
            name,
            glm::vec4(color[0].get<float>(), color[1].get<float>(), color[2].get<float>(),
                      color[3].get<float>()),
            texture);
    }
}

}  // namespace

void Assets::SetRoot(const std::string& root) {
    ClearCache();
    State().root = root;
}

const std::string& Assets::Root() {
    return State().root;
}

std::string Assets::AssetsDir() {
    return (fs::path(State().root) / "assets").string();
}

void Assets::ClearCache() {
    Cache& state = State();
    state.sounds.clear();
    state.sprites.clear();
    state.materials.clear();
    state.materialsLoaded = false;
}

std::vector<std::shared_ptr<SoundClip>> Assets::LoadSounds(const std::string& folder) {
    std::vector<std::shared_ptr<SoundClip>> clips;
    if (!IsInsideFolder(folder)) {
        Log::Warning(
            fmt::format("Sound folder \"{}\" is outside assets/sounds; not loaded", folder));
        return clips;
    }
    for (const fs::path& file : FilesUnder(fs::path(AssetsDir()) / "sounds" / folder, kSoundExtensions)) {
        if (auto clip = CachedSound(file)) {
            clips.push_back(std::move(clip));
        }
    }
    std::stable_sort(clips.begin(), clips.end(),
                     [](const auto& a, const auto& b) { return a->name() < b->name(); });
    return clips;
}

std::shared_ptr<SoundClip> Assets::Sound(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    for (const fs::path& file : FilesUnder(fs::path(AssetsDir()) / "sounds", kSoundExtensions)) {
        if (file.stem().string() == name) {
            if (auto clip = CachedSound(file)) {
                return clip;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<engine::Sprite> Assets::Sprite(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    for (const fs::path& file : FilesUnder(fs::path(AssetsDir()) / "sprites", ".png")) {
        if (file.stem().string() == name) {
            if (auto sprite = CachedSprite(file)) {
                return sprite;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<engine::Material> Assets::Material(const std::string& name) {
    Cache& state = State();
    if (!state.materialsLoaded) {
        LoadMaterials();
    }
    auto it = state.materials.find(name);
    return it == state.materials.end() ? nullptr : it->second;
}

}  // namespace engine
