#pragma once

#include "engine/core/Component.h"

namespace game {

// A lockable item. Only the type exists so far, for the wallet controller's item lists; its
// fields and the lock behaviour come with the lockable items.
class LockItem : public engine::ComponentOf<LockItem> {};

}  // namespace game
