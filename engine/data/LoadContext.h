#pragma once

#include <string>

namespace engine {

class Object;

// Resolves the references a field value names: "/A/B" objects of the scene being loaded (or the
// live scene, for the console) and "template:NAME[/child/path]" template objects.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual Object* ResolveObject(const std::string& path) = 0;
    virtual Object* ResolveTemplate(const std::string& nameAndPath) = 0;
};

}  // namespace engine
