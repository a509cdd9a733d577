#pragma once

#include <cstddef>

#include "engine/core/Event.h"

namespace game {

// A subscriber list that everyone may subscribe to and unsubscribe from, and only Owner raises.
template <class Owner, class... Args>
class OwnedEvent {
public:
    using Entry = engine::Callback<Args...>;

    void Subscribe(const Entry& callback) { event_.Subscribe(callback); }
    void Unsubscribe(const Entry& callback) { event_.Unsubscribe(callback); }
    OwnedEvent& operator+=(const Entry& callback) {
        Subscribe(callback);
        return *this;
    }
    OwnedEvent& operator-=(const Entry& callback) {
        Unsubscribe(callback);
        return *this;
    }
    std::size_t Count() const { return event_.Count(); }

private:
    friend Owner;
    engine::Event<Args...> event_;
};

}  // namespace game
