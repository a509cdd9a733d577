/*
 * Keeps an object's place in the tree and its effective activity in step, and runs component hooks
 * when that activity changes. SetActive and SetParent change the inputs (own flag, parent, scene),
 * then call RefreshActive, which compares the result with the stored state and hands a change to
 * Activate or Deactivate. Those two treat the object's own components first, then call
 * RefreshActive on each child. Hooks run through the engine's Guard and may re-enter this code, so
 * flags are set before the hook they describe.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <cassert>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

Object::Object(std::string name) : name_(std::move(name)), transform_(*this) {}

// Members go in reverse order of declaration: components first, then child objects, then the
// transform.
Object::~Object() = default;

// Searches direct children only and returns the first match; inactive children count.
Object* Object::FindChild(const std::string& name) const {
    for (const auto& child : children_) {
        if (!child->destroyed_ && child->name_ == name) {
            return child.get();
        }
    }
    return nullptr;
}

std::string Object::Path() const {
    std::string path;
    for (const Object* o = this; o; o = o->parent_) {
        // Prepends while walking up: for B under A, "/B" becomes "/A/B".
        path = "/" + o->name_ + path;
    }
    return path;
}

Component& Object::AddComponent(std::unique_ptr<Component> component) {
    assert(component && !component->object_);
    Component& c = *component;
    c.object_ = this;
    // Moving the pointer leaves the component where it is, so c stays valid even if a hook adds
    // more components and the vector reallocates.
    components_.push_back(std::move(component));
    if (Engine::Exists()) {
        Engine::Get().MarkDirty();
    }
    if (activeInHierarchy_) {
        Engine& engine = Engine::Get();
        c.created_ = true;
        engine.Guard(c, "OnCreate", [&] { c.OnCreate(); });
        // Tested again because OnCreate may have disabled or destroyed the component, or
        // deactivated this object.
        if (c.enabled_ && !c.destroyed_ && activeInHierarchy_) {
            c.enabledState_ = true;
            engine.Guard(c, "OnEnable", [&] { c.OnEnable(); });
            engine.QueueStart(c);
        }
    }
    return c;
}

bool Object::ParentActive() const {
    if (parent_) {
        return parent_->activeInHierarchy_;
    }
    // A root has no parent to ask, so its scene decides; with neither, the object stays inactive.
    return scene_ && scene_->IsLive();
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    RefreshActive();
}

void Object::RefreshActive() {
    if (destroyed_ || isTemplate_) {
        return;
    }
    const bool now = activeSelf_ && ParentActive();
    // Children depend on this object only through its effective state, so no change here means
    // none below. Setting the own flag under an inactive parent gives true && false = false, and
    // no hook runs.
    if (now == activeInHierarchy_) {
        return;
    }
    if (now) {
        Activate();
    } else {
        Deactivate();
    }
}

void Object::Activate() {
    // Set before any hook: children read it through ParentActive, and a component added by a hook
    // gets its own hooks from AddComponent, so the loop then finds it already created and enabled.
    activeInHierarchy_ = true;
    Engine& engine = Engine::Get();
    // Index loops: hooks may add components or children while we walk.
    for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
        Component& c = *components_[i];
        if (c.destroyed_) {
            continue;
        }
        // OnCreate runs once per component, while OnEnable follows each later activation.
        if (!c.created_) {
            c.created_ = true;
            engine.Guard(c, "OnCreate", [&] { c.OnCreate(); });
        }
        if (c.enabled_ && !c.enabledState_ && !c.destroyed_ && activeInHierarchy_) {
            c.enabledState_ = true;
            engine.Guard(c, "OnEnable", [&] { c.OnEnable(); });
            engine.QueueStart(c);
        }
    }
    for (std::size_t i = 0; i < children_.size() && activeInHierarchy_; ++i) {
        children_[i]->RefreshActive();
    }
}

void Object::Deactivate() {
    activeInHierarchy_ = false;
    Engine& engine = Engine::Get();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.enabledState_ && !c.destroyed_) {
            c.enabledState_ = false;
            engine.Guard(c, "OnDisable", [&] { c.OnDisable(); });
        }
        // Sequences end with their object's activity, delayed calls do not.
        engine.scheduler().StopAll(c);
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        children_[i]->RefreshActive();
    }
}

void Object::SetParent(Object* parent) {
    if (parent == parent_ || parent == this) {
        return;
    }
    for (Object* p = parent; p; p = p->parent_) {
        if (p == this) {
            return;  // would make a cycle
        }
    }
    // Holds ownership between the two lists; erasing the old entry without moving it out would
    // destroy this object.
    std::unique_ptr<Object> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [&](const auto& o) { return o.get() == this; });
        assert(it != siblings.end());
        self = std::move(*it);
        siblings.erase(it);
    } else if (scene_) {
        self = scene_->ReleaseRoot(*this);
    }
    assert(self);
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(self));
        // A std::function because the lambda has to call itself: the whole subtree takes the new
        // parent's scene.
        std::function<void(Object&, Scene*)> setScene = [&](Object& o, Scene* s) {
            o.scene_ = s;
            for (auto& child : o.children_) {
                setScene(*child, s);
            }
        };
        setScene(*this, parent->scene_);
    } else {
        scene_->AdoptRoot(std::move(self));
    }
    if (Engine::Exists()) {
        Engine::Get().MarkDirty();
    }
    // Comes last because ParentActive reads the parent and scene just set; moving from an active
    // to an inactive parent disables the subtree here.
    RefreshActive();
}

}  // namespace engine
