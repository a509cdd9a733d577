/*
 * Creates, finds and hands over the object trees of one scene. The scene owns its roots and
 * templates through unique_ptr and a parent owns its children the same way, while scene_ and
 * parent_ are plain back pointers that have to be set whenever a tree changes hands. AdoptRoot and
 * ReleaseRoot move a whole tree in or out of the root list without copying it, so references to
 * its objects stay valid.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}

// Defined here, where Object is complete: the header only declares it, and destroying the
// unique_ptr members needs the full type.
Scene::~Scene() = default;

Object& Scene::CreateObject(const std::string& name, Object* parent) {
    auto object = std::make_unique<Object>(name);
    // Taken before the unique_ptr is moved away; the object itself stays where it is on the heap,
    // so the reference remains good.
    Object& o = *object;
    o.scene_ = this;
    if (parent) {
        o.parent_ = parent;
        o.isTemplate_ = parent->isTemplate_;
        parent->children_.push_back(std::move(object));
    } else {
        roots_.push_back(std::move(object));
    }
    if (Engine::Exists()) {
        Engine::Get().MarkDirty();
    }
    // Comes last because the object must already have its scene, parent and template flag when its
    // active state is worked out.
    o.RefreshActive();
    return o;
}

// Kept outside roots_, so Find does not see it. A second template under the same name replaces and
// destroys the first, which ends any pointer to it.
Object& Scene::CreateTemplate(const std::string& name) {
    auto object = std::make_unique<Object>(name);
    object->isTemplate_ = true;
    object->scene_ = this;
    Object& o = *object;
    templates_[name] = std::move(object);
    return o;
}

Object* Scene::FindTemplate(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

Object* Scene::Find(const std::string& path) const {
    std::size_t pos = 0;
    if (!path.empty() && path[0] == '/') {
        pos = 1;
    }
    const Object* current = nullptr;
    // "/A/B" gives "A" from position 1, then "B" from 3, and stops at 5, past the size of 4. The
    // <= lets an empty path, "/" or a trailing slash reach the empty part, which returns null.
    while (pos <= path.size()) {
        std::size_t next = path.find('/', pos);
        if (next == std::string::npos) {
            next = path.size();
        }
        const std::string part = path.substr(pos, next - pos);
        if (part.empty()) {
            return nullptr;
        }
        const Object* found = nullptr;
        if (!current) {
            for (const auto& root : roots_) {
                // A destroyed root can still be in the list; skipping it lets a later live root of
                // the same name be found.
                if (!root->IsDestroyed() && root->name() == part) {
                    found = root.get();
                    break;
                }
            }
        } else {
            found = current->FindChild(part);
        }
        if (!found) {
            return nullptr;
        }
        current = found;
        pos = next + 1;
    }
    return const_cast<Object*>(current);
}

// The whole tree needs the new scene_, not just its top, since every object holds its own pointer.
void Scene::AdoptRoot(std::unique_ptr<Object> object) {
    std::function<void(Object&)> setScene = [&](Object& o) {
        o.scene_ = this;
        for (auto& child : o.children_) {
            setScene(*child);
        }
    };
    setScene(*object);
    object->parent_ = nullptr;
    roots_.push_back(std::move(object));
}

// Returns null when the object is not a root here. The order of the remaining roots is kept, and
// scene_ still names this scene until another one adopts the tree.
std::unique_ptr<Object> Scene::ReleaseRoot(Object& object) {
    auto it = std::find_if(roots_.begin(), roots_.end(),
                           [&](const auto& o) { return o.get() == &object; });
    if (it == roots_.end()) {
        return nullptr;
    }
    std::unique_ptr<Object> released = std::move(*it);
    roots_.erase(it);
    return released;
}

}  // namespace engine
