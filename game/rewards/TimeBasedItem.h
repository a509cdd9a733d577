#pragma once

#include "engine/core/Component.h"

namespace game {

// A timed reward. Only the type exists so far, for the reward dialog's waiting item; its fields
// and behaviour come with the time-based rewards.
class TimeBasedItem : public engine::ComponentOf<TimeBasedItem> {};

}  // namespace game
