/*
 * Turns a scene name or path into a scene built from its file. Load resolves the path, reads the
 * file into memory and passes the text to LoadText, which runs SceneFileReader and turns its
 * SceneFileError into a log line and a null result. Install and LoadNow connect that chain to an
 * Engine.
 */
#include "engine/data/SceneLoader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneFileError.h"
#include "engine/data/SceneFileReader.h"

namespace engine {

namespace {

// "Metro" is a name, while "Metro.json" and "levels/Metro" are paths, used as given with no folder
// or extension added.
bool IsPath(const std::string& nameOrPath) {
    const std::string ext = ".json";
    return nameOrPath.find('/') != std::string::npos ||
           (nameOrPath.size() >= ext.size() &&
            nameOrPath.compare(nameOrPath.size() - ext.size(), ext.size(), ext) == 0);
}

}  // namespace

SceneLoader::SceneLoader(std::string scenesDir) : scenesDir_(std::move(scenesDir)) {}

std::string SceneLoader::DefaultScenesDir() {
    return Assets::AssetsDir() + "/scenes";
}

std::string SceneLoader::PathOf(const std::string& nameOrPath) const {
    return IsPath(nameOrPath) ? nameOrPath : scenesDir_ + "/" + nameOrPath + ".json";
}

std::unique_ptr<Scene> SceneLoader::Load(const std::string& nameOrPath) const {
    const std::string path = PathOf(nameOrPath);
    const std::filesystem::path file(path);
    // Named scenes are reported by file name, as they sit in the scenes folder.
    const std::string label = IsPath(nameOrPath) ? path : file.filename().string();
    // With an error code, a failed lookup logs and gives null instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        Log::Error(fmt::format("{}: no such scene file", path));
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a failed open. An empty file passes, since inserting no characters marks text as
    // failed, not in, and reaches the reader as empty text.
    if (!in) {
        Log::Error(fmt::format("{}: cannot read the scene file", path));
        return nullptr;
    }
    return LoadText(text.str(), label, file.stem().string());
}

std::unique_ptr<Scene> SceneLoader::LoadText(const std::string& text, const std::string& fileLabel,
                                             const std::string& sceneName) {
    try {
        return SceneFileReader(fileLabel, sceneName).Read(text);
    } catch (const SceneFileError& e) {
        Log::Error(e.what());
    }
    return nullptr;
}

void SceneLoader::Install(Engine& engine) const {
    // The builder captures a copy, so it may outlive this loader.
    SceneLoader loader = *this;
    engine.SetSceneBuilder([loader](const std::string& name) { return loader.Load(name); });
}

bool SceneLoader::LoadNow(Engine& engine, const std::string& nameOrPath) const {
    std::unique_ptr<Scene> scene = Load(nameOrPath);
    if (!scene) {
        return false;
    }
    engine.ReplaceScene(std::move(scene));
    return true;
}

}  // namespace engine
