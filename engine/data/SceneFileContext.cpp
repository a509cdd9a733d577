/*
 * Finds the objects and templates that reference values name; template paths are walked one child
 * at a time.
 */
#include "engine/data/SceneFileContext.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

Object* SceneFileContext::ResolveObject(const std::string& path) {
    // Paths always start at the root; "A/B" would read as relative to something.
    if (path.empty() || path[0] != '/') {
        return nullptr;
    }
    Object* o = scene_.Find(path);
    return o || !also_ ? o : also_->Find(path);
}

Object* SceneFileContext::ResolveTemplate(const std::string& nameAndPath) {
    const std::size_t slash = nameAndPath.find('/');
    Object* o = scene_.FindTemplate(nameAndPath.substr(0, slash));
    std::size_t pos = slash;
    // For "Car/Door", pos is 3 and next is npos, so substr takes the rest, "Door", and the loop
    // ends. An empty part, as in "Car/", gives null.
    while (o && pos != std::string::npos) {
        const std::size_t next = nameAndPath.find('/', pos + 1);
        const std::string part = nameAndPath.substr(pos + 1, next - pos - 1);
        o = part.empty() ? nullptr : o->FindChild(part);
        pos = next;
    }
    return o;
}

}  // namespace engine
