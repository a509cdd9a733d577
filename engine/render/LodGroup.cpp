#include "engine/render/LodGroup.h"

namespace engine {

int LodGroup::Pick(float screenSize) {
    const int levels = static_cast<int>(below.size());
    int coarse = 0;  // the level the thresholds give
    while (coarse < levels && screenSize < below[static_cast<std::size_t>(coarse)]) {
        ++coarse;
    }
    int fine = 0;  // the level the raised thresholds give
    while (fine < levels && screenSize < below[static_cast<std::size_t>(fine)] * kHysteresis) {
        ++fine;
    }
    if (coarse > level_) {
        level_ = coarse;
    } else if (fine < level_) {
        level_ = fine;
    }
    return level_;
}

}  // namespace engine
