#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// What is wrong with a scene file, as one line naming the file and the JSON path:
// `Metro.json: /objects/3/components/0/carAI: reference "/Train#CarAI" resolves to nothing`.
class SceneFileError : public std::runtime_error {
public:
    explicit SceneFileError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
