#pragma once

namespace engine {

// How a tween goes on after reaching its end.
enum class TweenStyle : int {
    Once = 0,      // stops at the end and disables itself
    Loop = 1,      // starts again from the beginning
    PingPong = 2,  // turns round at each end
};

}  // namespace engine
