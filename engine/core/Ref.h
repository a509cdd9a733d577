#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "engine/core/CloneMap.h"
#include "engine/core/Trackable.h"
#include "engine/core/TypeNames.h"

namespace engine {

// Thrown when a required reference is read while empty; the engine logs it with the object,
// component and hook and carries on with the next hook.
class EmptyRefError : public std::runtime_error {
public:
    explicit EmptyRefError(const std::string& what) : std::runtime_error(what) {}
};

// A non-owning handle. Reads as empty once its target is destroyed (or was never set).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <class U>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    Ref(const Ref& other) { CopyFrom(other); }
    Ref& operator=(const Ref& other) {
        if (this != &other) {
            CopyFrom(other);
        }
        return *this;
    }

    T* Get() const { return life_.expired() ? nullptr : ptr_; }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsSet() const { return Get() != nullptr; }

    // Reading through an empty Ref throws: a required scene reference left unset is a content
    // error, never undefined behaviour.
    T* operator->() const { return &Required(); }
    T& operator*() const { return Required(); }
    T& Required() const {
        T* p = Get();
        if (!p) {
            throw EmptyRefError("empty reference to " + TypeNames::Of(typeid(T)));
        }
        return *p;
    }

    void Reset(T* target = nullptr) {
        ptr_ = target;
        if (target) {
            life_ = static_cast<const Trackable*>(target)->LifeToken();
        } else {
            life_.reset();
        }
    }

    // Identity, valid even after the target is gone (for comparing handles in lists).
    const void* Address() const { return ptr_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    void CopyFrom(const Ref& other) {
        ptr_ = other.ptr_;
        life_ = other.life_;
        CloneMap* map = CloneMap::Active();
        if (map && ptr_) {
            if (Trackable* copy = map->Find(static_cast<const Trackable*>(ptr_))) {
                Reset(dynamic_cast<T*>(copy));
            }
        }
    }

    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace engine
