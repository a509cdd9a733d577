#pragma once

#include "engine/core/Component.h"

namespace game {

// A marker scenes put on AI vehicles; it does nothing itself.
class BotVisibility : public engine::ComponentOf<BotVisibility> {};

}  // namespace game
