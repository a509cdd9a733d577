#pragma once

namespace engine {

// A member that a copied component (a template instance) starts afresh with: links into the
// physics world belong to the one live component that made them, never to its copies.
template <class T>
class NotCopied {
public:
    NotCopied() = default;
    NotCopied(const NotCopied&) {}
    NotCopied& operator=(const NotCopied&) { return *this; }

    T value{};
};

}  // namespace engine
