#pragma once

#include <unordered_map>

namespace engine {

class Trackable;

// While a template tree is being copied, maps each original object and component to its copy, so
// that Refs inside the tree point into the copy (Ref's copy constructor consults it).
class CloneMap {
public:
    static CloneMap* Active() { return active_; }
    Trackable* Find(const Trackable* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }
    void Add(const Trackable* original, Trackable* copy) { map_[original] = copy; }

    class Scope {
    public:
        explicit Scope(CloneMap& map) : previous_(active_) { active_ = &map; }
        ~Scope() { active_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CloneMap* previous_;
    };

private:
    static inline CloneMap* active_ = nullptr;
    std::unordered_map<const Trackable*, Trackable*> map_;
};

}  // namespace engine
