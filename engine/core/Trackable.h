#pragma once

#include <memory>

namespace engine {

// Base of everything a Ref<T> can point at (objects and components). The life token is shared
// with every Ref; it is reset the moment the target is destroyed, so Refs read as empty from then
// on even while the memory is still parked until the end of the frame.
class Trackable {
public:
    Trackable() : life_(std::make_shared<char>(0)) {}
    // A copy is a new target: it never shares the original's token.
    Trackable(const Trackable&) : life_(std::make_shared<char>(0)) {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() = default;

    bool IsAlive() const { return life_ != nullptr; }
    std::weak_ptr<char> LifeToken() const { return life_; }

protected:
    void EndLife() { life_.reset(); }

private:
    std::shared_ptr<char> life_;
};

}  // namespace engine
