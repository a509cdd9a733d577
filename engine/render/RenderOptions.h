#pragma once

namespace engine {

struct RenderOptions {
    int msaaSamples = 4;  // 0 or 1: no multisampling; clamped to what the driver offers
};

}  // namespace engine
