#pragma once

#include <cstdint>

namespace game {

// Which UI kit a button's labels belong to.
enum class UIType : int32_t {
    EngineUI = 0,  // the engine's own text elements
    WidgetUI = 1,  // label widgets of the UI toolkit
};

}  // namespace game
