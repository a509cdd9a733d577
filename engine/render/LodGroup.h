#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// The distance levels of one model node: its full mesh (level 0) and simpler ones drawn when it
// covers less of the picture. The renderers of every level sit on the node's object and share
// one group; the renderer picks a level for the group once a frame and draws only that level's.
class LodGroup {
public:
    // A finer level comes back only once the node is this much larger than the threshold it
    // left by, so a node standing at a threshold does not flicker between two levels.
    static constexpr float kHysteresis = 1.2f;

    // The full mesh's bounds in the node's own space, which the picture size is measured by.
    glm::vec3 centre{0};
    float radius = 0;
    // Level k + 1 is drawn while the bounds' diameter covers less than below[k] of the picture's
    // height; falling.
    std::vector<float> below;

    // The level for a node covering `screenSize` of the picture's height (diameter over height),
    // from the level shown last; remembers it.
    int Pick(float screenSize);
    int level() const { return level_; }

    // Once per frame: the renderer's frame number the level was last picked in.
    std::uint64_t pickedFrame = ~std::uint64_t{0};

private:
    int level_ = 0;
};

}  // namespace engine
