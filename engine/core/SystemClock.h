#pragma once

#include "engine/core/Clock.h"

namespace engine {

// The device's clock in the process's time zone (TZ or the system setting).
class SystemClock : public Clock {
public:
    SystemClock();
    DateTime Now() const override;
};

}  // namespace engine
