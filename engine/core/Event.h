#pragma once

#include <vector>

#include "engine/core/Callback.h"

namespace engine {

// A subscriber list. Subscribe appends; Unsubscribe removes the last equal entry (none: nothing);
// Raise runs the entries as they stood when it began, in the order added, so subscribers may add
// or remove entries while it runs; copying the list copies its entries at that moment.
template <class... Args>
class Event {
public:
    void Subscribe(const Callback<Args...>& callback) { entries_.push_back(callback); }

    void Unsubscribe(const Callback<Args...>& callback) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (*it == callback) {
                entries_.erase(std::next(it).base());
                return;
            }
        }
    }

    void Raise(Args... args) const {
        if (entries_.empty()) {
            return;
        }
        const std::vector<Callback<Args...>> snapshot = entries_;
        for (const auto& entry : snapshot) {
            entry(args...);
        }
    }

    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    std::size_t Count() const { return entries_.size(); }
    const std::vector<Callback<Args...>>& Entries() const { return entries_; }

    Event& operator+=(const Callback<Args...>& callback) {
        Subscribe(callback);
        return *this;
    }
    Event& operator-=(const Callback<Args...>& callback) {
        Unsubscribe(callback);
        return *this;
    }

private:
    std::vector<Callback<Args...>> entries_;
};

using ActionEvent = Event<>;
// Editor-bound listeners that receive one int (for example a toggle's index).
using IntEvent = Event<int>;

}  // namespace engine
