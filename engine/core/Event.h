#pragma once

#include <memory>
#include <vector>

#include "engine/core/Callback.h"

namespace engine {

// A subscriber list. Subscribe appends; Unsubscribe removes the last equal entry (none: nothing);
// Raise runs the entries as they stood when it began, in the order added, so subscribers may add
// or remove entries while it runs; copying the list copies its entries at that moment.
template <class... Args>
class Event {
public:
    using Entry = Callback<Args...>;

    void Subscribe(const Entry& callback) { Mutable().push_back(callback); }

    void Unsubscribe(const Entry& callback) {
        if (!entries_) {
            return;
        }
        for (auto it = entries_->rbegin(); it != entries_->rend(); ++it) {
            if (*it == callback) {
                const auto index =
                    static_cast<std::ptrdiff_t>(std::distance(it, entries_->rend())) - 1;
                auto& list = Mutable();
                list.erase(list.begin() + index);
                return;
            }
        }
    }

    void Raise(Args... args) const {
        // The snapshot shares the list; a subscriber that changes it makes a fresh copy.
        const std::shared_ptr<const std::vector<Entry>> snapshot = entries_;
        if (!snapshot) {
            return;
        }
        for (const auto& entry : *snapshot) {
            entry(args...);
        }
    }

    void Clear() { entries_.reset(); }
    bool Empty() const { return !entries_ || entries_->empty(); }
    std::size_t Count() const { return entries_ ? entries_->size() : 0; }
    const std::vector<Entry>& Entries() const {
        static const std::vector<Entry> none;
        return entries_ ? *entries_ : none;
    }

    // A copy holds the entries as they are now; later changes to either list stay apart.
    Event() = default;
    Event(const Event& other) { CopyFrom(other); }
    Event& operator=(const Event& other) {
        if (this != &other) {
            CopyFrom(other);
        }
        return *this;
    }

    Event& operator+=(const Entry& callback) {
        Subscribe(callback);
        return *this;
    }
    Event& operator-=(const Entry& callback) {
        Unsubscribe(callback);
        return *this;
    }

private:
    void CopyFrom(const Event& other) {
        // Entries are copied (not shared) so a template copy remaps its receivers.
        if (other.entries_) {
            entries_ = std::make_shared<std::vector<Entry>>(*other.entries_);
        } else {
            entries_.reset();
        }
    }
    std::vector<Entry>& Mutable() {
        if (!entries_) {
            entries_ = std::make_shared<std::vector<Entry>>();
        } else if (entries_.use_count() > 1) {
            entries_ = std::make_shared<std::vector<Entry>>(*entries_);
        }
        return *entries_;
    }

    std::shared_ptr<std::vector<Entry>> entries_;
};

using ActionEvent = Event<>;
// Editor-bound listeners that receive one int (for example a toggle's index).
using IntEvent = Event<int>;

}  // namespace engine
