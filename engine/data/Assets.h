#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SoundClip;
class Sprite;
class Material;

// The asset folders under <root>/assets/: sounds/ (WAV), sprites/ (PNG) and materials.json.
// Loaded assets are cached and shared, so the same file gives the same object.
class Assets {
public:
    // The folder that holds assets/; the source tree by default.
    static void SetRoot(const std::string& root);
    static const std::string& Root();
    static std::string AssetsDir();  // <root>/assets
    static void ClearCache();

    // Every clip under assets/sounds/<folder> (subfolders included), sorted by name. A folder
    // that does not exist loads as empty; a bad file is warned about and skipped. A folder path
    // that leaves assets/sounds (absolute, "..") is refused with a warning.
    static std::vector<std::shared_ptr<SoundClip>> LoadSounds(const std::string& folder);
    // The clip of this name anywhere under assets/sounds; null when none.
    static std::shared_ptr<SoundClip> Sound(const std::string& name);
    // The sprite of this name anywhere under assets/sprites; null when none.
    static std::shared_ptr<engine::Sprite> Sprite(const std::string& name);
    // The material of this name in assets/materials.json; null when none.
    static std::shared_ptr<engine::Material> Material(const std::string& name);
};

}  // namespace engine
