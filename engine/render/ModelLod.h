#pragma once

namespace engine {

// A simpler version of a model node for distance: a sibling node in the file named as the node
// with "_LOD1", "_LOD2"... after it. Drawn instead of the node's own mesh while the node covers
// less than `below` of the picture's height (its glTF extras' "lodScreen", else a default).
struct ModelLod {
    int mesh = -1;  // -1: nothing is drawn that far
    float below = 0;
};

}  // namespace engine
