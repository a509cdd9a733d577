#pragma once

#include <memory>
#include <string>

namespace engine {

class Scene;

// Turns the text of a scene file into a scene that is not yet live (no hooks have run).
//
//   {"objects": [{"name": "Train", "tag": "Player", "active": true, "position": [0,0,0],
//                 "rotation": [0,90,0], "scale": [1,1,1],
//                 "components": [{"type": "Train", "enabled": true, "isBreak": true, ...}],
//                 "children": [...]}],
//    "templates": {"Bot": {...one object...}},
//    "render": {"fog": true, "fogColor": [0.5,0.5,0.5,1], "fogDensity": 0.01,
//               "sky": "material:Day"}}
//
// Pass 1 creates every object, template and component; pass 2 reads the component fields, so a
// reference may point at anything in the file, earlier or later. Unknown keys, types and fields
// are errors: a typo must not load as a default.
class SceneFileReader {
public:
    // Objects (and templates) nested below one another.
    static constexpr int kMaxObjectDepth = 64;
    // Any JSON arrays and objects, so a hostile file cannot exhaust the stack.
    static constexpr int kMaxJsonDepth = 256;

    // fileLabel names the file in messages ("Metro.json"); sceneName names the scene.
    SceneFileReader(std::string fileLabel, std::string sceneName);

    // Throws SceneFileError naming the file and the JSON path (or line and column).
    std::unique_ptr<Scene> Read(const std::string& text) const;

private:
    std::string fileLabel_;
    std::string sceneName_;
};

}  // namespace engine
