/*
 * Declares the node of the scene tree, which owns its components and children through unique_ptr
 * and points back to its parent and scene without owning them. Activity is held twice: the
 * object's own flag, and the effective state that also depends on the ancestors and the scene. The
 * templated lookups walk components by dynamic_cast, down through children or up through parents,
 * and skip components marked destroyed. Changes to the tree go through private methods, open only
 * to the friend classes.
 */
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Trackable.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

// A scene object: name, tag, own active flag, transform, components and child objects (owned).
class Object : public Trackable {
public:
    explicit Object(std::string name = "Object");
    ~Object() override;
    // Children hold this object's address as their parent, so it can be neither copied nor moved.
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    const std::string& tag() const { return tag_; }
    void SetTag(const std::string& tag) { tag_ = tag; }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    // True only when the object's own flag and all its ancestors' are set and the root's scene is
    // live, as of the last refresh.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    Object* parent() const { return parent_; }
    // May still hold objects already marked destroyed, which FindChild skips.
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    Object* FindChild(const std::string& name) const;
    // Path from the scene root, "/A/B".
    std::string Path() const;
    Scene* scene() const { return scene_; }
    bool IsDestroyed() const { return destroyed_; }
    // Not in any scene's hierarchy: a template that copies are spawned from.
    bool IsTemplate() const { return isTemplate_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        // The cast is exact, since the overload returns the very component made here. On an active
        // object OnCreate, and OnEnable if enabled, have run by the time this returns.
        return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Takes ownership; the component must be non-null and not yet attached to an object.
    Component& AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (!c->destroyed_) {
                // T may be a base class or interface. With several matches the one added first
                // wins, and disabled components match too.
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (!c->destroyed_) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    found.push_back(t);
                }
            }
        }
        return found;
    }
    // This object first, then its descendants depth-first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object hides its whole branch, as nothing below it can be active. Templates
        // pass because RefreshActive never activates them, so the test would otherwise always
        // reject them.
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (const auto& child : children_) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        // One vector is passed down the recursion, so results keep visiting order without merging
        // lists per level.
        CollectInChildren(found, includeInactive);
        return found;
    }
    // This object first, then its parents.
    template <class T>
    T* GetComponentInParent() const {
        // Activity is not checked on the way up, so inactive parents are searched as well.
        for (const Object* o = this; o; o = o->parent_) {
            if (T* t = o->GetComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class Component;

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) {
            return;
        }
        for (T* t : GetComponents<T>()) {
            found.push_back(t);
        }
        for (const auto& child : children_) {
            child->CollectInChildren(found, includeInactive);
        }
    }

    // Null makes the object a root of the scene it is in. The call does nothing if the parent is
    // unchanged, is this object, or lies below it.
    void SetParent(Object* parent);
    // Re-evaluates active-in-hierarchy for this subtree and runs the hooks of each change.
    void RefreshActive();
    void Activate();
    void Deactivate();
    bool ParentActive() const;

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    // Starts false although the own flag starts true: a new object runs no hooks until a refresh
    // finds its parent active or its scene live.
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    bool isTemplate_ = false;
    // Beside the transform's own first fields: its parent() reads it on every world-value walk.
    Object* parent_ = nullptr;
    Transform transform_;
    // Kept equal to the parent's scene on re-parenting; only a root's activity is decided by it
    // directly.
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    // Order of adding, which is also the order in which hooks run and lookups search.
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
