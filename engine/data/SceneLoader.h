#pragma once

#include <memory>
#include <string>

namespace engine {

class Engine;
class Scene;

// Scene files on disk: "Metro" is scenesDir/Metro.json; anything with a "/" or ending in
// ".json" is a file path as given. A file that does not load logs one error (naming the file and
// the JSON path) and gives no scene, so the scene that is running stays.
class SceneLoader {
public:
    explicit SceneLoader(std::string scenesDir = DefaultScenesDir());

    // scenes/ in the asset folder (Assets::AssetsDir).
    static std::string DefaultScenesDir();
    const std::string& scenesDir() const { return scenesDir_; }

    std::string PathOf(const std::string& nameOrPath) const;

    // A scene that is not live yet, or null after logging why.
    std::unique_ptr<Scene> Load(const std::string& nameOrPath) const;
    // The same from text; fileLabel names it in messages.
    static std::unique_ptr<Scene> LoadText(const std::string& text, const std::string& fileLabel,
                                           const std::string& sceneName);

    // Engine::LoadScene and LoadSceneAsync build their scenes through this loader.
    void Install(Engine& engine) const;
    // Makes the scene live at once; false (the old scene stays) when it does not load.
    bool LoadNow(Engine& engine, const std::string& nameOrPath) const;

private:
    std::string scenesDir_;
};

}  // namespace engine
